// Remaining payables (commitments of earlier years carried on budget lines of account 3211):
// their classification of origin, the marks of what is missing or invalid, the saving of a
// corrected row, the bulk completion of sub-elements and the propagation to negative entries.
#pragma once

#include "base/money.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVector>

namespace sigap {

class Database;
class Messages;

struct RestoPagar
{
    qint64 PKEMP = 0;
    qint64 NEMPG = 0;
    QString TPEM;
    QDateTime DATAE;
    QString PRODU;
    Money VADEM;
    qint64 CODIF = 0;
    int SUBEM = 0;
    Money ANULA;
    QString PKEMPA; // empty when null
    QString PKEMPR; // key of the row in FRESPA; empty when null
    QString TIPO;
    QString NOME; // supplier, from DESFOR
    // The classification of origin; a null QString stands for NULL in the database.
    QString CODLO_ANT;
    QString CFPRO_ANT;
    QString CATEC_ANT;
    QString FRG;
    QString VINGRUPO;
    QString VINCODIGO;
};

// The columns the user edits, in the grid's order.
enum class CampoResto { CODLO_ANT, CATEC_ANT, CFPRO_ANT, FRG, VINGRUPO, VINCODIGO };
QString campoNome(CampoResto campo);
QString valorCampo(const RestoPagar &row, CampoResto campo);
void setValorCampo(RestoPagar &row, CampoResto campo, const QString &value);

class RestosPagar
{
public:
    RestosPagar(Database &db, Messages &messages);

    // The current year's allocation codes (DESDIS.CODLO), against which units are marked.
    void loadReference();
    // The list: remaining payables with a value of zero or more, by PKEMP.
    void load();

    const QVector<RestoPagar> &rows() const { return m_rows; }

    // Red marks: unit not among the year's allocations (exact match); category null or
    // without its sub-element (fewer than 12 characters); functional classification with
    // 16 digits or fewer.
    bool ERROCODLO(const RestoPagar &row) const;
    static bool ERROCATEC(const RestoPagar &row);
    static bool ERROCFPRO(const RestoPagar &row);

    // The checks before a row is saved: the unit in TABUNIDADE, then the category in
    // TABCATEC. Shows the message of the first that fails and returns false.
    bool validate(const RestoPagar &row);

    // Validation (unless the bulk completion runs) and saving of the row at index, in one
    // transaction: DESPES, the FRESPA row the commitment names (when there is one), and the
    // commitment's negative entries (remaining payables whose PKEMPA names it), which take
    // its unit, functional classification and category. The row is written only while it
    // still holds the classification the list read: when another user changed it meanwhile,
    // or keeps it locked past the lock timeout, nothing is saved, the user is told and the
    // list holds the row as it is now. On success the list holds the new values. On any
    // failure the database stays as it was, the message is shown and false returned.
    bool post(int index, const RestoPagar &values);

    // "Corrigir p/ 99": a category left without its sub-element (ten characters ending in a
    // dot) gets "99" appended, and a missing one becomes "99" (still marked: it has no
    // element); nothing else changes, so a second run changes nothing. Rows are saved one by
    // one as post() saves them, without validation. When ask is true the question is asked
    // first. Returns how many rows were changed, or -1 when the user declined. Stops at the
    // first row that cannot be saved (*failed set).
    int corrigir99(bool ask, bool *failed = nullptr);
    bool bulkRunning() const { return m_bulk; }
    // The category "Corrigir p/ 99" makes of catec; a null QString when it leaves it alone.
    static QString completado99(const QString &catec);

    // Sorts the list ascending by a column (a DESPES column name or NOME); stable.
    void sortBy(const QString &column);

private:
    void save(const RestoPagar &read, const RestoPagar &row);
    // Reads the row at index again from the database; false when it is gone.
    bool reread(int index);

    Database &m_db;
    Messages &m_messages;
    QSet<QString> m_codlo;
    QVector<RestoPagar> m_rows;
    bool m_bulk = false;
};

// Text of a value of a list row for display and sorting.
QString restoTexto(const RestoPagar &row, const QString &column);

} // namespace sigap
