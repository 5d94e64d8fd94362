// The generation run: pre-run checks, the groups of generators in their fixed order, the
// file list, cancellation and the error log. No widgets: the desktop window and the CLI
// drive the same engine through RunObserver and Messages.
#pragma once

#include "data/database.h"
#include "generation/runstate.h"
#include "sigap/errorlog.h"

#include <QDate>
#include <QList>
#include <QVector>

#include "base/error.h"
#include <QString>

namespace sigap {

class Messages;
class StagingFolder;
struct FileFamily;

// Options the run cannot work with (for example a month outside 01..12).
class RunError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

// Icon/status of a row of the file list.
enum class FileStatus {
    Filling,   // "Arquivo sendo Preenchido"
    Success,   // "Arquivo Gerado com Sucesso"
    WithErrors,// "Arquivo Criado com Erros"
    NoRecords, // "Arquivo sem Registros"
    // The file in progress when the run was cancelled or failed: it was not put in place
    // (an older file of that name, if any, is left as it was).
    NotGenerated, // "Arquivo não Gerado"
};
QString fileStatusText(FileStatus status);

struct FileRow
{
    QString name;            // list name ("EMPENHO.XML")
    FileStatus status = FileStatus::Filling;
    bool closed = false;     // Fecha_arq has completed it
    int count = 0;           // "Registros"
    QDate date;              // "Data"
    qint64 bytes = 0;        // file size; -1 when the file was not found (shown as 1 Kb)
    // Kilobytes with three decimals, Brazilian format, + " Kb"; empty for a file not generated.
    QString sizeText() const;
    // "Registros" as shown: empty for a file not generated.
    QString countText() const;
};

// Notified by the run; every method has an empty default.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    virtual void runLocked(bool locked) { (void)locked; }             // the run takes or gives back the window
    virtual void fileStarted(int row, const FileRow &file) { (void)row; (void)file; }
    virtual void fileProgress(int done, int total) { (void)done; (void)total; } // records of the file in progress
    virtual void fileFinished(int row, const FileRow &file) { (void)row; (void)file; }
    virtual void overallProgress(int done, int total) { (void)done; (void)total; } // files of the whole run
    virtual void logged(const LogRecord &record) { (void)record; }
    // Where the run lets the user interface process pending events (and a cancel click).
    virtual void processEvents() {}
};

struct RunOptions
{
    QString entidade = QStringLiteral("00"); // the entity's code, at least two digits; "00" for all
    QString mes;                              // "01".."12"
    QString pastaDestino;                     // output folder (native path)
    bool negocios = true;       // "Arquivos de Negócios"
    bool complementares = true; // "Arquivos Complementares"
    bool relacionamento = true; // "Arquivos de Relacionamento"
};

enum class RunOutcome {
    Completed,  // every group ran; the log was saved; the closing message was shown
    NotStarted, // a pre-run check stopped it (its message was shown); nothing written
    Cancelled,  // the user cancelled; no log saved
    Failed,     // an error ended it ("Erro na Geração dos Arquivos!"); no log saved
};

class GenerationRun
{
public:
    GenerationRun(Database &db, Messages &messages, RunObserver &observer);

    // Runs the whole generation ("&Gerar"). Refused (NotStarted, nothing shown) while a run
    // is in progress or a run left the window locked. Errors of the pre-run checks (database,
    // configuration, another user keeping the trial balance past the lock timeout) are thrown
    // to the caller: the run has not started.
    //
    // Everything the run reads, from the checks to the last file, and the trial balance it
    // computes, is one snapshot of the database: its files agree with each other whatever
    // other users post meanwhile. The files are written into a private staging folder inside
    // the output folder and moved in together once all are complete: a run that fails or is
    // cancelled leaves the output folder as it was, and its trial balance is rolled back.
    RunOutcome execute(const RunOptions &options);
    bool isRunning() const { return m_running; }
    // Between the lock and its release (the generation buttons are disabled meanwhile).
    bool isLocked() const { return m_locked; }
    // The error behind a Failed outcome (the driver's or the file system's message).
    const QString &failureDetail() const { return m_failureDetail; }

    // The cancel action ("Cancela&r"), typically called from within processEvents(). Does
    // nothing unless the run holds the lock.
    void cancel();

    // Contract with the generators.
    void CRIAR_ARQ(const QString &name);
    void Fecha_arq(const QString &name, int count);
    void Log(const QString &arquivo, const QString &descricao, const QString &resolver, int linha);

    RunState &state() { return m_state; }
    const RunState &state() const { return m_state; }
    Database &db() { return m_db; }
    Messages &messages() { return m_messages; }
    // The observer as the generators reach it: while the user interface processes events,
    // whatever else the program does with the database runs outside the run's snapshot.
    RunObserver &observer() { return m_proxy; }

    const QList<FileRow> &files() const { return m_files; }
    const QList<LogRecord> &log() const { return m_log; }
    QString errorLogPath() const; // native path of ERROLOG.XML in the data folder

    // The progress of the file in progress, driven by the generators.
    void setFileProgress(int done, int total);

    // The transaction the run reads in: a read-only snapshot; read-write, with the trial
    // balance table reserved, when the business files (which compute it) are made.
    static fb::TransactionOptions snapshotOptions(const RunOptions &options);

private:
    class ObserverProxy final : public RunObserver
    {
    public:
        ObserverProxy(GenerationRun &run) : m_run(run) {}
        void runLocked(bool locked) override { m_run.m_observer.runLocked(locked); }
        void fileStarted(int row, const FileRow &file) override { m_run.m_observer.fileStarted(row, file); }
        void fileProgress(int done, int total) override { m_run.m_observer.fileProgress(done, total); }
        void fileFinished(int row, const FileRow &file) override { m_run.m_observer.fileFinished(row, file); }
        void overallProgress(int done, int total) override { m_run.m_observer.overallProgress(done, total); }
        void logged(const LogRecord &record) override { m_run.m_observer.logged(record); }
        void processEvents() override;

    private:
        GenerationRun &m_run;
    };

    Database &m_db;
    Messages &m_messages;
    RunObserver &m_observer;
    ObserverProxy m_proxy{*this};
    RunState m_state;
    QList<FileRow> m_files;
    QList<LogRecord> m_log;
    int m_currentRow = -1;
    int m_overallDone = 0;
    int m_overallTotal = 0;
    bool m_running = false;
    bool m_locked = false;
    QString m_failureDetail;

    // The steps of execute().
    void reset(const RunOptions &options);
    bool optionsAccepted(const RunOptions &options);
    bool preChecks(const RunOptions &options);
    void startProgress(const RunOptions &options);
    RunOutcome runGroups(const RunOptions &options);
    RunOutcome fail(const QString &detail);
    RunOutcome finish(Database::Work &snapshot, StagingFolder &staging);

    bool remainingPayablesComplete();
    void runFiles(const QVector<FileFamily> &families);
    void lock();
    void unlock();
};

} // namespace sigap
