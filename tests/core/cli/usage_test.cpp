// The program without a command, or with one it does not know, is refused as every command
// refuses a bad argument (exit 2, the usage on stderr); --help answers on stdout with 0.
#include "support/cliprocess.h"

#include <gtest/gtest.h>

using sigap::test::CliResult;
using sigap::test::runCli;

TEST(CliUsage, NoCommandOrAnUnknownOneIsRefused)
{
    const struct
    {
        QStringList args;
        int status;
        const char *onStderr, *onStdout;
    } cases[] = {
        {{}, 2, "Uso: sigap-ro-cli <comando>", ""},
        {{QStringLiteral("gera")}, 2, "Comando desconhecido: gera", ""},
        {{QStringLiteral("--help")}, 0, "", "Uso: sigap-ro-cli <comando>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.onStderr))) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.onStdout))) << r.out.toStdString();
        if (c.status != 0)
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}
