// The councillors' subsidies register: the rows of VEREADOR_RO.XML in the data folder, read
// and written as a client-dataset packet of seven fields.
#pragma once

#include "data/datapacket.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace sigap {

class ZeltIni;

struct VereadorRow
{
    QString subCodigoEntidade; // text 4: the entity's court code
    QDate subMesAnoMovimento;  // last day of the reference month
    QString subNomeVereador;   // text 80
    QString subCPF;            // text 14
    QString subMensal;         // text 30
    QString subExtraordinario; // text 30
    QString subTotal;          // text 30
};

class VereadorRegister
{
public:
    // The seven fields in file order, with their types and widths.
    static QVector<PacketField> fields();
    // Native path of PEGA_CAMINHO("D") + "VEREADOR_RO.XML" (the existing file in any case).
    static QString filePath(const ZeltIni &ini);

    const QVector<VereadorRow> &rows() const { return m_rows; }
    QVector<VereadorRow> &rows() { return m_rows; }

    // Replaces the rows by those of the file. Throws DataPacketError (missing or unreadable
    // file, or a packet without the register's fields); the rows stay as they were then.
    void load(const QString &nativeFile);
    // Writes every row, replacing the file atomically; throws DataPacketError.
    void save(const QString &nativeFile) const;

    // Start-up: creates an empty register file when none exists, then loads the file.
    void loadCreatingWhenMissing(const ZeltIni &ini);

    // The rows of a reference month: subMesAnoMovimento equal to the given date and, when
    // an entity code is given, subCodigoEntidade equal to it exactly ("12" is not "0012").
    QVector<VereadorRow> filtered(const QDate &mesAnoMovimento,
                                  const std::optional<QString> &entityCode = std::nullopt) const;

private:
    QVector<VereadorRow> m_rows;
};

} // namespace sigap
