// sigap-ro-cli: the program's jobs without a display.
#include "cli/command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <cstdio>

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

int main(int argc, char **argv)
{
    // Printing a report to PDF needs fonts, hence a GUI application; without a display it
    // uses the offscreen platform. Every other command stays a plain console program.
    bool needsFonts = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--pdf") == 0 || qstrncmp(argv[i], "--pdf=", 6) == 0)
            needsFonts = true;
    if (needsFonts && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application(needsFonts ? new QGuiApplication(argc, argv)
                                                             : new QCoreApplication(argc, argv));
    QCoreApplication &app = *application;
    QStringList args = app.arguments().mid(1);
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
