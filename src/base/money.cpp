/*
 * Converts between Money's scaled integer and text. fromText reads plain or exponent decimal text
 * into four-decimal raw units, rounding half away from zero. toString and toBrazilian print those
 * units with a point, or grouped and rounded to cents. fromDouble goes through its own decimal
 * text, so both entry points share one parser and one rounding rule. The SQL helpers wrap a column
 * so the database also works at four decimals.
 */
#include "base/money.h"

#include <cmath>
#include <limits>

namespace sigap {

namespace {

// Largest magnitude kept: leaves headroom for sums of many rows.
constexpr qint64 kMaxRaw = std::numeric_limits<qint64>::max() / 16;

// Puts a dot before every group of three digits counted from the right: 1234567 has n = 7, and
// dots go before indexes 1 and 4, giving "1.234.567". Values below 1000 get no dot.
QString groupThousands(quint64 value)
{
    QString digits = QString::number(value);
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

} // namespace

// fromDouble has no ok flag, so NaN and infinities become zero, and so does a value fromText
// refuses as too large.
Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Money();
    // Rounded on the number's decimal text at 15 significant digits, so that 0.00005 (held as
    // 0.0000499999...) and 0.1 + 0.2 (0.30000000000000004) come out as they are written.
    return fromText(QString::number(value, 'g', 15));
}

Money Money::fromText(const QString &input, bool *ok)
{
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return Money();
    };
    // Set to true up front, so every return except fail() reports success, including empty text.
    if (ok)
        *ok = true;
    const QString text = input.trimmed();
    if (text.isEmpty())
        return Money();

    int i = 0;
    const int n = int(text.size());
    bool negative = false;
    // Only one leading sign is taken. The sign is applied to the magnitude at the very end, which
    // makes rounding symmetric around zero.
    if (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString mantissa; // significant digits, decimal point removed
    int fractionDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    // Collects digits and at most one point or comma. A second separator ends the loop, and
    // "1.2.3" then fails at the i != n check.
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            mantissa += c;
            seenDigit = true;
            if (seenPoint)
                ++fractionDigits;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    // A lone sign or separator fails, while ".5" and "5." are accepted.
    if (!seenDigit)
        return fail();
    int exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            expNegative = text[i] == QLatin1Char('-');
            ++i;
        }
        // "1e" and "1e-" fail. "1ex" keeps exponent 0 and fails later at the i != n check.
        if (i >= n)
            return fail();
        for (; i < n && text[i].isDigit(); ++i) {
            exponent = exponent * 10 + text[i].digitValue();
            // The cap keeps the int from overflowing. Any exponent above 400 fails, even with a
            // zero mantissa such as "0e500".
            if (exponent > 400)
                return fail();
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return fail();

    // value = mantissa * 10^(exponent - fractionDigits); raw = value * 10^4
    const int shift = exponent - fractionDigits + 4;
    QString kept = mantissa;
    int roundDigit = 0;
    if (shift >= 0) {
        kept += QString(shift, QLatin1Char('0'));
    } else {
        const int drop = -shift;
        // Every digit lies below the fourth decimal and the first dropped position is past the
        // mantissa, so the rounding digit is 0. "5e-6" has shift -2 and drop 2 > 1, so it becomes
        // zero.
        if (drop > int(kept.size())) {
            kept.clear();
        } else {
            // Only the first dropped digit decides rounding. "0.00005" drops its last "5", leaving
            // "00000", and raw ends up as 0 + 1 = 1.
            roundDigit = kept[int(kept.size()) - drop].digitValue();
            kept.chop(drop);
        }
    }
    // Leading zeros are stripped so the length test counts significant digits. One zero is kept
    // for "0".
    while (kept.size() > 1 && kept.startsWith(QLatin1Char('0')))
        kept.remove(0, 1);
    // Eighteen digits always fit in a qint64, while nineteen might not. The finer limit is
    // kMaxRaw, checked after rounding.
    if (kept.size() > 18)
        return fail();
    // kept is empty when every digit was dropped.
    qint64 raw = kept.isEmpty() ? 0 : kept.toLongLong();
    if (roundDigit >= 5)
        ++raw;
    if (raw > kMaxRaw)
        return fail();
    return Money(negative ? -raw : raw);
}

// The sign is written separately and the magnitude is taken as unsigned before dividing. Otherwise
// raw -500 would print its integer part 0 without the sign; with this, it gives "-0.0500".
QString Money::toString() const
{
    const quint64 magnitude = m_raw < 0 ? quint64(-m_raw) : quint64(m_raw);
    return QStringLiteral("%1%2.%3")
        .arg(m_raw < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / quint64(kScale))
        .arg(magnitude % quint64(kScale), 4, 10, QLatin1Char('0'));
}

// Works on the rounded cents, and the minus sign is written only when they are nonzero. So raw -4
// gives cents (4 + 50) / 100 = 0 and prints "0,00". Raw 12345000 gives 123450 cents, printed as
// "1.234,50".
QString Money::toBrazilian() const
{
    const qint64 rounded = roundedCents();
    const quint64 cents = rounded < 0 ? quint64(-rounded) : quint64(rounded);
    QString out;
    if (m_raw < 0 && cents != 0)
        out += QLatin1Char('-');
    out += groupThousands(cents / 100);
    out += QLatin1Char(',');
    out += QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return out;
}

// The expression is inserted as given, with no quoting.
QString moneySql(const QString &expression)
{
    return QStringLiteral("CAST(%1 AS NUMERIC(18,4))").arg(expression);
}

// Each row is cast before it is summed, so the database adds four-decimal values.
QString moneySumSql(const QString &expression)
{
    return QStringLiteral("SUM(%1)").arg(moneySql(expression));
}

} // namespace sigap
