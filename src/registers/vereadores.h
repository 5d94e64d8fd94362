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

// A row as Confirm writes it: code and CPF digits only, the name folded, the amounts in the
// court's form and the total recomputed from the amounts as typed ("." and "," both read as
// the decimal comma, an empty amount as 0). Throws ValueError for an amount that is not a
// number (letters, or thousands separators as in 1.500,00).
VereadorRow normalizedOnConfirm(const VereadorRow &row);
// A row as Delete writes the remaining ones: code, CPF and name as Confirm makes them, the
// three amounts as they stand.
VereadorRow normalizedOnDelete(const VereadorRow &row);
// True for a row with nothing typed in it.
bool isBlank(const VereadorRow &row);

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

    // Confirm: writes the rows normalised as normalizedOnConfirm() does, then reloads the register from the file. Any conversion error
    // (ValueError) or write error (DataPacketError) comes before the file is replaced: the
    // file and the rows in memory then stay as they were.
    void confirm(const QVector<VereadorRow> &edited, const QString &nativeFile);
    // Delete: removes one row and writes the others as normalizedOnDelete() gives them, then
    // reloads. On a write error the file and the rows in memory stay as they were.
    void removeAt(int index, const QString &nativeFile);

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
