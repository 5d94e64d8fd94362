// sigap-ro-cli: the program's jobs without a display.
#include "cli/clipdf.h"
#include "cli/command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    for (const auto &c : list)
        out << "  " << c.name.leftJustified(12) << c.summary << "\n";
    out << "\nUse \"sigap-ro-cli <comando> --help\" para ver as opções de um comando.\n";
}

// The graphical application object complains about a missing runtime folder on machines
// without a desktop session; the PDF does not need one.
static void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    QTextStream(stderr) << message << "\n";
    if (type == QtFatalMsg)
        std::abort();
}

int main(int argc, char **argv)
{
    // Reports are drawn only for a PDF; then fonts and painting need a graphical application,
    // on the offscreen platform unless another one is chosen.
    bool pdf = false;
    for (int i = 1; i < argc; ++i)
        pdf = pdf || sigap::cli::wantsPdf({QString::fromLocal8Bit(argv[i])});
    if (pdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (pdf)
        qInstallMessageHandler(quietMessages);
    std::unique_ptr<QCoreApplication> app(pdf ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QStringList args = app->arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 3 : 0;
    }
    const QString name = args.takeFirst();
    for (const auto &c : sigap::cli::commands())
        if (c.name == name)
            return c.run(args);
    err << "Comando desconhecido: " << name << "\n";
    usage(err);
    return 3;
}
