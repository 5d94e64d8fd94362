// The generation run: checks before anything is touched, then the generators of the ticked
// groups in their fixed order, the file list, the error log and cancellation.
#include "generation/run.h"

#include "config/zeltini.h"
#include "data/database.h"
#include "data/datapacket.h"
#include "generation/crosschecks.h"
#include "generation/generator.h"
#include "generation/generators/generators.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sigap {

namespace {

const QChar CR(13);

struct RemainingCheck
{
    const char *column;
    const char *message;
};

const RemainingCheck kRemainingChecks[] = {
    {"CODLO_ANT", "Existem Empenhos de Restos à Pagar sem a Unidade Orçamentária do Exercício Anterior!!!"},
    {"CATEC_ANT", "Existem Empenhos de Restos à Pagar sem a Categoria Econômica do Exercício Anterior!!!"},
    {"CFPRO_ANT", "Existem Empenhos de Restos à Pagar sem a Funcional do Exercício Anterior!!!"},
};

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
    m_observer.processEvents();
}

void GenerationRun::unlock()
{
    m_locked = false;
    m_observer.runLocked(false);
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

    // A new run starts from a clean state.
    m_state.Cancelado = 0;
    m_state.ErroNaGeracao = false;
    m_state.ErroNoArquivo = false;
    m_state.ArquivoAtual.clear();
    QString folder = options.pastaDestino;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    m_state.PastaDestino = folder;
    m_files.clear();
    m_currentRow = -1;
    m_overallDone = 0;
    m_overallTotal = 0;
    m_failureDetail.clear();

    // The output folder must exist.
    if (options.pastaDestino.trimmed().isEmpty() || !QFileInfo(options.pastaDestino).isDir()) {
        m_messages.warning(QStringLiteral("Atenção"), QStringLiteral("Local onde o Arquivo será gerado Inexistente!"));
        return RunOutcome::NotStarted;
    }
    // At least one group of files must be chosen.
    if (!options.negocios && !options.complementares && !options.relacionamento) {
        m_messages.warning(QStringLiteral("Atenção"),
                           QStringLiteral("Selecione pelo menos 1(um) tipo de arquivo a ser gerado!"));
        return RunOutcome::NotStarted;
    }

    // Entity, month, exercise and the month's last day.
    m_state.Entidade = options.entidade.trimmed().isEmpty() ? QStringLiteral("00") : options.entidade.trimmed();
    const QString exercicio = m_db.readAnoExercicio();
    if (exercicio.isEmpty())
        throw fb::Error(QStringLiteral("Cadastro do cliente (CADCLI) vazio: exercício não encontrado."));
    if (!m_state.setPeriodo(options.mes.trimmed().left(2), exercicio))
        throw RunError(QStringLiteral("Mês de referência inválido: \"%1\".").arg(options.mes));

    // No payment of the year up to the month may lack its apportionment to commitments.
    bool unapportioned = false;
    m_db.select(QStringLiteral("SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG "
                               "WHERE ID IS NULL AND ORDPAG.COMP='S' AND EXTRACT(MONTH FROM ORDPAG.DTPAG) <= :MES "
                               "AND EXTRACT(YEAR FROM ORDPAG.DTPAG)=:ANO"),
                periodParams(m_state), [&](const fb::Cursor &) { unapportioned = true; });
    if (unapportioned) {
        m_messages.error(QStringLiteral("Geração Interrompida!!!"),
                         QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!") + CR
                             + QStringLiteral("Entre no módulo contas, no menu \"Conta Corrente\" - "
                                              "\"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\""));
        return RunOutcome::NotStarted;
    }

    // The month's budget totals must match the court's daily chart.
    if (!CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(m_db, m_messages, m_state.primeiroDia(), m_state.UltimoDia()))
        return RunOutcome::NotStarted;
    if (!CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(m_db, m_messages, m_state.primeiroDia(), m_state.UltimoDia()))
        return RunOutcome::NotStarted;

    // The checks passed: lock the window, start an empty log and the progress.
    lock();
    m_log.clear();
    m_observer.fileProgress(0, 0);
    m_overallTotal = int((options.negocios ? generators::negocios().size() : 0)
                         + (options.complementares ? generators::complementares().size() : 0)
                         + (options.relacionamento ? generators::relacionamento().size() : 0));
    m_observer.overallProgress(0, m_overallTotal);

    // The files of the chosen groups, in their fixed order.
    try {
        if (options.negocios) {
            if (!remainingPayablesComplete()) {
                unlock();
                return RunOutcome::NotStarted;
            }
            if (!runGroup(generators::negocios()))
                return RunOutcome::Cancelled;
        }
        if (options.complementares && !runGroup(generators::complementares()))
            return RunOutcome::Cancelled;
        if (options.relacionamento && !runGroup(generators::relacionamento()))
            return RunOutcome::Cancelled;
    } catch (const std::exception &e) {
        m_failureDetail = errorMessage(e);
    } catch (...) {
        m_failureDetail = QStringLiteral("Erro desconhecido.");
    }
    if (!m_failureDetail.isEmpty()) {
        // The reason goes with the message: the window has no other place that shows it.
        m_messages.error(QStringLiteral("Erro"), QStringLiteral("Erro na Geração dos Arquivos!\n") + m_failureDetail);
        cancel();
        return RunOutcome::Failed;
    }
    // A cancel after the last file still means nothing is saved.
    if (m_state.cancelled())
        return RunOutcome::Cancelled;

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
    for (const RemainingCheck &check : kRemainingChecks) {
        bool missing = false;
        m_db.select(QStringLiteral("SELECT FIRST 1 A.FICHA FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                   "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND A.")
                        + QLatin1String(check.column) + QStringLiteral(" IS NULL"),
                    {}, [&](const fb::Cursor &) { missing = true; });
        if (missing) {
            m_messages.warning(QStringLiteral("Atenção"),
                               QString::fromUtf8(check.message) + QLatin1Char('\n')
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

bool GenerationRun::runGroup(const QVector<FileFamily (*)()> &group)
{
    for (const auto factory : group) {
        if (m_state.cancelled())
            return false;
        runGenerator(factory(), *this);
        releaseFreedMemory();
        ++m_overallDone;
        m_observer.overallProgress(m_overallDone, m_overallTotal);
        m_observer.processEvents();
    }
    return !m_state.cancelled();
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
    m_observer.processEvents();
}

void GenerationRun::CRIAR_ARQ(const QString &name)
{
    if (m_state.cancelled())
        return;
    // An older file of this name stays until the new one is complete: the writer renames
    // the new file over it.
    m_state.ArquivoAtual = name;
    FileRow row;
    row.name = name;
    row.status = FileStatus::Filling;
    m_files.append(row);
    m_currentRow = int(m_files.size()) - 1;
    m_observer.fileStarted(m_currentRow, m_files.last());
    m_observer.processEvents();
}

void GenerationRun::Fecha_arq(const QString &name, int count)
{
    if (m_currentRow < 0 || m_files[m_currentRow].closed)
        return;
    FileRow &row = m_files[m_currentRow];
    row.count = count;
    row.date = QDate::currentDate();
    row.bytes = -1;
    const QString found = findFile(m_state.PastaDestino, name);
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
    m_observer.processEvents();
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
    m_observer.processEvents();
}

} // namespace sigap
