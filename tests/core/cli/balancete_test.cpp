// The "balancete" command of the headless program, run as a separate process.
#include "support/cliprocess.h"
#include "support/testinstallation.h"

#include <gtest/gtest.h>

namespace sigap {
namespace {

using test::TempInstallation;

using Result = test::CliResult;

// Two entities share court code 100. Account 111110100000000 has 100000000000000 as its N1. Every
// posting goes to that child account: UG 1 has a debit of 1234.56 in 2008 and a credit of 0.1 in
// January 2009, and UG 2 has a debit of 0.2 in January 2009.
class BalanceteCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("CODAUDESP"), 100}});
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}, {QStringLiteral("CODAUDESP"), 100}});
        account(QStringLiteral("100000000000000"), QStringLiteral("100000000000000"));
        account(QStringLiteral("111110100000000"), QStringLiteral("100000000000000"));
        post(1, QDate(2008, 12, 31), "1234.56", "0");
        post(1, QDate(2009, 1, 20), "0", "0.1");
        post(2, QDate(2009, 1, 20), "0.2", "0");
    }

    // n1 is a QVariant so that a test can store a null parent, which is how the chart is made out
    // of date below.
    void account(const QString &balco, const QVariant &n1)
    {
        inst.insert(QStringLiteral("CONPLA_TCE"), {{QStringLiteral("BALCO"), balco}, {QStringLiteral("N1"), n1}});
    }

    // Each call takes the next sequence number, starting at 1. Amounts are passed as text.
    void post(int ug, const QDate &date, const char *debit, const char *credit)
    {
        inst.insert(QStringLiteral("CONDIA_TCE"), {{QStringLiteral("SEQUENCIA"), ++m_seq},
                                                   {QStringLiteral("UG"), ug},
                                                   {QStringLiteral("DATAE"), date},
                                                   {QStringLiteral("BALCO"), QStringLiteral("111110100000000")},
                                                   {QStringLiteral("DEBIT"), QString::fromLatin1(debit)},
                                                   {QStringLiteral("CREDI"), QString::fromLatin1(credit)},
                                                   {QStringLiteral("IE"), 0}});
    }

    // The embedded engine opens a database for one process at a time: the fixture's own
    // connection is closed before the command runs.
    Result cli(const QStringList &args)
    {
        inst.attachment().close();
        // Unlike the other fixture, this one appends no --ini, so each case chooses whether to
        // pass it.
        return test::runCli(QStringList{QStringLiteral("balancete")} + args);
    }

    TempInstallation inst;

private:
    int m_seq = 0;
};

// For period 1, entity 1 starts from the 2008 debit of 1.234,56 and has a credit of 0,10, giving
// 1.234,46. Kind 2 also adds UG 2's debit of 0,20: 1.234,56 + 0,20 − 0,10 = 1.234,66. Entity 2
// alone starts at 0,00 and ends at 0,20. The parent account repeats its child's figures.
TEST_F(BalanceteCliTest, ComputesAndPrintsTheStoredRowsInBrazilianFormat)
{
    struct Case
    {
        QStringList args;
        QStringList lines; // expected row lines, blanks collapsed
        const char *note = ""; // expected on stderr
    };
    const QList<Case> cases = {
        {{QStringLiteral("--periodo"), QStringLiteral("1"), QStringLiteral("--tipo"), QStringLiteral("0"),
          QStringLiteral("--entidade"), QStringLiteral("1")},
         {QStringLiteral("1 1 100000000000000 1.234,56 0,00 0,10 1.234,46"),
          QStringLiteral("1 1 111110100000000 1.234,56 0,00 0,10 1.234,46")}},
        {{QStringLiteral("--periodo"), QStringLiteral("1"), QStringLiteral("--tipo"), QStringLiteral("2")},
         {QStringLiteral("1 0 100000000000000 1.234,56 0,20 0,10 1.234,66"),
          QStringLiteral("1 0 111110100000000 1.234,56 0,20 0,10 1.234,66")}},
        // Outside the state "SP" the window never offers the same-code scope: no effect.
        {{QStringLiteral("--periodo"), QStringLiteral("1"), QStringLiteral("--tipo"), QStringLiteral("0"),
          QStringLiteral("--entidade"), QStringLiteral("2"), QStringLiteral("--mesmo-codigo")},
         {QStringLiteral("1 2 100000000000000 0,00 0,20 0,00 0,20"),
          QStringLiteral("1 2 111110100000000 0,00 0,20 0,00 0,20")},
         "--mesmo-codigo sem efeito"},
    };
    for (const Case &c : cases) {
        const Result r = cli(c.args + QStringList{QStringLiteral("--ini"), inst.iniPath()});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QStringList rows;
        // Data rows are lines that start with blanks and whose first visible character is a digit.
        // simplified collapses the column padding into single spaces.
        for (const QString &line : r.out.split(QLatin1Char('\n')))
            if (!line.isEmpty() && line.at(0).isSpace() && line.trimmed().at(0).isDigit())
                rows << line.simplified();
        EXPECT_EQ(rows, c.lines) << r.out.toStdString();
        // An empty note means stderr must stay empty.
        if (*c.note)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.note))) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

