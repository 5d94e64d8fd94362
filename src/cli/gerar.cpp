// "gerar": the generation run of the window's "&Gerar", without a display.
#include "cli/clisupport.h"
#include "cli/command.h"

#include "data/database.h"
#include "data/termination.h"
#include "generation/run.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace sigap::cli {

namespace {

// Help text printed by --help through printHelp; its list of exit situations has to stay in step
// with what generate and cancelled return.
const char *kHelp =
    "Uso: sigap-ro-cli gerar --mes MM --pasta PASTA [opções]\n"
    "\n"
    "Gera os arquivos XML do SIGAP do mês de referência na pasta indicada, como o botão\n"
    "\"Gerar\" da janela de geração, e grava o log de erros (ERROLOG.XML) na pasta de dados.\n"
    "\n"
    "Opções:\n"
    "  --mes MM          mês de referência, 01 a 12 (obrigatório)\n"
    "  --pasta PASTA     pasta onde os arquivos serão gerados (obrigatório)\n"
    "  --entidade EE     código da entidade; 00 (padrão) gera o consolidado de todas\n"
    "  --grupos LISTA    grupos de arquivos separados por vírgula: negocios,\n"
    "                    complementares, relacionamento (padrão: os três)\n"
    "  --ini ARQUIVO     arquivo Zelt.ini da instalação (padrão: procurado como diz sigap-ro-cli --help)\n"
    "  --tempos          acrescenta à tabela de arquivos o tempo de cada arquivo em\n"
    "                    milissegundos\n"
    "  --help            mostra esta ajuda\n"
    "\n"
    "Situação de saída:\n"
    "  0    arquivos gerados sem erros\n"
    "  1    arquivos gerados, com erros registrados no log\n"
    "  2    a geração não começou (argumentos inválidos, ou uma verificação a impediu; a\n"
    "       mensagem sai em stderr)\n"
    "  3    falha (banco de dados ou arquivos)\n"
    "  130  geração cancelada (Ctrl+C, SIGINT)\n"
    "  143  geração cancelada por SIGTERM (desligamento, kill)\n"
    "  129  geração cancelada por SIGHUP (terminal fechado)\n";

// The file table, one row as each file is finished, and a progress line on a terminal.
class TerminalObserver : public RunObserver
{
public:
    // m_clock runs from construction for the whole run and only throttles progress redraws, while
    // m_fileClock is restarted for each file in fileStarted.
    TerminalObserver(bool tty, bool tempos) : m_tty(tty), m_tempos(tempos) { m_clock.start(); }

    void setRun(GenerationRun *run) { m_run = run; }

    // The table header is written once, on the first file. Any progress line is cleared first so
    // the header starts at column 0. The per-file counters are reset and the progress line is
    // forced, so a new file shows at once even within 100 ms of the last redraw.
    void fileStarted(int, const FileRow &file) override
    {
        if (!m_headerShown) {
            clearProgress();
            // These column widths (38, 10, 10, 16, and 10 for times) must match the ones in
            // fileFinished, or the rows fall out of line under the header.
            out() << cell(QStringLiteral("Arquivo Gerado"), 38) << cellRight(QStringLiteral("Registros"), 10)
                  << "  " << cell(QStringLiteral("Data"), 10) << cellRight(QStringLiteral("Tamanho"), 16) << "  ";
            if (m_tempos)
                out() << cellRight(QStringLiteral("Tempo (ms)"), 10) << "  ";
            out() << "Situação\n";
            out().flush();
            m_headerShown = true;
        }
        m_file = file.name;
        // Zeroed so that the first progress line of a new file does not show the record counts of
        // the previous one.
        m_done = m_total = 0;
        m_fileClock.start();
        showProgress(true);
    }

    // Only stores the counts; showProgress redraws at most once every 100 ms, so frequent calls
    // stay cheap.
    void fileProgress(int done, int total) override
    {
        m_done = done;
        m_total = total;
        showProgress(false);
    }

    // Only stored; the file number appears on the next progress redraw.
    void overallProgress(int done, int total) override
    {
        m_overallDone = done;
        m_overallTotal = total;
    }

    // The progress line is cleared before the row is written, so the row starts at column 0 with
    // no leftover characters of a longer progress line. The time column is the milliseconds since
    // fileStarted restarted m_fileClock.
    void fileFinished(int, const FileRow &file) override
    {
        clearProgress();
        out() << cell(file.name, 38) << cellRight(file.countText(), 10) << "  "
              << cell(file.date.toString(QStringLiteral("dd/MM/yyyy")), 10) << cellRight(file.sizeText(), 16)
              << "  ";
        if (m_tempos)
            out() << cellRight(QString::number(m_fileClock.elapsed()), 10) << "  ";
        out() << fileStatusText(file.status) << "\n";
        out().flush();
    }

