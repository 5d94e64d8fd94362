// The "razao" command of the headless program, run as a separate process.
#include "support/cliprocess.h"
#include "support/testinstallation.h"
#include "support/uitestsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sigap {
namespace {

using test::TempInstallation;

// Seeds one account and three postings across two UGs; every test runs the CLI over this same
// data, so the expected CSV and PDF figures below all come from these rows.
class RazaoCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.insert(QStringLiteral("CONPLA_TCE"), {{QStringLiteral("BALCO"), QStringLiteral("111110100000000")},
                                                   {QStringLiteral("TIPO"), QStringLiteral("A")},
                                                   {QStringLiteral("D_C"), QStringLiteral("D")},
                                                   {QStringLiteral("TITCO"), QStringLiteral("CAIXA")}});
        // Dated before the March period the tests ask for, so it is not listed but becomes the
        // opening balance, 1.500,00 D.
        post(1, QDate(2026, 2, 27), "1500.00", "0", "SALDO ANTERIOR");
        // The semicolon and quotes in this history make the CSV wrap the field in quotes and
        // double the inner ones. Balance: 1500.00 - 2000.10 = -500.10, printed as 500,10 C.
        post(1, QDate(2026, 3, 2), "0", "2000.10", "PAGAMENTO; \"ADIANTAMENTO\"");
        // Dated 01/03, earlier than UG 1's posting, yet it comes second, because the ledger runs
        // through UG 1 before UG 2. Balance: -500.10 + 0.10 = -500.00, printed as 500,00 C.
        post(2, QDate(2026, 3, 1), "0.10", "0", "RECEITA");
    }

    // Each call takes the next SEQUENCIA, starting at 1. Amounts go in as Latin-1 text; the
    // history goes in as UTF-8 so accented or quoted text survives.
    void post(int ug, const QDate &date, const char *debit, const char *credit, const char *historico)
    {
        inst.insert(QStringLiteral("CONDIA_TCE"), {{QStringLiteral("SEQUENCIA"), ++m_seq},
                                                   {QStringLiteral("UG"), ug},
                                                   {QStringLiteral("DATAE"), date},
                                                   {QStringLiteral("BALCO"), QStringLiteral("111110100000000")},
                                                   {QStringLiteral("DEBIT"), QString::fromLatin1(debit)},
                                                   {QStringLiteral("CREDI"), QString::fromLatin1(credit)},
                                                   {QStringLiteral("DISCRI"), QString::fromUtf8(historico)}});
    }

    // The embedded engine opens a database for one process at a time.
    test::CliResult cli(const QStringList &args)
    {
        // Closing the fixture's attachment before every run lets one test start the CLI several
        // times.
        inst.attachment().close();
        // The command name and the fixture's ini path always come first; the test's own options
        // follow.
        return test::runCli(QStringList{QStringLiteral("razao"), QStringLiteral("--ini"), inst.iniPath()} + args);
    }

    // The exercício 2026 is what the PDF shows as "Exercício: 2026".
    TempInstallation inst{QStringLiteral("2026")};

private:
    int m_seq = 0;
};

// Ten columns separated by ';'. A run with no posting in range prints exactly this line.
const QString kHeader = QStringLiteral("CONTA;UG;DATA;HISTORICO;DEBITO;CREDITO;SALDO_ANTERIOR;DC_ANTERIOR;SALDO;DC\n");

TEST_F(RazaoCliTest, CsvRowsInLedgerOrderWithTheAccountWithOrWithoutDots)
{
    const QString expected = kHeader
        + QStringLiteral("111110100000000;1;02/03/2026;\"PAGAMENTO; \"\"ADIANTAMENTO\"\"\";0,00;2.000,10;1.500,00;D;500,10;C\n"
                         "111110100000000;2;01/03/2026;RECEITA;0,10;0,00;1.500,00;D;500,00;C\n");
    // The plain 15 digits and the dotted form must select the same account and give identical
    // output.
    for (const QString &conta : {QStringLiteral("111110100000000"), QStringLiteral("1.1.1.1.1.01.00.00.00.00")}) {
        const test::CliResult r = cli({QStringLiteral("--conta"), conta, QStringLiteral("--de"), QStringLiteral("01/03/2026"),
                              QStringLiteral("--ate"), QStringLiteral("31/03/2026")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(RazaoCliTest, NoPostingPrintsTheHeaderOnlyAndBadArgumentsAreRefused)
{
    // No posting on or after 01/04/2026, so the run succeeds with the header only.
    test::CliResult r = cli({QStringLiteral("--de"), QStringLiteral("01/04/2026")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, kHeader);

    struct Case
    {
        QStringList args;
        const char *message;
    };
    // Each bad option must end with status 2, name the problem on stderr and print nothing on
    // stdout.
    const QList<Case> cases = {
        {{QStringLiteral("--entidade"), QStringLiteral("1'")}, "Entidade inválida: \"1'\""},
        {{QStringLiteral("--ate"), QStringLiteral("31/13/2026")}, "Data final inválida: \"31/13/2026\""},
        {{QStringLiteral("--pagina"), QStringLiteral("zero")}, "Número da primeira página inválido"},
        {{QStringLiteral("--mes"), QStringLiteral("3")}, "Opção desconhecida: --mes"},
    };
    for (const Case &c : cases) {
        // Each case starts a new process; the earlier result in r is simply overwritten.
        r = cli(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// The PDF holds what the ledger prints: title, page numbers from the first page number, the
// opening line, the postings, the movement with its letter and the current balance.
TEST_F(RazaoCliTest, PdfReportReadsAsTheLedger)
{
    // The temporary directory removes the PDF when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("razao.pdf"));
    // --pagina 5 makes numbering start at "Página: 5" instead of 1.
    const test::CliResult r = cli({QStringLiteral("--de"), QStringLiteral("01/03/2026"), QStringLiteral("--ate"),
                          QStringLiteral("31/03/2026"), QStringLiteral("--pagina"), QStringLiteral("5"),
                          QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // A header plus two postings gives three newlines, so the CSV is still written when a PDF is
    // asked for.
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 3); // the CSV as well
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QString text = test::pdfText(pdf, true);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext failed on " << pdf.toStdString();
    // Compared without blanks: the spaced-out captions come back with varying gaps.
    QString flat = text;
    // The expected strings below lose their spaces too, so "R A Z Ã O" is matched as "RAZÃO".
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    // The movement line nets 0,10 debit against 2.000,10 credit, so it shows 2.000,00 with C, the
    // larger side.
    for (const char *expected :
         {"R A Z Ã O", "Exercício: 2026", "Página: 5", "1.1.1.1.1.01.00.00.00.00 D CAIXA",
          "S A L D O A N T E R I O R . . . . 1.500,00 D", "02/03/2026 1 PAGAMENTO; \"ADIANTAMENTO\" 0,00 2.000,10 500,10 C",
          "01/03/2026 2 RECEITA 0,10 0,00 500,00 C", "M O V I M E N T O P E R I O D O . . . 0,10 2.000,10 2.000,00 C",
          "S A L D O A T U A L . . . . . . . . . 500,00 C"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(expected).remove(QLatin1Char(' ')))) << expected << "\n"
                                                                                          << text.toStdString();
}

} // namespace
} // namespace sigap