// --mesmo-codigo widens the isolated trial balance only where the window can ask for it (state
// "SP", ADP_TIPOBALANC "G"); with another ADP_TIPOBALANC it has no effect there either.
TEST_F(BalanceteCliTest, SameCodeScopeOnlyWhereTheWindowOffersIt)
{
    // With state SP, CADCLI entity 1 and ADP_TIPOBALANC "G", asking for entity 2 with
    // --mesmo-codigo also brings in entity 1's rows, because both carry code 100. With "I" only
    // entity 2's rows come back, and stderr says the option had no effect.
    struct Case
    {
        const char *adpTipoBalanc;
        QStringList lines;
        bool note;
    };
    const QList<Case> cases = {
        {"G",
         {QStringLiteral("1 1 100000000000000 1.234,56 0,00 0,10 1.234,46"),
          QStringLiteral("1 1 111110100000000 1.234,56 0,00 0,10 1.234,46"),
          QStringLiteral("1 2 100000000000000 0,00 0,20 0,00 0,20"),
          QStringLiteral("1 2 111110100000000 0,00 0,20 0,00 0,20")},
         false},
        {"I",
         {QStringLiteral("1 2 100000000000000 0,00 0,20 0,00 0,20"),
          QStringLiteral("1 2 111110100000000 0,00 0,20 0,00 0,20")},
         true},
    };
    for (const Case &c : cases) {
        inst.exec(QStringLiteral("UPDATE CADCLI SET EST='SP', EMPRESA=1, ADP_TIPOBALANC=:T"),
                  {{QStringLiteral("T"), QString::fromLatin1(c.adpTipoBalanc)}});
        const Result r = cli({QStringLiteral("--periodo"), QStringLiteral("1"), QStringLiteral("--tipo"), QStringLiteral("0"),
                              QStringLiteral("--entidade"), QStringLiteral("2"), QStringLiteral("--mesmo-codigo"),
                              QStringLiteral("--ini"), inst.iniPath()});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QStringList rows;
        for (const QString &line : r.out.split(QLatin1Char('\n')))
            if (!line.isEmpty() && line.at(0).isSpace() && line.trimmed().at(0).isDigit())
                rows << line.simplified();
        EXPECT_EQ(rows, c.lines) << c.adpTipoBalanc << "\n" << r.out.toStdString();
        EXPECT_EQ(r.err.contains(QStringLiteral("--mesmo-codigo sem efeito")), c.note) << r.err.toStdString();
    }

    // Where the scope exists, an entity without a court code refuses it.
    inst.exec(QStringLiteral("UPDATE CADCLI SET ADP_TIPOBALANC='G'"));
    // Entity 3 gets no CODAUDESP, so the same-code scope is refused with exit 2.
    inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 3}});
    const Result r = cli({QStringLiteral("--periodo"), QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("0"),
                          QStringLiteral("--entidade"), QStringLiteral("3"), QStringLiteral("--mesmo-codigo"),
                          QStringLiteral("--ini"), inst.iniPath()});
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("A entidade 3 não tem código Audesp."))) << r.err.toStdString();
}

TEST_F(BalanceteCliTest, ExitStatusTellsCancelledFromFailed)
{
    // The null N1 marks the chart as out of date, which cancels the computation with exit 2.
    account(QStringLiteral("311100000000000"), QVariant()); // chart out of date
    const QStringList ini{QStringLiteral("--ini"), inst.iniPath()};
    struct Case
    {
        QStringList args;
        int exitCode;
        const char *stderrHas;
    };
    const QList<Case> cases = {
        {{QStringLiteral("--periodo"), QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("1")}, 2,
         "Calculo cancelado! Plano de contas desatualizado!: É necessário atualizar o plano de contas!"},
        {{QStringLiteral("--periodo"), QStringLiteral("15"), QStringLiteral("--tipo"), QStringLiteral("1")}, 2,
         "--periodo deve ser um número de 0 a 14"},
        {{QStringLiteral("--periodo"), QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("0")}, 2,
         "Especifique a Entidade Contabil!"},
        {{QStringLiteral("--periodo"), QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("0"),
          QStringLiteral("--entidade"), QStringLiteral("1 OR 1=1")}, 2, "--entidade deve ser o código numérico"},
        {{QStringLiteral("--periodo"), QStringLiteral("3"), QStringLiteral("--tipo"), QStringLiteral("1"),
          QStringLiteral("--ini"), inst.root() + QStringLiteral("/nada/Zelt.ini")}, 3,
         "Arquivo de configuração não encontrado"},
    };
    for (const Case &c : cases) {
        QStringList args = c.args;
        // The missing-file case brings its own --ini; only the other cases get the installation's
        // one.
        if (!args.contains(QStringLiteral("--ini")))
            args += ini;
        const Result r = cli(args);
        EXPECT_EQ(r.status, c.exitCode) << args.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.stderrHas))) << r.err.toStdString();
    }

    // --help needs no configuration file, exits 0 and prints the usage on stdout.
    const Result help = cli({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Uso: sigap-ro-cli balancete --periodo N --tipo 0|1|2")));
}

} // namespace
} // namespace sigap