    // m_cancelled makes the cancel happen at most once. A signal that comes before the run holds
    // its lock stays pending and is checked again on later calls.
    void processEvents() override
    {
        // A signal cancels the run as the window's "Cancelar" does, once the run holds
        // its lock (before that, the run has nothing to cancel yet).
        if (termination::pending() != 0 && !m_cancelled && m_run && m_run->isLocked()) {
            m_cancelled = true;
            clearProgress();
            err() << "Cancelando a geração...\n";
            err().flush();
            m_run->cancel();
        }
    }

    // Called by generate after execute returns or throws, so that later stderr messages do not
    // land on top of a progress line.
    void finish() { clearProgress(); }

private:
    // leftJustified does not cut, so a name longer than 38 characters pushes the later columns of
    // its row to the right; rightJustified in cellRight does not cut either.
    static QString cell(const QString &text, int width) { return text.leftJustified(width) + QLatin1Char(' '); }
    static QString cellRight(const QString &text, int width) { return text.rightJustified(width); }

    void showProgress(bool force)
    {
        // Drawn only on a terminal and only while a file is known. An unforced call 50 ms after
        // the last redraw is skipped; a forced one always draws.
        if (!m_tty || m_file.isEmpty() || (!force && m_clock.elapsed() - m_lastShown < 100))
            return;
        m_lastShown = m_clock.elapsed();
        const QString line = QStringLiteral("%1  registro %2 de %3  (arquivo %4 de %5)")
                                 .arg(m_file)
                                 .arg(m_done)
                                 .arg(m_total)
                                 .arg(qMin(m_overallDone + 1, qMax(m_overallTotal, 1)))
                                 .arg(m_overallTotal);
        // After '\r', padding to the widest line drawn so far overwrites what is left of a longer
        // earlier line.
        out() << '\r' << line.leftJustified(m_progressWidth);
        out().flush();
        // The width only grows between clears, so clearProgress blanks the widest line that was
        // drawn.
        m_progressWidth = qMax(m_progressWidth, int(line.size()));
    }

    void clearProgress()
    {
        if (!m_tty || m_progressWidth == 0)
            return;
        // Blanks are written over the line and the cursor is returned to column 0, so the next
        // output starts on a clean line; a width of 0 means nothing is on screen.
        out() << '\r' << QString(m_progressWidth, QLatin1Char(' ')) << '\r';
        out().flush();
        m_progressWidth = 0;
    }

