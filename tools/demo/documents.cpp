/*
 * Produces random Brazilian CPF and CNPJ numbers whose check digits are valid, and formats them
 * with the usual punctuation. Both compute their two check digits with the same modulus-11 helper:
 * the first digit is appended to the base before the second is computed with a weight table one
 * entry longer.
 */
#include "demo/documents.h"

namespace sigap::demo {

namespace {

// Modulus 11: remainder below 2 gives 0, otherwise 11 minus the remainder.
QChar checkDigit(const QString &digits, const int *weights)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits.at(i).digitValue() * weights[i];
    // Example: a sum of 100 leaves 1, below 2, giving '0'; a sum of 105 leaves 6, giving '5'.
    const int r = sum % 11;
    return QChar(QLatin1Char(char('0' + (r < 2 ? 0 : 11 - r))));
}

QString randomDigits(Random &random, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(QLatin1Char(char('0' + random.below(10))));
    return s;
}

} // namespace

QString cpfCheckDigits(const QString &nineDigits)
{
    static const int w1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const QChar d1 = checkDigit(nineDigits, w1);
    const QChar d2 = checkDigit(nineDigits + d1, w2);
    return QString(d1) + d2;
}

QString cnpjCheckDigits(const QString &twelveDigits)
{
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const QChar d1 = checkDigit(twelveDigits, w1);
    const QChar d2 = checkDigit(twelveDigits + d1, w2);
    return QString(d1) + d2;
}

QString randomCpf(Random &random)
{
    QString base;
    do
        base = randomDigits(random, 9);
    while (base.count(base.at(0)) == base.size()); // 111.111.111-11 and the like are not issued
    return formatCpf(base + cpfCheckDigits(base));
}

QString randomCnpj(Random &random)
{
    QString base;
    do
        base = randomDigits(random, 8);
    while (base.count(base.at(0)) == base.size());
    // Fills positions nine to twelve, so the base has the twelve digits cnpjCheckDigits expects.
    base += QStringLiteral("0001");
    return formatCnpj(base + cnpjCheckDigits(base));
}

// Expects eleven digits, grouped 3.3.3-2; shorter input yields short groups.
QString formatCpf(const QString &d)
{
    return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.mid(9, 2);
}

QString formatCnpj(const QString &d)
{
    return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') + d.mid(8, 4)
        + QLatin1Char('-') + d.mid(12, 2);
}

} // namespace sigap::demo
