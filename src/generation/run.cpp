// The generation run: checks before anything is touched, then the generators of the ticked
// groups in their fixed order, the file list, the error log and cancellation.
#include "generation/run.h"

#include "config/zeltini.h"
#include "data/database.h"
#include "data/datapacket.h"
#include "balance/trialbalance.h"
#include "generation/crosschecks.h"
#include "generation/generator.h"
#include "generation/generators/generators.h"
#include "generation/stagingfolder.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sigap {

namespace {

const QChar CR(13);

} // namespace

QString fileStatusText(FileStatus status)
{
    switch (status) {
    case FileStatus::Filling:
        return QStringLiteral("Arquivo sendo Preenchido");
    case FileStatus::Success:
        return QStringLiteral("Arquivo Gerado com Sucesso");
    case FileStatus::WithErrors:
        return QStringLiteral("Arquivo Criado com Erros");
    case FileStatus::NoRecords:
        return QStringLiteral("Arquivo sem Registros");
    case FileStatus::NotGenerated:
        return QStringLiteral("Arquivo não Gerado");
    }
    return QString();
}

QString FileRow::countText() const
{
    return status == FileStatus::NotGenerated ? QString() : QString::number(count);
}

QString FileRow::sizeText() const
{
    if (status == FileStatus::NotGenerated)
        return QString();
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const double kb = bytes < 0 ? 1.0 : double(bytes) / 1024.0;
    return locale.toString(kb, 'f', 3) + QStringLiteral(" Kb");
}

GenerationRun::GenerationRun(Database &db, Messages &messages, RunObserver &observer)
    : m_db(db), m_messages(messages), m_observer(observer)
{
}

QString GenerationRun::errorLogPath() const
{
    return sigap::errorLogPath(m_db.ini());
}

void GenerationRun::setFileProgress(int done, int total) { m_observer.fileProgress(done, total); }

void GenerationRun::lock()
{
    m_locked = true;
    m_observer.runLocked(true);
    m_proxy.processEvents();
}

void GenerationRun::unlock()
{
    m_locked = false;
    m_observer.runLocked(false);
}

void GenerationRun::ObserverProxy::processEvents()
{
    Database::OutsideWork outside(m_run.m_db);
    m_run.m_observer.processEvents();
}

fb::TransactionOptions GenerationRun::snapshotOptions(const RunOptions &options)
{
    fb::TransactionOptions snapshot = fb::TransactionOptions::readSnapshot();
    if (options.negocios) {
        // The trial balance file recomputes the month inside the snapshot.
        const fb::TransactionOptions balance = TrialBalance::workOptions();
        snapshot.readOnly = false;
        snapshot.protectedWrite = balance.protectedWrite;
    }
    return snapshot;
}

RunOutcome GenerationRun::execute(const RunOptions &options)
{
    // One run at a time: a cancelled run may still be unwinding when "&Gerar" is enabled.
    if (m_running || m_locked)
        return RunOutcome::NotStarted;
    m_running = true;
    struct Running
    {
        bool &flag;
        ~Running() { flag = false; }
    } running{m_running};

    reset(options);
    if (!optionsAccepted(options))
        return RunOutcome::NotStarted;

    // One snapshot from the first check to the last file; rolled back unless the run completes.
    std::optional<Database::Work> snapshot;
    guardConflicts(QStringLiteral("a geração dos arquivos"), [&] { snapshot.emplace(m_db, snapshotOptions(options)); });
    if (!preChecks(options))
        return RunOutcome::NotStarted;

    // The checks passed: lock the window, start an empty log and the progress.
    lock();
    startProgress(options);
    StagingFolder staging(m_state.PastaDestino);
    struct Staged
    {
        RunState &state;
        ~Staged() { state.staging = nullptr; }
    } staged{m_state};
    m_state.staging = &staging;

    const RunOutcome outcome = runGroups(options);
    if (outcome != RunOutcome::Completed)
        return outcome;
    return finish(*snapshot, staging);
}

void GenerationRun::reset(const RunOptions &options)
{
    m_state.Cancelado = 0;
    m_state.ErroNaGeracao = false;
    m_state.ErroNoArquivo = false;
    m_state.ArquivoAtual.clear();
    QString folder = options.pastaDestino;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    m_state.PastaDestino = folder;
    m_state.staging = nullptr;
    m_files.clear();
    m_currentRow = -1;
    m_overallDone = 0;
    m_overallTotal = 0;
    m_failureDetail.clear();
}

