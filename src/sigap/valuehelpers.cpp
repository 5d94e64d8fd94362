/*
 * Turns raw field text and numbers into the forms the court's files expect, and gathers small
 * text, date, filter and check-digit helpers. TRATA_CAMPO sends each field kind to its own
 * normaliser. Free text passes controlCharRule and then foldChar, one character at a time.
 * FORMATA_VALOR and ARREDONDA both go through decimalDigits, which reads printf's exponent form
 * back, so they work on decimal text rather than on binary arithmetic. CONSULTA_CONPLA_TCE queries
 * one account at a time, while ContaTceCache loads all expense accounts once; both use
 * contaDespesaTce and answer, so they give the same result.
 */
#include "sigap/valuehelpers.h"

#include "data/database.h"

#include <QDate>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sigap {

char32_t controlCharRule(char32_t c)
{
    if (c == U'\t' || c == U'\r' || c == U'\n')
        return U' ';
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF)
        return 0;
    return c;
}

namespace {

// Folding of free text for the court's files: accented letters lose their accent, "\" becomes
// "/", a few symbols are dropped, everything else stays. 0 means "remove".
char16_t foldChar(char16_t c)
{
    switch (c) {
    case u'À': case u'Á': case u'Â': case u'Ã': case u'Ä': return u'A';
    case u'Ç': return u'C';
    case u'È': case u'É': case u'Ê': case u'Ë': return u'E';
    case u'Ì': case u'Í': case u'Î': case u'Ï': return u'I';
    case u'Ñ': return u'N';
    case u'Ò': case u'Ó': case u'Ô': case u'Õ': case u'Ö': return u'O';
    case u'Ù': case u'Ú': case u'Û': case u'Ü': return u'U';
    case u'à': case u'á': case u'â': case u'ã': case u'ä': return u'a';
    case u'ç': return u'c';
    case u'è': case u'é': case u'ê': case u'ë': return u'e';
    case u'ì': case u'í': case u'î': case u'ï': return u'i';
    case u'ñ': return u'n';
    case u'ò': case u'ó': case u'ô': case u'õ': case u'ö': return u'o';
    case u'ù': case u'ú': case u'û': case u'ü': return u'u';
    case u'\\': return u'/';
    case u'&': case u'^': case u'`': case u'~':
    case 0x20AC: // euro sign (Windows-1252 byte 128)
    case 0x2013: // en dash (150)
    case 0x00A6: // broken bar
    case 0x00A7: // section sign
    case 0x00A8: // diaeresis
    case 0x00AA: // feminine ordinal
    case 0x00B0: // degree sign
    case 0x00B4: // acute accent
    case 0x00B7: // middle dot
    case 0x00BA: // masculine ordinal
    case 0x00DF: // sharp s
    case 0x00FE: // thorn
        return 0;
    default:
        return c;
    }
}

// Each UTF-16 unit goes through controlCharRule and then foldChar, and a 0 from either drops it.
// Tab, CR and LF become blanks first, so they join the blank reduction below. Example:
// "Ação\tfinal" becomes "Acao final".
QString trataTexto(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = foldChar(char16_t(controlCharRule(ch.unicode())));
        if (c)
            out.append(QChar(c));
    }
    // One left-to-right pass: three blanks become two, four become two.
    out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return out;
}

// Keeps only ASCII digits: "12.345-6" gives "123456" and "abc" gives "0".
QString trataIdentificador(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= u'0' && c <= u'9')
            out.append(ch);
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

// Only "-" is removed, wherever it stands; other characters pass through. Example: "-12,345"
// becomes "12,345". The separator at index 2 keeps five characters, "12,34", and the comma turns
// into "12.34". "7,5" gives "7.5", since nothing pads a single decimal.
QString trataValor(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("0.00");
    QString s = text;
    s.remove(QLatin1Char('-'));
    // The first separator before the last character keeps at most two decimals after it.
    int p = -1;
    for (int i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(',')) {
            p = i;
            break;
        }
    }
    if (p >= 0) {
        s.truncate(p + 3);
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        return s;
    }
    // No decimals: a separator left dangling at the end stands for none ("12." is 12.00).
    if (!s.isEmpty() && (s.back() == QLatin1Char('.') || s.back() == QLatin1Char(',')))
        s.chop(1);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s + QStringLiteral(".00");
}

// Decimal digits and exponent of a finite, non-zero magnitude at a given count of significant
// digits (rounded to nearest by the C library): value = 0.d1d2d3... * 10^(exponent + 1).
struct Digits
{
    bool negative = false;
    QByteArray digits;
    int exponent = 0; // of the first digit
};