    bool m_tty;
    bool m_tempos;
    QElapsedTimer m_fileClock; // since the file in progress was started
    GenerationRun *m_run = nullptr;
    bool m_cancelled = false;
    bool m_headerShown = false;
    QString m_file;
    int m_done = 0, m_total = 0, m_overallDone = 0, m_overallTotal = 0;
    QElapsedTimer m_clock;
    // Starts at -1000 so that the first unforced redraw is not held back by the 100 ms throttle.
    qint64 m_lastShown = -1000;
    int m_progressWidth = 0;
};

int usageError(const QString &message) { return refuseArguments(QStringLiteral("gerar"), message); }

// What the command line asks for, checked.
struct GerarOptions
{
    RunOptions run;
    // This is the numeric form, which generate checks against the database; run.entidade holds the
    // text form of the same code.
    qint64 entidade = 0; // 0: all entities
    bool tempos = false;
};

// Reads gerar's options; on a refusal returns false with the Portuguese message in *error.
bool parseGerar(const ParsedOptions &options, GerarOptions *parsed, QString *error)
{
    // parseMesEntidade handles both --mes and --entidade; a non-empty error means one of them was
    // refused.
    const MesEntidade periodo = parseMesEntidade(options);
    if (!periodo.error.isEmpty()) {
        *error = periodo.error;
        return false;
    }
    RunOptions &run = parsed->run;
    run.mes = periodo.mesTexto();
    run.entidade = periodo.entidadeTexto();
    parsed->entidade = periodo.entidade;
    parsed->tempos = options.has(QStringLiteral("tempos"));

    // A --pasta that is present but blank is refused like a missing one. A relative path is made
    // absolute against the current directory.
    if (!options.has(QStringLiteral("pasta")) || options.value(QStringLiteral("pasta")).trimmed().isEmpty()) {
        *error = QStringLiteral("Informe com --pasta a pasta onde os arquivos serão gerados.");
        return false;
    }
    run.pastaDestino = QFileInfo(options.value(QStringLiteral("pasta"))).absoluteFilePath();

    if (options.has(QStringLiteral("grupos"))) {
        // With --grupos, only the listed groups stay on; without it, the defaults of RunOptions
        // are kept.
        run.negocios = run.complementares = run.relacionamento = false;
        // SkipEmptyParts accepts doubled or trailing commas. A list made only of commas leaves all
        // three groups off without a refusal.
        const QStringList grupos = options.value(QStringLiteral("grupos")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &g : grupos) {
            // Matching is trimmed and case-insensitive, so " Negócios " selects negocios; a group
            // listed twice is harmless.
            const QString name = g.trimmed().toLower();
            if (name == QLatin1String("negocios") || name == QLatin1String("negócios")) {
                run.negocios = true;
            } else if (name == QLatin1String("complementares")) {
                run.complementares = true;
            } else if (name == QLatin1String("relacionamento")) {
                run.relacionamento = true;
            } else {
                *error = QStringLiteral("Grupo de arquivos desconhecido: \"%1\" "
                                        "(use negocios, complementares, relacionamento).")
                             .arg(g.trimmed());
                return false;
            }
        }
    }
    return true;
}

// Exit status of a run ended by a signal; the log of errors is not written then.
int cancelled(int signal)
{
    err() << "Geração cancelada: o log de erros não foi gravado.\n";
    err().flush();
    // SIGINT gives ExitCancelled; SIGTERM, SIGHUP and any other signal get the status
    // termination::exitStatus derives from it.
    return signal == SIGINT ? int(ExitCancelled) : termination::exitStatus(signal);
}

// The run itself, on an open database: the file table on stdout, its outcome as exit status.
int generate(Database &db, const GerarOptions &options)
{
    // An entity code that is not in the database ends the command with a failure status before any
    // file is touched.
    if (options.entidade != 0 && !entityExists(db, options.entidade))
        return ExitFailure;
    // A signal that came while the database was being opened cancels here, before any run or
    // observer exists.
    if (termination::pending() != 0)
        return cancelled(termination::pending());

    StderrMessages messages;
    // The progress line is drawn only when stdout is a terminal; with output redirected, only the
    // table is written.
    TerminalObserver observer(isatty(fileno(stdout)) != 0, options.tempos);
    try {
        GenerationRun generation(db, messages, observer);
        // Set right after construction so that processEvents can reach the run and cancel it.
        observer.setRun(&generation);
        const RunOutcome outcome = generation.execute(options.run);
        observer.finish();

        // A signal that came after the last file was complete cancels nothing: the run's
        // own outcome stands.
        if (termination::pending() != 0 && outcome != RunOutcome::Completed)
            return cancelled(termination::pending());
        switch (outcome) {
        case RunOutcome::Completed:
            // A completed run whose state records errors exits with ExitWithDefects; the errors
            // are in the log it wrote.
            return generation.state().ErroNaGeracao ? ExitWithDefects : ExitOk;
        case RunOutcome::NotStarted:
            return ExitNotStarted;
        case RunOutcome::Cancelled:
            // A run cancelled with no signal pending is reported with the status used for SIGINT.
            return cancelled(SIGINT);
        case RunOutcome::Failed:
            // The failure detail is printed only when the last stderr message does not already
            // contain it, so the same text is not shown twice.
            if (!generation.failureDetail().isEmpty() && !messages.lastText.contains(generation.failureDetail()))
                err() << "Detalhe do erro: " << terminalText(generation.failureDetail()) << "\n";
            err().flush();
            return ExitFailure;
        }
    } catch (const std::exception &) {
        // The progress line goes before the message; a signal's cancel is told as such.
        observer.finish();
        // A pending signal turns the exception into a cancellation; any other exception is
        // rethrown to the caller after the progress line is cleared.
        if (termination::pending() != 0)
            return cancelled(termination::pending());
        throw;
    }
    // Reached only if the outcome is none of the four cases handled by the switch.
    return ExitFailure;
}

int runGerar(const QStringList &args)
{
    // The first list names the options that take a value; the second names the flags.
    const ParsedOptions options = parseOptions(
        args, {QStringLiteral("mes"), QStringLiteral("entidade"), QStringLiteral("pasta"), QStringLiteral("grupos"),
               QStringLiteral("ini")},
        {QStringLiteral("tempos")});
    if (options.help)
        return printHelp(kHelp);
    if (!options.error.isEmpty())
        return usageError(options.error);
    GerarOptions gerar;
    QString error;
    // Argument errors are refused before the database is opened.
    if (!parseGerar(options, &gerar, &error))
        return usageError(error);

    // From here on SIGINT, SIGTERM and SIGHUP cancel the job instead of ending the process
    // in the middle of a file.
    termination::Deferral deferral;
    // The deferral stays in scope until withDatabase returns, so it covers both the database
    // opening and the whole run; the parsing above happens without it.
    return withDatabase(options, [&](Database &db) { return generate(db, gerar); });
}

// This static object adds the command to the registry at startup; main finds it there by name.
const Registrar registrar({QStringLiteral("gerar"),
                           QStringLiteral("gera os arquivos XML do SIGAP do mês de referência"), &runGerar});

} // namespace

} // namespace sigap::cli
