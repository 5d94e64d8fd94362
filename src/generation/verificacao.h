// Whether a month is ready to send: every check the generation, the trial balance and the
// registers make, run at once and read-only. Nothing is written to the database (what has
// to be computed is computed in a transaction that is rolled back), ERROLOG.XML is not
// replaced, and the dry generation writes into a private temporary folder that is removed.
#pragma once

#include "balance/trialbalance.h"
#include "base/error.h"
#include "sigap/errorlog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace sigap {

class Database;
class Messages;

enum class CheckSituation { Ok, Atencao, Impeditivo };
// "OK", "ATENCAO", "IMPEDITIVO"
QString checkSituationText(CheckSituation situation);

// Where a finding is put right from this program (what a double click on it opens).
enum class CorrectionPlace {
    None,
    RemainingPayables, // "Parâmetros > Restos à Pagar"
    TrialBalance,      // the trial balance window on the month checked
    TitlePostings,     // the list of postings on synthetic accounts
    ErrorLog,          // the error log of the dry generation
};

struct MonthCheck
{
    QString verificacao;  // "PAGAMENTOS_SEM_RATEIO", ..., "DEFEITOS:EMPENHO.XML"
    CheckSituation situacao = CheckSituation::Ok;
    qint64 quantidade = 0;
    QString detalhe;      // what was found, in Portuguese
    QString ondeCorrigir; // the window or the accounting module's menu
    CorrectionPlace onde = CorrectionPlace::None;
};

struct MonthVerification
{
    int mes = 0;
    QString entidade;          // "00" for every entity, otherwise the entity's code
    QList<MonthCheck> checks;  // in their fixed order; the files with defects after them
    QList<LogRecord> log;      // what the dry generation would have logged
    QStringList logArquivos;   // per log record, the list name of the file it was logged for
    bool cancelled = false;    // the checks stopped before their end
    CheckSituation worst() const;
};

// Arguments the verification cannot work with (a month out of 1..12, an entity code that is
// not a number); raised before anything is read.
class VerificationError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

// Told about the progress of a verification; every method has an empty default.
class VerificationObserver
{
public:
    virtual ~VerificationObserver() = default;
    virtual void progress(int done, int total, const QString &what) { (void)done; (void)total; (void)what; }
    // Where the user interface may process its events (and a cancel click).
    virtual void processEvents() {}
};

// What a generation of every group for the month and scope would log. The generators run
// into a private temporary folder that is removed afterwards, without the run's pre-checks
// (every generator runs whatever they find), and ERROLOG.XML is left as it is.
struct DryGeneration
{
    QList<LogRecord> log;
    QStringList logArquivos; // per log record, the list name of the file in progress
    bool cancelled = false;
};
// processEvents is called where the run lets events through; cancelled is tested there.
DryGeneration dryGeneration(Database &db, Messages &messages, int mes, const QString &entidade,
                            const std::function<void()> &processEvents, const std::atomic<bool> &cancelled);

// The findings of an inconsistency report (its lines): those whose heading says
// "(IMPEDITIVO)", plus each of the three heading-less total checks that fired, and those whose
// heading says "(INDICATIVO)".
struct InconsistencyCount
{
    qint64 impeditivas = 0;
    qint64 indicativas = 0;
};
InconsistencyCount countInconsistencies(const QStringList &lines);

// Rows of a stored trial balance that differ from a fresh computation of the same scope:
// missing, extra, or with any balance or movement different at four decimals. Rows are
// matched by entity and account.
qint64 outdatedRows(const QList<BalanceRow> &stored, const QList<BalanceRow> &fresh);

class MonthVerifier
{
public:
    // messages: where the messages of the work done on the way go (the trial balance
    // computation's, the writer's); the checks themselves show nothing.
    MonthVerifier(Database &db, Messages &messages, VerificationObserver *observer = nullptr);

    // Runs every check for month mes (1..12) and entidade ("00"/"0"/empty: every entity).
    // Throws VerificationError for unusable arguments and the database's errors.
    MonthVerification verify(int mes, const QString &entidade);

    // Stops the verification in progress at its next step (callable from processEvents()),
    // or the next one at its first step.
    void cancel() { m_cancelled.store(true); }

    // The names of the checks, in their order.
    static QStringList checkNames();

private:
    Database &m_db;
    Messages &m_messages;
    VerificationObserver *m_observer;
    std::atomic<bool> m_cancelled{false};
};

} // namespace sigap
