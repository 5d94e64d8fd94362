/*
 * Tests the Extra generator, which writes ReceitaDespesaExtraOrcamentaria records. SetUp builds
 * extra-budgetary expense lines whose court account (BALCO_TCE) is X and revenue lines on Y. It
 * adds commitments and receipts that tie CONDIA_TCE postings to those lines, and spreads the
 * postings over dates, accounts, IE values and EXTRA flags. generate runs the generator for an
 * entity and a month and returns each record as a pipe-separated line. The expectations read these
 * as entity code, month end, account padded to 20 digits, "0000", signed net value, D or R side,
 * and classification.
 */
#include "generation/generators/generators.h"

#include "generation/run.h"
#include "sigap/valuehelpers.h"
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

const QString X = QStringLiteral("218810100000000");    // extra-budgetary liability
const QString Y = QStringLiteral("218820100000000");    // extra-budgetary receipts
// Third court account registered in CONPLA_TCE; its postings come out as a separate D row
// classified 07.
const QString C2952 = QStringLiteral("295200000000000");

// Inherits the harness as a protected base, so inst, run and the harness's generate are used
// directly rather than through an h member as in the other fixtures.
class ExtraFileTest : public ::testing::Test, protected test::GeneratorHarness
{
protected:
    void SetUp() override
    {
        // Entity 1's CODAUDESP 100 is the first field of its rows; entity 2 has none, so its row
        // starts with "|" and produces the one log line.
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("CODAUDESP"), 100}});
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}}); // no court code
        // Each court account is registered with N1 equal to itself.
        for (const QString &balco : {X, Y, C2952})
            inst.insert(QStringLiteral("CONPLA_TCE"), {{QStringLiteral("BALCO"), balco}, {QStringLiteral("N1"), balco}});

        // Extra-budgetary expense lines on court account X: two remaining-payables lines
        // (own accounts 3211/3212) and another line.
        expenseLine(1, "321100000000001");
        expenseLine(2, "211100000000001");
        expenseLine(3, "321200000000002");
        commitment(11, 1);
        commitment(12, 2);
        commitment(13, 3);
        commitment(14, 2);
        // Extra-budgetary revenue lines on Y, one per entity.
        revenueLine(21, 1);
        revenueLine(22, 2);
        inst.insert(QStringLiteral("RECEIT"), {{QStringLiteral("NLANC"), 31}, {QStringLiteral("FICHA"), 21}});
        inst.insert(QStringLiteral("RECEIT"), {{QStringLiteral("NLANC"), 32}, {QStringLiteral("FICHA"), 22}});

        const QDate feb(2009, 2, 10);
        const QDate mar(2009, 3, 20);
        // Credit minus debit, so 150 - 50 = 100 comes out as a positive 100.00.
        expense(11, X, feb, "50", "150");       // 01: net 100
        expense(13, X, mar, "0", "100");        // 01 of another line: net 100 as well
        expense(12, X, QDate(2009, 1, 5), "0", "30");
        expense(12, X, feb, "45", "0");         // 07: net -15
        expense(12, X, mar, "1000", "0", 33);   // closing postings never count
        expense(12, X, mar, "0", "2000", 34);
        expense(12, X, QDate(2009, 4, 1), "0", "500");  // after the month
        expense(12, X, QDate(2008, 3, 1), "0", "600");  // another year
        expense(14, C2952, feb, "0", "7");      // 2952 whatever the line's court account
        expense(14, Y, feb, "0", "9");          // not the line's court account
        expense(12, X, feb, "0", "8", 0, "N");  // not an extra-budgetary posting
        // Nets to zero yet still produces a row, "0.00|R|07".
        receipt(31, Y, feb, "80", "80");        // net zero
        receipt(31, X, feb, "0", "5");          // not the line's court account
        // Entity 2's only movement, so it becomes the row with the empty entity field.
        receipt(32, Y, mar, "0", "12.34");
    }

    // Every expense line belongs to entity 1, is flagged extra-budgetary and points at court
    // account X, whatever its own account BALCO is.
    void expenseLine(int ficha, const char *ownAccount)
    {
        inst.insert(QStringLiteral("DESDIS"), {{QStringLiteral("FICHA"), ficha},
                                               {QStringLiteral("EMPRESA"), 1},
                                               {QStringLiteral("EXTRA"), QStringLiteral("S")},
                                               {QStringLiteral("BALCO"), QString::fromLatin1(ownAccount)},
                                               {QStringLiteral("BALCO_TCE"), X}});
    }

    void commitment(int pkemp, int ficha)
    {
        inst.insert(QStringLiteral("DESPES"), {{QStringLiteral("PKEMP"), pkemp}, {QStringLiteral("FICHA"), ficha}});
    }

    void revenueLine(int ficha, int empresa)
    {
        inst.insert(QStringLiteral("RECDIS"), {{QStringLiteral("FICHA"), ficha},
                                               {QStringLiteral("EMPRESA"), empresa},
                                               {QStringLiteral("EXTRA"), QStringLiteral("S")},
                                               {QStringLiteral("BALCO_TCE"), Y}});
    }

    // Writes one CONDIA_TCE row. link carries either PKEMP or RECEIT, which ties the posting to a
    // commitment or a receipt. SEQUENCIA starts at 1 and grows by one per posting, so every row
    // gets a distinct number. Debit and credit are passed as decimal text.
    void posting(const QVariantMap &link, const QString &balco, const QDate &date, const char *debit,
                 const char *credit, int ie, const char *extra)
    {
        QVariantMap values = link;
        values.insert(QStringLiteral("SEQUENCIA"), ++m_seq);
        values.insert(QStringLiteral("UG"), 1);
        values.insert(QStringLiteral("BALCO"), balco);
        values.insert(QStringLiteral("DATAE"), date);
        values.insert(QStringLiteral("DEBIT"), QString::fromLatin1(debit));
        values.insert(QStringLiteral("CREDI"), QString::fromLatin1(credit));
        values.insert(QStringLiteral("IE"), ie);
        values.insert(QStringLiteral("EXTRA"), QString::fromLatin1(extra));
        inst.insert(QStringLiteral("CONDIA_TCE"), values);
    }

    // The defaults ie 0 and extra "S" give a posting that counts; the test passes other values
    // only to show exclusions.
    void expense(int pkemp, const QString &balco, const QDate &date, const char *debit, const char *credit,
                 int ie = 0, const char *extra = "S")
    {
        posting({{QStringLiteral("PKEMP"), pkemp}}, balco, date, debit, credit, ie, extra);
    }

    void receipt(int nlanc, const QString &balco, const QDate &date, const char *debit, const char *credit)
    {
        posting({{QStringLiteral("RECEIT"), nlanc}}, balco, date, debit, credit, 0, "S");
    }

    // Entity "00" yields rows for both entities and "01" only entity 1's rows, as the two calls in
    // the test show.
    std::vector<std::string> generate(const QString &entidade, const QString &mes)
    {
        GeneratorHarness::generate(generators::Extra(), mes, entidade);
        return recordLines(QStringLiteral("ReceitaDespesaExtraOrcamentaria"));
    }