bool GenerationRun::optionsAccepted(const RunOptions &options)
{
    // The output folder must exist.
    if (options.pastaDestino.trimmed().isEmpty() || !QFileInfo(options.pastaDestino).isDir()) {
        m_messages.warning(QStringLiteral("Atenção"), QStringLiteral("Local onde o Arquivo será gerado Inexistente!"));
        return false;
    }
    // At least one group of files must be chosen.
    if (!options.negocios && !options.complementares && !options.relacionamento) {
        m_messages.warning(QStringLiteral("Atenção"),
                           QStringLiteral("Selecione pelo menos 1(um) tipo de arquivo a ser gerado!"));
        return false;
    }
    return true;
}

bool GenerationRun::preChecks(const RunOptions &options)
{
    // Entity, month, exercise and the month's last day.
    m_state.Entidade = options.entidade.trimmed().isEmpty() ? QStringLiteral("00") : options.entidade.trimmed();
    const int exercicio = m_db.exercicio();
    if (!m_state.setPeriodo(options.mes.trimmed().left(2), QString::number(exercicio)))
        throw RunError(QStringLiteral("Mês de referência inválido: \"%1\".").arg(options.mes));

    // No payment of the year up to the month may lack its apportionment to commitments.
    if (!pagamentosSemRateio(m_db, m_state.Mes, m_state.Exercicio).isEmpty()) {
        m_messages.error(QStringLiteral("Geração Interrompida!!!"),
                         QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!") + CR
                             + QStringLiteral("Entre no módulo contas, no menu \"Conta Corrente\" - "
                                              "\"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\""));
        return false;
    }

    // The month's budget totals must match the court's daily chart.
    return CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(m_db, m_messages, m_state.primeiroDia(), m_state.UltimoDia())
        && CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(m_db, m_messages, m_state.primeiroDia(), m_state.UltimoDia());
}

void GenerationRun::startProgress(const RunOptions &options)
{
    m_log.clear();
    m_observer.fileProgress(0, 0);
    m_overallTotal = (options.negocios ? int(generators::negocios().size()) : 0)
        + (options.complementares ? int(generators::complementares().size()) : 0)
        + (options.relacionamento ? int(generators::relacionamento().size()) : 0);
    m_observer.overallProgress(0, m_overallTotal);
}

RunOutcome GenerationRun::runGroups(const RunOptions &options)
{
    // The files of the chosen groups, in their fixed order.
    try {
        if (options.negocios && !remainingPayablesComplete()) {
            unlock();
            return RunOutcome::NotStarted;
        }
        QVector<FileFamily> families;
        const auto add = [&](const QVector<generators::Factory> &group) {
            for (const generators::Factory factory : group)
                families.append(factory());
        };
        if (options.negocios)
            add(generators::negocios());
        if (options.complementares)
            add(generators::complementares());
        if (options.relacionamento)
            add(generators::relacionamento());
        runFiles(families);
    } catch (const std::exception &e) {
        return fail(errorMessage(e));
    } catch (...) {
        return fail(QStringLiteral("Erro desconhecido."));
    }
    // A cancel after the last file still means nothing is saved.
    return m_state.cancelled() ? RunOutcome::Cancelled : RunOutcome::Completed;
}

RunOutcome GenerationRun::fail(const QString &detail)
{
    m_failureDetail = detail;
    // The reason goes with the message: the window has no other place that shows it.
    m_messages.error(QStringLiteral("Erro"), QStringLiteral("Erro na Geração dos Arquivos!\n") + m_failureDetail);
    cancel();
    return RunOutcome::Failed;
}

RunOutcome GenerationRun::finish(Database::Work &snapshot, StagingFolder &staging)
{
    // The trial balance the run computed is kept, then the files go in together.
    try {
        guardConflicts(QStringLiteral("a geração dos arquivos"), [&] { snapshot.commit(); });
        staging.publish();
    } catch (const std::exception &e) {
        return fail(errorMessage(e));
    }

    // The log of this run replaces the previous one; when it cannot be saved the previous
    // log stays, the failure is shown and the window stays locked until it is cancelled.
    try {
        saveErrorLog(errorLogPath(), m_log);
    } catch (const std::exception &e) {
        m_failureDetail = errorMessage(e);
        m_messages.error(applicationTitle(), m_failureDetail);
        return RunOutcome::Failed;
    }

    // The closing message, then the window is given back.
    if (m_state.ErroNaGeracao)
        m_messages.error(QStringLiteral("ERRO"), QStringLiteral("Existem Arquivos Gerados com Erro!"));
    else
        m_messages.information(QStringLiteral("OK"), QStringLiteral("Arquivos Gerados com Sucesso!"));
    unlock();
    return RunOutcome::Completed;
}

