// The demo installation shows every feature of the trial balance window: a computed trial
// balance for each period, postings on a synthetic account and an inverted balance.
#include "config/zeltini.h"
#include "data/database.h"
#include "support/cliprocess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sigap;

namespace {

TEST(DemoTrialBalance, EveryPeriodComputedWithMistakesTheChecksFind)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/Zelt.ini");
    ASSERT_EQ(test::runCli({QStringLiteral("demo"), dir.path()}).status, 0);
    {
        Database db{ZeltIni(ini)};
        db.create();
        // Rows with UG 0 are left out, so only the units' own computed trial balances count as
        // periods.
        const auto periods = db.rows(QStringLiteral("SELECT DISTINCT MES FROM CONPLA_TCE_MES WHERE UG<>0 ORDER BY MES"));
        // Fifteen distinct periods running 0 through 14, as the first and last checks pin down;
        // one missing or extra period changes this count.
        ASSERT_EQ(periods.size(), 15);
        EXPECT_EQ(periods.first().value(QStringLiteral("MES")).toInt(), 0);
        EXPECT_EQ(periods.last().value(QStringLiteral("MES")).toInt(), 14);
        EXPECT_EQ(db.rows(QStringLiteral("SELECT TRANSP_WEB FROM CADCLI")).first().value(QStringLiteral("TRANSP_WEB")).toString(),
                  QStringLiteral("S"));
    }
    // The command is expected to exit with 1 while still printing its findings: a header line and
    // two postings, three line ends in all.
    const test::CliResult titulos = test::runCli({QStringLiteral("titulos"), QStringLiteral("--ini"), ini});
    EXPECT_EQ(titulos.status, 1);
    EXPECT_EQ(titulos.out.count(QLatin1Char('\n')), 3) << titulos.out.toStdString(); // header and two postings

    // Period 12, type 1: the output must name the consignments account with nature C, and must not
    // print the SOMATÓRIA line, whose absence the failure message ties to the demo's trial balance
    // balancing.
    const test::CliResult checks = test::runCli({QStringLiteral("inconsistencias"), QStringLiteral("--periodo"), QStringLiteral("12"),
                               QStringLiteral("--tipo"), QStringLiteral("1"), QStringLiteral("--ini"), ini});
    EXPECT_EQ(checks.status, 1);
    EXPECT_TRUE(checks.out.contains(QStringLiteral("->CONTA \"211110200000000-CONSIGNAÇÕES BANCÁRIAS\" NATUREZA ->C")))
        << checks.out.toStdString();
    EXPECT_FALSE(checks.out.contains(QStringLiteral("SOMATÓRIA"))) << "the demo's trial balance itself balances";
}

} // namespace
