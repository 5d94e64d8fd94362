// Currency values with four decimals held as a scaled 64-bit integer, so that sums and
// differences of amounts read from the database carry no binary floating-point error.
#pragma once

#include <QString>
#include <QtGlobal>

namespace sigap {

class Money
{
public:
    static constexpr qint64 kScale = 10000; // four decimals

    constexpr Money() = default;

    static constexpr Money fromRaw(qint64 raw) { return Money(raw); }
    // Rounds half away from zero to four decimals.
    static Money fromDouble(double value);
    // Reads a decimal text as the database layer writes numbers ("1234.5", "-0.30000000000000004",
    // "12", "1e-05"); a comma is accepted as decimal separator. Rounds half away from zero to
    // four decimals. Empty text is zero. Returns zero and sets *ok false when the text is not a
    // number or does not fit.
    static Money fromText(const QString &text, bool *ok = nullptr);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(kScale); }
    // "1234.5000", "-0.0500": point, four decimals.
    QString toString() const;
    // Brazilian format with two decimals rounded half away from zero: "1.234,50", "-0,05".
    QString toBrazilian() const;

    constexpr bool isZero() const { return m_raw == 0; }
    // The value rounded half away from zero to two decimals, in cents: what is shown, and
    // what movements are compared by (balances are compared exactly, at four decimals).
    constexpr qint64 roundedCents() const { return m_raw < 0 ? -((-m_raw + 50) / 100) : (m_raw + 50) / 100; }

    constexpr Money operator+(Money o) const { return Money(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return Money(m_raw - o.m_raw); }
    constexpr Money operator-() const { return Money(-m_raw); }
    Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
    Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    constexpr bool operator==(Money o) const { return m_raw == o.m_raw; }
    constexpr bool operator!=(Money o) const { return m_raw != o.m_raw; }
    constexpr bool operator<(Money o) const { return m_raw < o.m_raw; }

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

// A money column as the database is asked for it: the stored value (a double in the
// installation's tables) taken at four decimals, so that sums over many rows come out exact and
// a balanced trial balance sums to exactly zero. expression is a column or an expression.
QString moneySql(const QString &expression);    // CAST(expression AS NUMERIC(18,4))
QString moneySumSql(const QString &expression); // SUM(CAST(expression AS NUMERIC(18,4)))

} // namespace sigap
