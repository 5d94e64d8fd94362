/*
 * Tests that Money holds amounts as integers scaled by ten thousand ("12" gives raw 120000), reads
 * database texts with a decimal comma, spaces or exponents, and rounds half away from zero at the
 * fourth decimal. Texts it cannot read give raw 0 with ok false. It formats both as Brazilian
 * two-decimal text and as plain four-decimal text.
 */
#include "base/money.h"

#include <gtest/gtest.h>

namespace sigap {
namespace {

TEST(Money, ReadsDatabaseNumberTextsRoundingHalfAwayFromZeroAtFourDecimals)
{
    struct Case
    {
        const char *text;
        qint64 raw;
    };
    // "0.00005" is exactly half of the fourth decimal, so it rounds away from zero to raw 1.
    // "1.5e-04" is 1.5 fourth-decimal units and rounds to 2.
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"12", 120000},
        {"1234.5", 12345000},
        {"-1500", -15000000},
        {"0.30000000000000004", 3000},   // 0.1 + 0.2 as a double sum
        {"0.7999999999999999", 8000},
        {"1234.50", 12345000},           // NUMERIC text
        {"1234,56", 12345600},           // decimal comma
        {"0.00005", 1},                  // half goes away from zero
        {"-0.00005", -1},
        {"0.000049", 0},
        {"1e-05", 0},                    // exponent forms of the shortest double text
        {"1.5e-04", 2},
        {"-2.5E+3", -25000000},
        {"  7.25  ", 72500},
        {"99999999999.9999", 999999999999999},
    };
    for (const Case &c : cases) {
        bool ok = false;
        EXPECT_EQ(Money::fromText(QString::fromLatin1(c.text), &ok).raw(), c.raw) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
    // "1e999" and the 21-digit text would not fit the raw integer, so they are refused rather than
    // clamped.
    for (const char *bad : {"abc", "1.2.3", "-", "1e", "12x", "1e999", "123456789012345678901"}) {
        bool ok = true;
        EXPECT_EQ(Money::fromText(QString::fromLatin1(bad), &ok).raw(), 0) << bad;
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(Money, SumsOfCentsAreExact)
{
    const Money a = Money::fromDouble(0.1);
    const Money b = Money::fromDouble(0.2);
    EXPECT_EQ(a + b, Money::fromText(QStringLiteral("0.3")));
    EXPECT_TRUE((a + b - Money::fromDouble(0.3)).isZero());
    // The double sum 0.30000000000000004 rounds to raw 3000, so later additions in integers stay
    // exact.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Money::fromDouble(0.00005).raw(), 1);
    EXPECT_EQ((Money::fromText(QStringLiteral("-1500")) + Money::fromText(QStringLiteral("0.01"))).toString(),
              QStringLiteral("-1499.9900"));
}

TEST(Money, FormatsForPeopleAndForStatements)
{
    struct Case
    {
        const char *text;
        const char *brazilian;
        const char *plain;
    };
    // The Brazilian form rounds to cents: "999.995" carries into a new thousands group,
    // "1.000,00".
    const Case cases[] = {
        {"0", "0,00", "0.0000"},
        {"1234567.891", "1.234.567,89", "1234567.8910"},
        {"-1500", "-1.500,00", "-1500.0000"},
        {"0.005", "0,01", "0.0050"},
        {"-0.004", "0,00", "-0.0040"}, // rounds to zero: no minus sign
        {"-0.05", "-0,05", "-0.0500"},
        {"999.995", "1.000,00", "999.9950"},
    };
    for (const Case &c : cases) {
        const Money m = Money::fromText(QString::fromLatin1(c.text));
        EXPECT_EQ(m.toBrazilian(), QString::fromLatin1(c.brazilian)) << c.text;
        EXPECT_EQ(m.toString(), QString::fromLatin1(c.plain)) << c.text;
    }
}

} // namespace
} // namespace sigap
