#include "generation/generators/generators.h"

#include "balance/trialbalance.h"
#include "generation/run.h"
#include "sigap/valuehelpers.h"
#include "support/courtchart.h"
#include "support/generatorharness.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sigap {
namespace {

using test::RecordingMessages;
using test::TempInstallation;

const QString P1 = QStringLiteral("200000000000000");
const QString FORN = QStringLiteral("211100000000000");
const QString FORN2 = QStringLiteral("211100000000001");

// The records of a SIGAP file, each as its values in field order.
QList<QStringList> fileRecords(const QByteArray &file, const QString &name)
{
    QList<QStringList> out;
    QStringList current;
    bool inside = false;
    for (const QString &line : QString::fromUtf8(file).split(QStringLiteral("\r\n"))) {
        if (line == QStringLiteral("<Elem%1>").arg(name)) {
            inside = true;
            current.clear();
        } else if (line == QStringLiteral("</Elem%1>").arg(name)) {
            inside = false;
            out << current;
        } else if (inside) {
            const int open = int(line.indexOf(QLatin1Char('>')));
            const int close = int(line.lastIndexOf(QLatin1String("</")));
            current << line.mid(open + 1, close - open - 1);
        }
    }
    return out;
}

// Records as "value|value|..." lines in sorted order (the source has no defined order).
std::vector<std::string> sorted(const QList<QStringList> &list)
{
    std::vector<std::string> out;
    for (const QStringList &r : list)
        out.push_back(r.join(QLatin1Char('|')).toStdString());
    std::sort(out.begin(), out.end());
    return out;
}

class BalanceteFileTest : public ::testing::Test, protected test::GeneratorHarness
{
protected:
    void SetUp() override
    {
        entity(1, 100);
        account(P1, P1, "S", "", "", "PASSIVO");
        account(FORN, P1, "A", "C", "P", "FORNECEDORES");
        account(FORN2, P1, "A", "C", "", "FORNECEDORES A PAGAR"); // analytic without system
    }

    void entity(int empresa, const QVariant &codaudesp) { chart.entity(empresa, codaudesp); }

    void account(const QString &balco, const QVariant &n1, const char *tipo, const char *dc, const char *grupo,
                 const char *titco)
    {
        chart.account(balco, n1, tipo, grupo, dc, QString::fromLatin1(titco));
    }

    void post(int ug, const QDate &date, const QString &balco, const char *debit, const char *credit)
    {
        chart.post(ug, date, balco, debit, credit);
    }

    void storeRow(int mes, int ug, const QString &balco, double si, double debit, double credi)
    {
        chart.row(mes, ug, balco, si, debit, credi, si + debit - credi);
    }

    // Runs the generator for an entity and month; returns the file's bytes.
    QByteArray generate(const QString &entidade, const QString &mes)
    {
        GeneratorHarness::generate(generators::Balancete(), mes, entidade);
        return fileText(QStringLiteral("BalanceteVerificacao")).toUtf8();
    }

