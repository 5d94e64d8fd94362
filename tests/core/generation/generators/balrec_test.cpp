/*
 * Checks the revenue trial balance generator in a 2008 exercise. The fixture seeds two entities,
 * the names of a chain of revenue accounts, five budget lines and six receipts. The single test
 * generates February for all entities and then January for entity 1. Each record comes back as a
 * pipe-joined line holding, in order: the entity court code, the month-end date, a 20-digit
 * account code, a fixed 0000, the summed forecast, the receipts summed up to the month's end, the
 * resource, the unaccented name, S or A, and the level. Every ancestor level of a line's account
 * gets its own record per entity and resource.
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

// A leap exercise: February ends on the 29th.
class BalRecFileTest : public ::testing::Test, protected test::GeneratorHarness
{
protected:
    // Passing 2008 to the harness sets the year of every generated date, so February's file is
    // dated 2008-02-29.
    BalRecFileTest() : GeneratorHarness(QStringLiteral("2008")) {}

    void SetUp() override
    {
        // Entity 1's CODAUDESP 100 becomes the first field of each of its records.
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1}, {QStringLiteral("CODAUDESP"), 100}});
        // Entity 2's records are written with 0 in the court-code field, and nothing is logged for
        // them.
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2}}); // no court code
        const QList<std::pair<const char *, const char *>> names = {
            {"1000.00.00.00", "RECEITAS CORRENTES"},
            {"1100.00.00.00", "RECEITA TRIBUTÁRIA"},
            {"1110.00.00.00", "IMPOSTOS"},
            {"1112.00.00.00", "IMPOSTOS SOBRE O PATRIMÔNIO"},
            {"1112.02.00.00", "IPTU"},
            {"1700.00.00.00", "TRANSFERÊNCIAS CORRENTES"},
            {"1720.00.00.00", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
            {"1721.00.00.00", "TRANSFERÊNCIAS DA UNIÃO"},
            {"1721.01.00.00", "PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
            {"1721.01.02.00", "COTA-PARTE DO FPM"},
            {"1721.01.02.03", "COTA MENSAL"},
        };
        // RECTAB supplies each level's name; the file drops the accents, so RECEITA TRIBUTÁRIA is
        // written as RECEITA TRIBUTARIA.
        for (const auto &n : names)
            inst.insert(QStringLiteral("RECTAB"), {{QStringLiteral("CODRE"), QString::fromLatin1(n.first)},
                                                   {QStringLiteral("NOMRE"), QString::fromUtf8(n.second)}});
        // Two lines of the same account, entity and resource; one of another resource; one of
        // entity 2 at seven distinct levels; an extra-budgetary line that is no revenue line.
        line(1, 1, "1112.02.00.00", "001", "1000");
        // FICHA 1 and FICHA 2 share account, entity and resource 001, so their forecasts merge:
        // 1000 + 500 gives 1500.00 on each level.
        line(2, 1, "1112.02.00.00", "001", "500");
        line(3, 1, "1112.02.00.00", "002", "10");
        // This single account expands to seven records for entity 2, levels 01 to 07, typed S up
        // to level 04 and A from 05.
        line(4, 2, "1721.01.02.03", "003", "20.5");
        // The extra-budgetary line adds nothing: its 777 forecast and its 40 receipt show up in no
        // total.
        line(5, 1, "1112.02.00.00", "001", "777", "S");
        // Resource 001's receipts are cumulative: 100.50 + 0.25 + FICHA 2's January 50 gives
        // 150.75, while the 999 of 1 March is left out.
        receipt(1, QDate(2008, 2, 10), "100.50");
        receipt(1, QDate(2008, 2, 29), "0.25");  // last day of a leap February
        receipt(1, QDate(2008, 3, 1), "999");    // after the month
        receipt(2, QDate(2008, 1, 5), "50");
        // A negative receipt alone on its line is written as 3.25, without the sign.
        receipt(4, QDate(2008, 2, 1), "-3.25");  // refunds beyond collections
        receipt(5, QDate(2008, 2, 1), "40");
    }

    void line(int ficha, int empresa, const char *codre, const char *vingrupo, const char *previ,
              const char *extra = "N")
    {
        inst.insert(QStringLiteral("RECDIS"), {{QStringLiteral("FICHA"), ficha},
                                               {QStringLiteral("EMPRESA"), empresa},
                                               {QStringLiteral("CODRE"), QString::fromLatin1(codre)},
                                               {QStringLiteral("EXTRA"), QString::fromLatin1(extra)},
                                               {QStringLiteral("VINGRUPO"), QString::fromLatin1(vingrupo)},
                                               {QStringLiteral("PREVI"), QString::fromLatin1(previ)},
                                               {QStringLiteral("REEST"), QStringLiteral("0")}});
    }

    void receipt(int ficha, const QDate &date, const char *value)
    {
        // NLANC counts up from 1 within each fixture, so every receipt gets its own number; the
        // one date fills both DTLAN and DTREC.
        inst.insert(QStringLiteral("RECEIT"), {{QStringLiteral("NLANC"), ++m_nlanc},
                                               {QStringLiteral("FICHA"), ficha},
                                               {QStringLiteral("DTLAN"), date},
                                               {QStringLiteral("DTREC"), date},
                                               {QStringLiteral("VAREC"), QString::fromLatin1(value)}});
    }

    // Generates for the given month and entity and returns the BalanceteReceita records as
    // pipe-joined lines.
    std::vector<std::string> generate(const QString &entidade, const QString &mes)
    {
        GeneratorHarness::generate(generators::BalRec(), mes, entidade);
        return recordLines(QStringLiteral("BalanceteReceita"));
    }


private:
    int m_nlanc = 0;
};

TEST_F(BalRecFileTest, EveryLevelPerEntityAccountAndResourceUpToTheLastDayOfTheMonth)
{
    const std::vector<std::string> got = generate(QStringLiteral("00"), QStringLiteral("02"));
    // Ordered by account code; records of one account come in no defined order.
    std::vector<std::string> accounts;
    // The account code is the 20 characters that follow the second pipe.
    for (const std::string &r : got)
        accounts.push_back(r.substr(r.find('|', r.find('|') + 1) + 1, 20));
    EXPECT_TRUE(std::is_sorted(accounts.begin(), accounts.end()));

    std::vector<std::string> sortedGot = got;
    std::sort(sortedGot.begin(), sortedGot.end());
    std::vector<std::string> expected = {
        "100|2008-02-29|10000000000000000000|0000|1500.00|150.75|001|RECEITAS CORRENTES|S|01",
        "100|2008-02-29|10000000000000000000|0000|10.00|0.00|002|RECEITAS CORRENTES|S|01",
        "0|2008-02-29|10000000000000000000|0000|20.50|3.25|003|RECEITAS CORRENTES|S|01",
        "100|2008-02-29|11000000000000000000|0000|1500.00|150.75|001|RECEITA TRIBUTARIA|S|02",
        "100|2008-02-29|11000000000000000000|0000|10.00|0.00|002|RECEITA TRIBUTARIA|S|02",
        "100|2008-02-29|11100000000000000000|0000|1500.00|150.75|001|IMPOSTOS|S|03",
        "100|2008-02-29|11100000000000000000|0000|10.00|0.00|002|IMPOSTOS|S|03",
        "100|2008-02-29|11120000000000000000|0000|1500.00|150.75|001|IMPOSTOS SOBRE O PATRIMONIO|S|04",
        "100|2008-02-29|11120000000000000000|0000|10.00|0.00|002|IMPOSTOS SOBRE O PATRIMONIO|S|04",
        "100|2008-02-29|11120200000000000000|0000|1500.00|150.75|001|IPTU|A|05",
        "100|2008-02-29|11120200000000000000|0000|10.00|0.00|002|IPTU|A|05",
        "0|2008-02-29|17000000000000000000|0000|20.50|3.25|003|TRANSFERENCIAS CORRENTES|S|02",
        "0|2008-02-29|17200000000000000000|0000|20.50|3.25|003|TRANSFERENCIAS INTERGOVERNAMENTAIS|S|03",
        "0|2008-02-29|17210000000000000000|0000|20.50|3.25|003|TRANSFERENCIAS DA UNIAO|S|04",
        "0|2008-02-29|17210100000000000000|0000|20.50|3.25|003|PARTICIPACAO NA RECEITA DA UNIAO|A|05",
        "0|2008-02-29|17210102000000000000|0000|20.50|3.25|003|COTA-PARTE DO FPM|A|06",
        "0|2008-02-29|17210102030000000000|0000|20.50|3.25|003|COTA MENSAL|A|07",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedGot, expected);
    EXPECT_TRUE(run->log().isEmpty());
    ASSERT_EQ(run->files().size(), 1);
    EXPECT_EQ(run->files().first().name, QStringLiteral("BALANCETERECEITA.XML"));
    // 17 records: 5 levels times 2 resources for entity 1, plus 7 levels for entity 2.
    EXPECT_EQ(run->files().first().count, 17);

    // A chosen entity keeps its own records only; January ends on the 31st.
    const std::vector<std::string> january = generate(QStringLiteral("01"), QStringLiteral("01"));
    // January keeps entity 1's ten records, five levels for each of its two resources.
    EXPECT_EQ(january.size(), 10u);
    for (const std::string &r : january)
        EXPECT_EQ(r.substr(0, 15), "100|2008-01-31|");
    // By the end of January, IPTU's resource 001 has collected only FICHA 2's 50.00.
    EXPECT_NE(std::find(january.begin(), january.end(),
                        "100|2008-01-31|11120200000000000000|0000|1500.00|50.00|001|IPTU|A|05"),
              january.end());
}

} // namespace
} // namespace sigap
