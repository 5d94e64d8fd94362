// How the driver reads values out of texts, and writes a double as a text. The cursor raises
// an error where a text is not the value asked for; the compact source rows, read by the
// same rules, give zero or an invalid date instead.
#pragma once

#include "data/fb.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace sigap::fb {

// The shortest text that reads back as the same double, with "." and without exponent for
// the magnitudes amounts have.
QString doubleText(double d);

// "1234.50", "-0,05", "12", " 7 " as a fixed-point value (an empty text is zero); false
// when the text is not a number or has more than 18 digits.
bool decimalFromText(const QString &text, Decimal &out);
// A text as a double ("," also accepted as the decimal separator; empty is zero).
std::optional<double> numberFromText(const QString &text);
// A double rounded to the nearest integer; none when it is not finite or out of range.
std::optional<qint64> roundedInt64(double d);

// Dates "dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy" (the first ten characters); times
// "hh:mm:ss", "hh:mm:ss.zzz", "hh:mm"; a timestamp is a date, then its time from the
// twelfth character (midnight when there is none). Invalid when the text is not one.
QDate dateFromText(const QString &text);
QTime timeFromText(const QString &text);
QDateTime timestampFromText(const QString &text);

} // namespace sigap::fb