// Prints the value with %e at significant−1 decimals, keeps the mantissa's digits without the
// point, and reads the exponent after "e". Example: 1234.5 at 15 digits prints
// "1.23450000000000e+03", giving digits "123450000000000" and exponent 3.
Digits decimalDigits(double value, int significant)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, value);
    Digits d;
    const char *p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.append(*p);
    if (*p == 'e')
        d.exponent = std::atoi(p + 1);
    return d;
}

// NaN and infinities have no digit form for decimalDigits, so both callers reject them with
// ValueError before doing anything else.
void requireFinite(double value)
{
    if (!std::isfinite(value))
        throw ValueError(QStringLiteral("Valor numérico inválido: %1").arg(value));
}

} // namespace

// Kinds are compared exactly and case-sensitively; any other kind returns the text untouched.
QString TRATA_CAMPO(const QString &kind, const QString &text)
{
    if (kind == QLatin1String("C"))
        return trataTexto(text);
    if (kind == QLatin1String("I"))
        return trataIdentificador(text);
    if (kind == QLatin1String("V"))
        return trataValor(text);
    return text;
}

QString FORMATA_VALOR(double value)
{
    requireFinite(value);
    if (value == 0)
        return QStringLiteral("0.00");
    // Shortest form at 15 significant digits, always in fixed notation, then cut (not
    // rounded) to two decimals.
    Digits d = decimalDigits(value, 15);
    // Trailing zeros of the mantissa are dropped, keeping at least one digit. Example: 1234.5
    // keeps "12345" with exponent 3. The integer part is the first four digits, "1234", and the
    // fraction "5" is padded to "50", giving "1234.50".
    while (d.digits.size() > 1 && d.digits.endsWith('0'))
        d.digits.chop(1);
    QByteArray integer;
    QByteArray fraction;
    if (d.exponent >= 0) {
        integer = d.digits.left(d.exponent + 1);
        // A large exponent needs more zeros than the mantissa has: 1e20 has digits "1" and
        // exponent 20, so twenty zeros are appended.
        while (integer.size() < d.exponent + 1)
            integer.append('0');
        fraction = d.digits.mid(d.exponent + 1);
    } else {
        integer = "0";
        // Below one, zeros fill the places before the first digit: 0.05 has digits "5" and
        // exponent −2, giving fraction "05" and "0.05".
        fraction = QByteArray(-d.exponent - 1, '0') + d.digits;
    }
    fraction = (fraction + "00").left(2);
    QByteArray out;
    if (d.negative)
        out.append('-');
    out.append(integer).append('.').append(fraction);
    return QString::fromLatin1(out);
}

double ARREDONDA(double value, int decimals)
{
    requireFinite(value);
    if (value == 0)
        return value;
    // The number's decimal text at 18 significant digits, rounded half away from zero at
    // the wanted place, read back.
    const Digits d = decimalDigits(value, 18);
    // Example at two decimals: 2.345 prints with a mantissa starting "2345" and exponent 0, so
    // kept is 3. The first three digits give n = 234, the fourth digit, 5, raises it to 235, and
    // "235e-2" reads back as 2.35.
    const int kept = d.exponent + decimals + 1; // digits before the rounding place
    // When the rounding place lies at or past the 18 printed digits there is nothing to cut, and
    // the value is returned as it is.
    if (kept >= int(d.digits.size()))
        return value;
    // A negative kept means even the first digit lies past the digit that decides the rounding.
    // Example: 0.0004 at two decimals has exponent −4 and kept −1, so the result is zero.
    if (kept < 0)
        return 0.0;
    // With kept 0 only the deciding digit matters: 0.006 at two decimals has digit "6" at index 0,
    // so n = 1, giving 0.01.
    qint64 n = kept > 0 ? d.digits.left(kept).toLongLong() : 0;
    if (d.digits.at(kept) >= '5')
        ++n;
    // A negative input that rounds to nothing gives 0.0, not the −0.0 that "-0e-2" would read as.
    if (n == 0)
        return 0.0;
    char buf[64];
    // Writing the integer with a negative decimal exponent and letting strtod read it gives the
    // double nearest the rounded decimal, with no multiply or divide by a power of ten.
    std::snprintf(buf, sizeof buf, "%s%llde%d", d.negative ? "-" : "", static_cast<long long>(n),
                  -decimals);
    return std::strtod(buf, nullptr);
}

double ARREDONDA2(double value) { return ARREDONDA(value, 2); }

// Pads on the right with zeros: "12" at width 5 gives "12000". Text already at or past the width
// is returned unchanged.
QString COMPLETA_ZEROS(const QString &text, int width)
{
    QString out = text;
    while (out.size() < width)
        out.append(QLatin1Char('0'));
    return out;
}