bool GenerationRun::remainingPayablesComplete()
{
    // Commitments of remaining-payables budget lines (3211...) need their previous-year
    // classification before the business files can be made.
    for (const ClassificacaoRestos &check : classificacoesRestos()) {
        if (restosSemClassificacao(m_db, check.coluna, true) > 0) {
            m_messages.warning(QStringLiteral("Atenção"),
                               check.mensagem + QLatin1Char('\n')
                                   + QStringLiteral("Entre em Parâmetros > Restos à Pagar e verifique!!!"));
            return false;
        }
    }
    return true;
}

// A file's source rows and records are freed once it is written, but the allocator keeps the
// pages for itself: hand them back to the system, so that the run's resident memory stays
// that of its largest file instead of adding up the files.
static void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void GenerationRun::runFiles(const QVector<FileFamily> &families)
{
    runGenerators(families, *this, [this] {
        releaseFreedMemory();
        ++m_overallDone;
        m_observer.overallProgress(m_overallDone, m_overallTotal);
        m_proxy.processEvents();
    });
}

void GenerationRun::cancel()
{
    if (!m_locked)
        return;
    m_state.Cancelado = 1;
    unlock();
    m_state.ErroNoArquivo = true;
    // The file in progress is not put in place: its row says so instead of listing a file
    // that is not there (or an older file of that name) as created.
    const bool fileInProgress = m_currentRow >= 0 && !m_files[m_currentRow].closed;
    if (m_overallDone < m_overallTotal && fileInProgress) {
        FileRow &row = m_files[m_currentRow];
        row.status = FileStatus::NotGenerated;
        row.count = 0;
        row.date = QDate();
        row.bytes = -1;
        row.closed = true;
        m_observer.fileFinished(m_currentRow, row);
    }
    m_proxy.processEvents();
}

void GenerationRun::CRIAR_ARQ(const QString &name)
{
    if (m_state.cancelled())
        return;
    // An older file of this name stays until the whole run is complete: the new one is
    // written into the staging folder.
    m_state.ArquivoAtual = name;
    FileRow row;
    row.name = name;
    row.status = FileStatus::Filling;
    m_files.append(row);
    m_currentRow = int(m_files.size()) - 1;
    m_observer.fileStarted(m_currentRow, m_files.last());
    m_proxy.processEvents();
}

void GenerationRun::Fecha_arq(const QString &name, int count)
{
    if (m_currentRow < 0 || m_files[m_currentRow].closed)
        return;
    FileRow &row = m_files[m_currentRow];
    row.count = count;
    row.date = QDate::currentDate();
    row.bytes = -1;
    const QString found = findFile(m_state.staging && !m_state.staging->existingPath().isEmpty()
                                       ? m_state.staging->existingPath()
                                       : m_state.PastaDestino,
                                   name);
    if (!found.isEmpty())
        row.bytes = QFileInfo(found).size();
    if (count == 0)
        row.status = FileStatus::NoRecords;
    else
        row.status = m_state.ErroNoArquivo ? FileStatus::WithErrors : FileStatus::Success;
    row.closed = true;
    m_observer.fileFinished(m_currentRow, row);
}

void GenerationRun::Log(const QString &arquivo, const QString &descricao, const QString &resolver, int linha)
{
    if (m_state.cancelled())
        return;
    m_state.ErroNoArquivo = true;
    m_state.ErroNaGeracao = true;
    m_proxy.processEvents();
    LogRecord record;
    record.ARQUIVO = arquivo.left(50);
    record.LINHA = linha;
    record.DESCRICAO = descricao.left(5000);
    record.RESOLVER = resolver.left(5000);
    const QDateTime now = QDateTime::currentDateTime();
    record.DATA = now.date();
    record.HORA = QTime(now.time().hour(), now.time().minute(), now.time().second());
    m_log.append(record);
    m_observer.logged(record);
    m_proxy.processEvents();
}

} // namespace sigap