    test::CourtChart chart{inst};
};

// The month is recomputed for the chosen entity and only the month's period is written, with
// the month's date; balances go to the debit or credit column by nature.
TEST_F(BalanceteFileTest, WritesTheMonthsPeriodSplitByNature)
{
    post(1, QDate(2008, 12, 31), FORN, "0", "1500");   // opening balance
    post(1, QDate(2009, 3, 10), FORN, "200", "0");
    post(1, QDate(2009, 3, 12), FORN2, "0", "50");
    storeRow(2, 1, FORN, -1500, 0, 0);    // February, computed earlier: not in March's file
    storeRow(4, 1, FORN, -1300, 0, 0);    // after the month: not in the file
    entity(2, 200);
    storeRow(3, 2, FORN, -10, 0, 0);      // another entity: filtered out

    const QByteArray file = generate(QStringLiteral("01"), QStringLiteral("03"));
    EXPECT_TRUE(file.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BalanceteVerificacao>\r\n"));
    EXPECT_TRUE(file.endsWith("</BalanceteVerificacao>\r\n"));

    const QString d = QStringLiteral("2009-03-31");
    auto rec = [&](const char *conta, const char *sad, const char *sac, const char *md, const char *mc,
                   const char *sd, const char *sc, const char *titulo, const char *tipo, const char *nivel,
                   const char *sistema) {
        return QStringList{QStringLiteral("100"), d, QString::fromLatin1(conta), QStringLiteral("0000"),
                           QString::fromLatin1(sad), QString::fromLatin1(sac), QString::fromLatin1(md),
                           QString::fromLatin1(mc), QString::fromLatin1(sd), QString::fromLatin1(sc),
                           QString::fromLatin1(titulo), QString::fromLatin1(tipo), QString::fromLatin1(nivel),
                           QString::fromLatin1(sistema)};
    };
    const QList<QStringList> expected = {
        rec("21110000000000000000", "0.00", "-1500.00", "200.00", "0.00", "0.00", "-1300.00", "FORNECEDORES", "A", "04", "P"),
        rec("21110000000000100000", "0.00", "0.00", "0.00", "50.00", "0.00", "-50.00", "FORNECEDORES A PAGAR", "A", "10", ""),
        rec("20000000000000000000", "0.00", "0.00", "200.00", "50.00", "0.00", "0.00", "PASSIVO", "S", "01", ""),
    };
    const QList<QStringList> got = fileRecords(file, QStringLiteral("BalanceteVerificacao"));
    EXPECT_EQ(sorted(got), sorted(expected));

    // Only the analytic account without accounting system is logged, naming the account.
    ASSERT_EQ(run->log().size(), 1);
    const LogRecord &log = run->log().first();
    EXPECT_EQ(log.ARQUIVO, QStringLiteral("BALANCETEVERIFICACAO.XML"));
    EXPECT_EQ(log.DESCRICAO, QStringLiteral("CAMPO SISTEMA CONTABIL NÃO PODE SER VAZIO"));
    EXPECT_EQ(log.RESOLVER,
              QStringLiteral("MÓDULO DIÁRIO - RO - MENU PLANO DE CONTAS > MANUTENÇÃO (CONTA N.º 211100000000001)"));
    int position = 0;
    for (int i = 0; i < got.size(); ++i)
        if (got[i][2] == QLatin1String("21110000000000100000"))
            position = i + 1;
    EXPECT_EQ(log.LINHA, position);

    ASSERT_EQ(run->files().size(), 1);
    EXPECT_EQ(run->files().first().name, QStringLiteral("BALANCETEVERIFICACAO.XML"));
    EXPECT_EQ(run->files().first().count, 3);
    EXPECT_EQ(run->files().first().status, FileStatus::WithErrors);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Every computed period stays in the table. Generating December, then May, then December again
// gives each month's file that month's figures only, one record per entity and account, and
// the second December file equals the first.
TEST_F(BalanceteFileTest, EachMonthsFileHoldsOnlyItsOwnPeriodWhateverWasComputedBefore)
{
    post(1, QDate(2008, 12, 31), FORN, "0", "1000");   // opening balance
    post(1, QDate(2009, 5, 10), FORN, "300", "0");
    post(1, QDate(2009, 12, 10), FORN, "0", "40");
    {
        const std::unique_ptr<Database> computing = inst.database();
        TrialBalance balance(*computing, messages);
        for (int mes : {1, 3, 5, 8, 11})
            balance.CALCULA_BALANCETE(mes, TrialBalance::Isolado, QStringLiteral("01"));
    }

    struct Case
    {
        const char *mes;
        const char *movement; // FORN: opening, debit, credit, closing
    };
    const Case cases[] = {
        {"12", "2009-12-31|-700.00|0.00|40.00|-740.00"},
        {"05", "2009-05-31|-1000.00|300.00|0.00|-700.00"},
        {"12", "2009-12-31|-700.00|0.00|40.00|-740.00"},
    };
    QByteArray firstDecember;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mes);
        const QByteArray file = generate(QStringLiteral("01"), QString::fromLatin1(c.mes));
        const QList<QStringList> got = fileRecords(file, QStringLiteral("BalanceteVerificacao"));
        QStringList accounts;
        for (const QStringList &r : got) {
            accounts << r[2];
            EXPECT_EQ(r[1], QString::fromLatin1(c.movement).left(10));
            if (r[2] == QLatin1String("21110000000000000000")) {
                EXPECT_EQ(QStringList({r[1], r[5], r[6], r[7], r[9]}).join(QLatin1Char('|')),
                          QString::fromLatin1(c.movement));
            }
        }
        accounts.sort();
        // One record per account with figures (the account and its synthetic parent), each once.
        EXPECT_EQ(accounts, (QStringList{QStringLiteral("20000000000000000000"), QStringLiteral("21110000000000000000")}));
        EXPECT_EQ(run->files().first().count, 2);
        if (QLatin1String(c.mes) == QLatin1String("12")) {
            if (firstDecember.isEmpty())
                firstDecember = file;
            else
                EXPECT_EQ(file, firstDecember);
        }
    }
}

// With all entities the joint trial balance is recomputed: every entity's rows are written;
// consolidated rows (UG 0) have no entity to join and stay out. An entity without court
// code gets an empty element and one log line per record.
TEST_F(BalanceteFileTest, AllEntitiesRecomputeTheJointTrialBalance)
{
    entity(2, QVariant());
    post(1, QDate(2009, 1, 10), FORN, "0", "10");
    post(2, QDate(2009, 1, 11), FORN, "0", "20");
    storeRow(1, 0, FORN, 0, 0, 30);      // consolidated, stored from the window
    storeRow(1, 2, FORN2, 0, 0, 99);     // stale joint row: replaced by the recomputation

    const QByteArray file = generate(QStringLiteral("00"), QStringLiteral("01"));
    QList<QStringList> got = fileRecords(file, QStringLiteral("BalanceteVerificacao"));
    QStringList summary;
    for (const QStringList &r : got)
        summary << r[0] + QLatin1Char('/') + r[2] + QLatin1Char('/') + r[9];
    summary.sort();
    EXPECT_EQ(summary, (QStringList{QStringLiteral("/20000000000000000000/0.00"),
                                    QStringLiteral("/21110000000000000000/-20.00"),
                                    QStringLiteral("100/20000000000000000000/0.00"),
                                    QStringLiteral("100/21110000000000000000/-10.00")}));
    int missing = 0;
    for (const LogRecord &l : run->log()) {
        if (l.DESCRICAO == QStringLiteral("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO")) {
            ++missing;
            EXPECT_EQ(l.RESOLVER, QStringLiteral("MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE"));
            EXPECT_TRUE(got[l.LINHA - 1][0].isEmpty());
        }
    }
    EXPECT_EQ(missing, 2);
}

// The computation's own messages reach the user during the run, and the file is built from
// whatever the table holds.
TEST_F(BalanceteFileTest, ComputationMessagesAppearAndTheFileShowsTheTable)
{
    account(QStringLiteral("311100000000000"), QVariant(), "A", "D", "O", "DESPESA");
    post(1, QDate(2009, 5, 10), FORN, "0", "10");
    storeRow(5, 1, FORN, -7, 0, 0);

    const QByteArray file = generate(QStringLiteral("01"), QStringLiteral("05"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Calculo cancelado! Plano de contas desatualizado!"));
    const QList<QStringList> got = fileRecords(file, QStringLiteral("BalanceteVerificacao"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0][5], QStringLiteral("-7.00"));
    EXPECT_EQ(got[0][1], QStringLiteral("2009-05-31"));
}

} // namespace
} // namespace sigap
