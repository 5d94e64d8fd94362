// The monthly trial balance in the court's chart of accounts: computed from the postings of
// CONDIA_TCE into CONPLA_TCE_MES, one row per period index, entity and account.
#pragma once

#include "base/money.h"
#include "data/fb.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "base/error.h"

namespace sigap {

class BusyIndicator;
class Database;
class Messages;

// Arguments the computation cannot work with (a period or kind out of range, an entity code
// that is not a number), raised before anything is changed; or a row that cannot be written,
// raised with the whole computation rolled back.
class BalanceError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

// The entity code typed by the user as a number; throws BalanceError with a Portuguese
// message when it is not one.
int entityNumber(const QString &entidade);

// The isolated kind's entities as a condition on a column holding an entity code
// (CONPLA_TCE_MES.UG, CONDIA_TCE.UG): the one entity typed (:UG), or, when todasMesmoCod,
// every entity whose TABEMPRESA.CODAUDESP is codAudesp (:CODAUDESP). Binds its values into
// params; throws BalanceError for an entity that is not a number.
QString isolatedScope(const QString &column, bool todasMesmoCod, int codAudesp, const QString &entidade,
                      fb::Params &params);

// The first and last day of the postings a period 0..12 moves: the opening (0) is 1 January
// alone, so January's movement starts on the 2nd.
void periodDates(int mes, int ano, QDate *inicio, QDate *fim);

// What a closing date is wanted for.
enum class ClosingDateFor {
    // The computation of periods 13 and 14: the date of the final-closing postings (IE 34),
    // which every closing posting carries.
    Computation,
    // The ledger opened from the trial balance: period 14 as above; period 13 ends at the
    // first posting of either closing (IE 32 to 34), so a year whose partial closing is posted
    // and whose final one is not yet still shows its ledger.
    Ledger,
};
// The date of the closing postings of period 13 or 14; invalid when there are none.
QDate closingPostingsDate(Database &db, int mes, ClosingDateFor use);

// One row of CONPLA_TCE_MES. Balances are debit-positive.
struct BalanceRow
{
    int MES = 0;
    int UG = 0;
    QString BALCO;
    Money SALDO_INICIAL;
    Money DEBIT;
    Money CREDI;
    Money SALDO_FINAL;
};

class TrialBalance
{
public:
    enum Kind { Isolado = 0, Conjunto = 1, Consolidado = 2 };
    static constexpr int kFirstPeriod = 0;  // "Saldo Abertura"
    static constexpr int kLastPeriod = 14;  // "14º Mês - Encerramento Final"

    // busy may be null (no wait indication).
    TrialBalance(Database &db, Messages &messages, BusyIndicator *busy = nullptr);

    // Isolated kind only: take every entity whose TABEMPRESA.CODAUDESP equals
    // COD_AUDESP_ENTIDADE instead of the one entity given.
    bool TODAS_MESMO_COD = false;
    int COD_AUDESP_ENTIDADE = 0;

    // Computes period mes (0..14) of kind tipo (0 isolated, 1 joint, 2 consolidated) into
    // CONPLA_TCE_MES; entidade is the entity code for the isolated kind.
    //
    // The whole computation (deleting the period's rows of the scope, then the opening and
    // movement passes) is one unit of work: the previous rows stay whole for every other
    // reader until the new ones are committed, and a failure, a conflict or a process killed
    // midway leaves them exactly as they were. It joins the data module's unit of work in
    // progress (a generation's snapshot; or a caller that wants to look at the result and
    // roll it back, started with workOptions()); otherwise it runs in one of its own (with
    // workOptions()), committed at its end.
    //
    // Returns false when the computation was cancelled with a message (chart out of date, no
    // closing postings for 13/14): nothing is changed. Throws BalanceError for unusable
    // arguments or a row that cannot be written, fb::ConflictError when another user keeps
    // the table past the lock timeout, fb::Error for other database failures; nothing is
    // changed then either.
    bool CALCULA_BALANCETE(int mes, int tipo, const QString &entidade);

    // The transaction a computation needs: read committed, with CONPLA_TCE_MES reserved for
    // protected write, so that writers of the table (another user's recomputation or
    // generation) wait for each other instead of interleaving their rows.
    static fb::TransactionOptions workOptions();
    // The name of the operation in a conflict's message.
    static QString operationName();

    // The two grouped statements that define the computation's sums (opening and movement),
    // each the union of the level-1 sums (postings joined to the chart, grouped by its N1)
    // and the sums of every account posted to, and the values they are run with.
    struct GroupedStatements
    {
        QString opening;
        fb::Params openingParams;
        QString movement;
        fb::Params movementParams;
    };
    // The grouped statements of CALCULA_BALANCETE(mes, tipo, entidade), without changing
    // anything; reads the exercise and, for 13 and 14, the closing date. Returns false when
    // the period has no closing postings (out is left as it was). Throws as the computation.
    bool groupedStatements(int mes, int tipo, const QString &entidade, GroupedStatements &out) const;

    // One row of the grouped statements' results: the sums of the postings of one account
    // (NIVEL 2) or of every account below one level-1 account (NIVEL 1), per entity when the
    // kind keeps rows per entity (UG null for postings without entity; 0 when consolidated).
    // A sum is absent (null) when none of its postings carries a value; BALCO is null for the
    // movement's postings whose account has no level-1 account, and for postings without one.
    struct GroupedRow
    {
        QVariant BALCO;
        QVariant UG;
        int NIVEL = 0;
        std::optional<Money> CREDI;
        std::optional<Money> DEBIT;
        std::optional<Money> SALDO; // opening rows only: DEBIT - CREDI
        bool operator==(const GroupedRow &o) const;
    };
    struct GroupedRows
    {
        QList<GroupedRow> opening;
        QList<GroupedRow> movement;
    };
    // How the sums are read: Single, the computation's one reading of the postings (each
    // marked as opening or movement, summed per account and entity in the program, the
    // level-1 sums rolled up from the chart's N1); or Grouped, the two grouped statements,
    // the reference the one reading agrees with row for row.
    enum class Reading { Single, Grouped };
    // The rows the computation of (mes, tipo, entidade) works from, read either way, in no
    // particular order; false when the period has no closing postings.
    bool groupedRows(int mes, int tipo, const QString &entidade, Reading how, GroupedRows &out) const;

    // How CALCULA_BALANCETE reads its sums.
    Reading reading = Reading::Single;

    // The rows CONPLA_TCE_MES holds for a period and the scope of a kind (as the computation
    // would replace them), ordered by UG and BALCO.
    QList<BalanceRow> storedRows(int mes, int tipo, const QString &entidade) const;

    // Labels of the window's lists.
    static QStringList periodLabels(); // "Saldo Abertura", "Janeiro", ... (index = period)
    static QStringList kindLabels();   // "BALANCETE-ISOLADO", "BALANCETE-CONJUNTO", ...

private:
    bool compute(int mes, int tipo, const QString &entidade, fb::Transaction &transaction);

    Database &m_db;
    Messages &m_messages;
    BusyIndicator *m_busy;
};

} // namespace sigap