QString ALINHA_DIREITA(const QString &text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

// The filler is repeated width − size times whatever its length, so only a one-character filler
// ends exactly at the width. Longer text is never cut.
QString PREENCHE(const QString &text, const QString &filler, int width)
{
    if (text.size() >= width)
        return text;
    return text + filler.repeated(width - int(text.size()));
}

// Removes only "-", "." and "/": "123.456.789-01" gives "12345678901", while blanks and other
// signs stay.
QString TIRA_MASCARA(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('-'));
    out.remove(QLatin1Char('.'));
    out.remove(QLatin1Char('/'));
    return out;
}

namespace {

// The filter's rule, shared by both forms: each ";"-separated word, trimmed and upper-cased,
// must occur in the field; the first one at its start. `operand` gives the right-hand side
// of the i-th LIKE for its pattern.
template <typename Operand>
QString filtro(const QString &field, const QString &words, Operand operand)
{
    const QStringList pieces = words.split(QLatin1Char(';'));
    QString out;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString word = pieces[i].trimmed().toUpper();
        // The first word is anchored at the start, the rest match anywhere. Field NOME with "ana;
        // silva" gives " (Upper(NOME) like 'ANA%') AND  (Upper(NOME) like '%SILVA%')". An empty
        // list still splits into one empty word, whose pattern is "%".
        const QString pattern = i == 0 ? word + QLatin1Char('%')
                                       : QLatin1Char('%') + word + QLatin1Char('%');
        if (i > 0)
            out += QStringLiteral(" AND ");
        out += QStringLiteral(" (Upper(") + field + QStringLiteral(") like ") + operand(i, pattern)
            + QStringLiteral(")");
    }
    return out;
}

} // namespace

QString MONTA_FILTRO(const QString &field, const QString &words)
{
    return filtro(field, words, [](int, const QString &pattern) {
        return QLatin1Char('\'') + pattern + QLatin1Char('\'');
    });
}

FiltroSql MONTA_FILTRO_PARAMETROS(const QString &field, const QString &words, const QString &prefix)
{
    FiltroSql out;
    // The lambda fills out.params while filtro builds the text, so each name follows the index of
    // its word. With the default prefix, "ana; silva" binds PALAVRA0 = "ANA%" and PALAVRA1 =
    // "%SILVA%".
    out.sql = filtro(field, words, [&](int i, const QString &pattern) {
        const QString name = prefix + QString::number(i);
        out.params.insert(name, pattern);
        return QStringLiteral("CAST(:") + name + QStringLiteral(" AS VARCHAR(255))");
    });
    return out;
}

int DIAS_NO_MES(int month, int year)
{
    // QDate rejects months outside 1..12, and those become ValueError. Otherwise daysInMonth also
    // covers a leap February.
    const QDate first(year, month, 1);
    if (!first.isValid())
        throw ValueError(QStringLiteral("Mês inválido: %1/%2").arg(month).arg(year));
    return first.daysInMonth();
}

