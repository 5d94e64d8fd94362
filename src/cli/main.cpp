// sigap-ro-cli: the program's jobs without a display.
#include "cli/clisupport.h"
#include "cli/command.h"
#include "data/termination.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace sigap::cli {

static QList<Command> &registry()
{
    static QList<Command> list;
    return list;
}

Registrar::Registrar(const Command &command) { registry().append(command); }

const QList<Command> &commands() { return registry(); }

} // namespace sigap::cli

static void usage(QTextStream &out)
{
    out << "Uso: sigap-ro-cli <comando> [opções]\n\nComandos:\n";
    auto list = sigap::cli::commands();
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    // The summaries in one column, two blanks after the longest name.
    qsizetype width = 10;
    for (const auto &c : list)
        width = std::max(width, c.name.size() + 2);
    for (const auto &c : list)
        out << "  " << c.name.leftJustified(width) << c.summary << "\n";
    out << "\nUse \"sigap-ro-cli <comando> --help\" para ver as opções de um comando.\n"
        << "\nConfiguração: o arquivo indicado por --ini CAMINHO; sem essa opção, o primeiro\n"
        << "Zelt.ini (maiúsculas ou minúsculas indiferentes) encontrado, nesta ordem, na pasta\n"
        << "do próprio programa, em $XDG_CONFIG_HOME/sigap-ro (sem a variável,\n"
        << "~/.config/sigap-ro) e em /etc/sigap-ro.\n";
}

// Commands that write a PDF lay out text with real fonts, which needs a GUI application;
// the offscreen platform gives one without a display.
static bool writesPdf(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--pdf") == 0 || qstrncmp(argv[i], "--pdf=", 6) == 0)
            return true;
    return false;
}

int main(int argc, char **argv)
{
    std::unique_ptr<QTemporaryDir> runtimeDir; // a private runtime folder when the session has none
    std::unique_ptr<QCoreApplication> application;
    if (writesPdf(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeDir = std::make_unique<QTemporaryDir>();
            if (runtimeDir->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
        }
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    // The program's own answer to SIGINT, SIGTERM and SIGHUP: a generation run is cancelled,
    // any other command ends at once (see termination.h).
    sigap::termination::install();
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // No command, or one the program does not know, is a refused command line.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? sigap::cli::ExitNotStarted : sigap::cli::ExitOk;
    }
    const QString name = args.takeFirst();
    for (const auto &c : sigap::cli::commands())
        if (c.name == name)
            return c.run(args);
    err << "Comando desconhecido: " << name << "\n";
    usage(err);
    return sigap::cli::ExitNotStarted;
}
