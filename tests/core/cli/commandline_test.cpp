// What every command of the headless program shares: the top-level refusals, the missing
// configuration file, and arguments refused before anything is written.
#include "support/cliprocess.h"
#include "support/testinstallation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sigap {
namespace {

// With no arguments, or a first word that is not a known command (an option such as --mes
// included), the program exits 2. It reports the error on stderr and writes nothing to stdout.
// --help exits 0 and prints the usage on stdout instead.
TEST(CommandLine, NoCommandOrAnUnknownOneIsRefused)
{
    const struct
    {
        QStringList args;
        int status;
        const char *err;
    } cases[] = {
        {{}, 2, "Uso: sigap-ro-cli <comando>"},
        {{QStringLiteral("gerr")}, 2, "Comando desconhecido: gerr"},
        {{QStringLiteral("--mes")}, 2, "Comando desconhecido: --mes"},
    };
    for (const auto &c : cases) {
        const test::CliResult r = test::runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    const test::CliResult help = test::runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Uso: sigap-ro-cli <comando>"))) << help.out.toStdString();
}

// The ini path lies inside the "nada" folder, which is never created. Each command must therefore
// exit 3 with exactly the same one-line message naming that path, and print nothing on stdout.
TEST(CommandLine, EveryDatabaseCommandTellsAMissingIniFileAlike)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("nada/Zelt.ini"));
    const QList<QStringList> commands = {
        {QStringLiteral("gerar"), QStringLiteral("--mes"), QStringLiteral("01"), QStringLiteral("--pasta"), dir.path()},
        {QStringLiteral("consultas"), QStringLiteral("--mes"), QStringLiteral("01")},
        {QStringLiteral("balancete"), QStringLiteral("--periodo"), QStringLiteral("1"), QStringLiteral("--tipo"),
         QStringLiteral("1")},
        {QStringLiteral("inconsistencias"), QStringLiteral("--periodo"), QStringLiteral("1"), QStringLiteral("--tipo"),
         QStringLiteral("1")},
        {QStringLiteral("restos"), QStringLiteral("--listar")},
        {QStringLiteral("titulos")},
        {QStringLiteral("razao")},
    };
    for (const QStringList &command : commands) {
        const test::CliResult r = test::runCli(command + QStringList{QStringLiteral("--ini"), ini});
        // The command name leads the failure message, so a failure shows which command of the list
        // broke.
        EXPECT_EQ(r.status, 3) << command.first().toStdString() << "\n" << r.err.toStdString();
        EXPECT_EQ(r.err, QStringLiteral("Arquivo de configuração não encontrado: %1\n").arg(ini))
            << command.first().toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << command.first().toStdString() << "\n" << r.out.toStdString();
    }
}

// Each bad kind ("9", "-1", "x") exits 2 before any of the script reaches stdout. The
// installation's connection is closed first so the process can open the database.
TEST(CommandLine, ConsultasRefusesABadTrialBalanceKindBeforeWritingTheScript)
{
    test::TempInstallation inst;
    inst.attachment().close();
    for (const char *kind : {"9", "-1", "x"}) {
        const test::CliResult r =
            test::runCli({QStringLiteral("consultas"), QStringLiteral("--mes"), QStringLiteral("01"),
                          QStringLiteral("--inconsistencias"), QLatin1String(kind), QStringLiteral("--ini"),
                          inst.iniPath()});
        EXPECT_EQ(r.status, 2) << kind;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Tipo de balancete inválido"))) << r.err.toStdString();
        // Only the first 200 characters of any stray output are shown, to keep a failure readable.
        EXPECT_TRUE(r.out.isEmpty()) << kind << "\n" << r.out.toStdString().substr(0, 200);
    }
    // The same installation gives the script with a valid kind.
    const test::CliResult ok =
        test::runCli({QStringLiteral("consultas"), QStringLiteral("--mes"), QStringLiteral("01"),
                      QStringLiteral("--inconsistencias"), QStringLiteral("1"), QStringLiteral("--ini"), inst.iniPath()});
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.contains(QStringLiteral("/* INCONSISTENCIAS TOTAIS */"))) << ok.err.toStdString();
}

} // namespace
} // namespace sigap