QString ULTIMO_DIA_MES(const QString &month, const QString &year)
{
    bool ok = false;
    const int ano = year.trimmed().toInt(&ok);
    if (!ok)
        throw ValueError(QStringLiteral("'%1' não é um ano válido").arg(year));
    // Months must be two-digit text: "02" works, while "2" or "13" fall through to an empty
    // string. A bad year throws before the month is looked at.
    static const QStringList trintaEUm = {"01", "03", "05", "07", "08", "10", "12"};
    static const QStringList trinta = {"04", "06", "09", "11"};
    if (trintaEUm.contains(month))
        return QStringLiteral("31");
    if (trinta.contains(month))
        return QStringLiteral("30");
    if (month == QLatin1String("02"))
        return ANO_BISSEXTO(ano) ? QStringLiteral("29") : QStringLiteral("28");
    return QString();
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool ANO_BISSEXTO(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

QString nivelConta(const QString &code)
{
    // Missing positions of a short code count as zeros.
    const QString c = COMPLETA_ZEROS(code, 15);
    auto nonZero = [&](int from, int len) {
        return c.mid(from - 1, len) != QString(len, QLatin1Char('0'));
    };
    QString nivel;
    // Each of the first five positions holding a non-zero digit sets the level to its position,
    // then each non-zero two-digit group sets 06 to 10; the last hit wins. Example: "33903901"
    // pads to "339039010000000". Positions 1–5 give "05", group 6–7 "90" gives "06", and group 8–9
    // "10" gives "07". An empty or all-zero code gives "".
    for (int i = 1; i <= 5; ++i)
        if (nonZero(i, 1))
            nivel = QStringLiteral("0%1").arg(i);
    // Each pair is the 1-based start of a two-character group and the level that group stands for.
    const int groups[][2] = {{6, 6}, {8, 7}, {10, 8}, {12, 9}, {14, 10}};
    for (const auto &g : groups)
        if (nonZero(g[0], 2))
            nivel = QStringLiteral("%1").arg(g[1], 2, 10, QLatin1Char('0'));
    return nivel;
}

// A nature shorter than 14 characters is taken whole: "339039" gives "3339039".
QString contaDespesaTce(const QString &natureza) { return QLatin1Char('3') + natureza.left(14); }

QString rightTrimmed(const QString &s)
{
    // Only blanks are removed, not tabs; an all-blank text becomes empty.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

namespace {

QString answer(const QString &kind, const QString &code, const QString &titco, const QString &tipo)
{
    // Any kind other than "N", "T" or "NV" gives an empty string, even for an account that exists.
    if (kind == QLatin1String("N"))
        return titco;
    if (kind == QLatin1String("T"))
        return tipo;
    if (kind == QLatin1String("NV"))
        return nivelConta(code);
    return QString();
}
} // namespace

QString CONSULTA_CONPLA_TCE(Database &db, const QString &kind, const QString &code)
{
    bool found = false;
    QString titco, tipo;
    db.select(QStringLiteral("SELECT * FROM CONPLA_TCE WHERE BALCO = :BALCO"),
              {{QStringLiteral("BALCO"), contaDespesaTce(code)}}, [&](const fb::Cursor &c) {
                  // Only the first row is used; the cache likewise keeps the first row seen for
                  // each key.
                  if (found)
                      return;
                  found = true;
                  titco = c.text(QStringLiteral("TITCO"));
                  tipo = c.text(QStringLiteral("TIPO"));
              });
    // A missing account gives an empty string for every kind, "NV" included, although nivelConta
    // itself needs no row.
    return found ? answer(kind, code, titco, tipo) : QString();
}

QString ContaTceCache::sql()
{
    // Every key contaDespesaTce makes starts with "3", so this filter loads all the accounts
    // lookup can ask for.
    return QStringLiteral("SELECT BALCO, TITCO, TIPO FROM CONPLA_TCE WHERE BALCO LIKE '3%'");
}

ContaTceCache::ContaTceCache(Database &db)
{
    db.select(sql(), {},
              [&](const fb::Cursor &c) {
                  // The database compares texts ignoring trailing blanks; so does the key.
                  const QString key = rightTrimmed(c.text(0));
                  if (!m_contas.contains(key))
                      m_contas.insert(key, Conta{c.text(1), c.text(2)});
              });
}

QString ContaTceCache::lookup(const QString &kind, const QString &code) const
{
    // The key is right-trimmed like the stored keys, so "3339039 " and "3339039" find the same
    // account.
    const auto it = m_contas.constFind(rightTrimmed(contaDespesaTce(code)));
    if (it == m_contas.constEnd())
        return QString();
    return answer(kind, code, it->titco, it->tipo);
}

namespace {
// Digits of a tax number, or false when it holds a character other than digits, blanks,
// "-", ".", "/" and "_".
bool documentDigits(const QString &text, QVector<int> &digits)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= u'0' && c <= u'9')
            digits.append(c - u'0');
        else if (c != u' ' && c != u'-' && c != u'.' && c != u'/' && c != u'_')
            return false;
    }
    return true;
}

// Modulus-11 check digit over the given digits with the given weights.
int checkDigit(const QVector<int> &digits, const int *weights, int count)
{
    // The caller must supply at least count digits; both callers check the length first. Example:
    // a sum of 103 leaves 4 and gives 7, while remainders 0 and 1 give 0.
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits[i] * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}
} // namespace

bool cnpjValido(const QString &text)
{
    QVector<int> d;
    if (!documentDigits(text, d))
        return false;
    if (d.isEmpty())
        return true;
    if (d.size() != 14)
        return false;
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // The first check digit weighs the 12 base digits; the second weighs those and the first check
    // digit.
    return checkDigit(d, w1, 12) == d[12] && checkDigit(d, w2, 13) == d[13];
}

bool cpfValido(const QString &text)
{
    QVector<int> d;
    if (!documentDigits(text, d))
        return false;
    if (d.isEmpty())
        return true;
    if (d.size() != 11)
        return false;
    static const int w1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    // The same scheme over 9 base digits; only the length and the weights differ from cnpjValido.
    return checkDigit(d, w1, 9) == d[9] && checkDigit(d, w2, 10) == d[10];
}

} // namespace sigap