private:
    // Each test gets a new fixture, so the sequence restarts at 0.
    int m_seq = 0;
};

// Net movements from January to the month, credit-positive and signed; remaining payables
// classified 01, everything else 07; two lines with the same net movement both reach the
// file; closing postings never count.
TEST_F(ExtraFileTest, NetMovementPerAccountSideAndClassification)
{
    // Six rows are expected: five for entity 1 and one for entity 2.
    const std::vector<std::string> got = generate(QStringLiteral("00"), QStringLiteral("03"));
    std::vector<std::string> sortedGot = got;
    // Both sides are sorted because the test does not fix the file's row order.
    std::sort(sortedGot.begin(), sortedGot.end());
    std::vector<std::string> expected = {
        "100|2009-03-31|21881010000000000000|0000|100.00|D|01",
        "100|2009-03-31|21881010000000000000|0000|100.00|D|01",
        "100|2009-03-31|21881010000000000000|0000|-15.00|D|07",
        "100|2009-03-31|29520000000000000000|0000|7.00|D|07",
        "100|2009-03-31|21882010000000000000|0000|0.00|R|07",
        "|2009-03-31|21882010000000000000|0000|12.34|R|07",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedGot, expected);

    // The entity without court code: empty element and one log line for its record.
    ASSERT_EQ(run->log().size(), 1);
    const LogRecord &log = run->log().first();
    EXPECT_EQ(log.ARQUIVO, QStringLiteral("RECEITADESPESAEXTRAORCAMENTARIA.XML"));
    EXPECT_EQ(log.DESCRICAO, QStringLiteral("CAMPO CODIGO DA ENTIDADE NÃO PODE SER VAZIO"));
    EXPECT_EQ(log.RESOLVER, QStringLiteral("MÓDULO TCE-RO - PARÂMETROS DA ENTIDADE"));
    // LINHA is a 1-based index into got, and it must point at the row whose entity field is empty.
    ASSERT_GE(log.LINHA, 1);
    ASSERT_LE(log.LINHA, int(got.size()));
    EXPECT_EQ(got[size_t(log.LINHA - 1)].substr(0, 1), "|");

    ASSERT_EQ(run->files().size(), 1);
    EXPECT_EQ(run->files().first().name, QStringLiteral("RECEITADESPESAEXTRAORCAMENTARIA.XML"));
    // The count equals the six rows, duplicates included.
    EXPECT_EQ(run->files().first().count, 6);

    // January alone, for entity 1: only the other line's first posting.
    EXPECT_EQ(generate(QStringLiteral("01"), QStringLiteral("01")),
              std::vector<std::string>{"100|2009-01-31|21881010000000000000|0000|30.00|D|07"});
}

} // namespace
} // namespace sigap
