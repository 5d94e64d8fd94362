/*
 * Converts between engine values and the text people type or see: doubles shown without an
 * exponent in the usual range, decimals parsed into an integer and a scale, and dates, times and
 * timestamps read from a few fixed formats. The parsers accept either '.' or ',' as the decimal
 * separator. They report failure by a false return, a nullopt or an invalid Qt value, never by
 * throwing.
 */
#include "data/fbtext.h"

#include <QLocale>

#include <cmath>

namespace sigap::fb {

// Fixed notation from 1e-5 up to 1e15, exponent form outside it, both with the fewest digits that
// read back to the same double: 0.5 gives "0.5", and 1e20 gives "1e+20".
QString doubleText(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(d);
    const char format = (magnitude >= 1e-5 && magnitude < 1e15) ? 'f' : 'g';
    return QString::number(d, format, QLocale::FloatingPointShortest);
}

// Empty text is a valid zero. "-012,50" gives value -1250, scale 2. Leading zeros before the
// separator do not count towards the 18 digits allowed, and a second separator or any other
// character fails.
bool decimalFromText(const QString &source, Decimal &out)
{
    const QString text = source.trimmed();
    out = Decimal();
    if (text.isEmpty())
        return true;
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    bool point = false;
    int digits = 0;
    int scale = 0;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !point) {
            point = true;
        } else if (c.isDigit()) {
            if (digits == 0 && c == QLatin1Char('0') && !point)
                continue; // leading zeros
            if (++digits > 18)
                return false;
            value = value * 10 + quint64(c.digitValue());
            if (point)
                ++scale;
        } else {
            return false;
        }
    }
    // Rejects a sign or separator with no digit, such as "-" or ","; "00" stays zero.
    if (digits == 0 && !text.contains(QLatin1Char('0')))
        return false;
    out.value = negative ? -qint64(value) : qint64(value);
    out.scale = scale;
    return true;
}

std::optional<double> numberFromText(const QString &text)
{
    const QString shown = text.trimmed();
    if (shown.isEmpty())
        return 0.0;
    bool ok = false;
    double value = shown.toDouble(&ok);
    if (!ok)
        value = QString(shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<qint64> roundedInt64(double d)
{
    // 9.2e18 is just under the qint64 maximum, so llround cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return std::nullopt;
    return std::llround(d);
}

QDate dateFromText(const QString &text)
{
    const QString shown = text.trimmed();
    for (const char *format : {"dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy"}) {
        // Only the first ten characters are read, so a trailing time is ignored; the formats are
        // tried in order.
        const QDate date = QDate::fromString(shown.left(10), QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return QDate();
}

QTime timeFromText(const QString &text)
{
    // The text is not trimmed here.
    for (const char *format : {"hh:mm:ss", "hh:mm:ss.zzz", "hh:mm"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

QDateTime timestampFromText(const QString &text)
{
    const QString shown = text.trimmed();
    const QDate date = dateFromText(shown);
    // The time is read from index 11, after a ten-character date and one separator; shorter text
    // gets midnight.
    const QTime time = shown.size() > 11 ? timeFromText(shown.mid(11)) : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

} // namespace sigap::fb
