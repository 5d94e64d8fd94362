// Translation of named parameters into the engine's positional ones.
#include "data/fbsql.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <QVariant>

namespace sigap::fb {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Skips blanks and comments from i; returns the index of the next significant character.
int skipBlank(const QString &s, int i)
{
    const int n = int(s.size());
    while (i < n) {
        if (s[i].isSpace()) {
            ++i;
        } else if (s[i] == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

QString wordAt(const QString &s, int &i)
{
    i = skipBlank(s, i);
    const int start = i;
    while (i < int(s.size()) && isNameChar(s[i]))
        ++i;
    return s.mid(start, i - start).toUpper();
}

// DDL and PSQL blocks take no parameters; their ":NAME" belong to the code they define.
bool definesCode(const QString &sql)
{
    int i = 0;
    const QString first = wordAt(sql, i);
    if (first == QLatin1String("EXECUTE"))
        return wordAt(sql, i) == QLatin1String("BLOCK");
    return first == QLatin1String("CREATE") || first == QLatin1String("ALTER")
        || first == QLatin1String("RECREATE") || first == QLatin1String("DECLARE");
}

QChar closingQuote(QChar open)
{
    switch (open.unicode()) {
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}

// The pieces of a statement, in order: text to copy as it is (keywords, literals,
// identifiers), comments, line breaks and blanks, and the ":NAME" parameters.
enum class Piece { Text, Comment, Blank, Parameter };

template <class Sink>
void scan(const QString &sql, Sink &&sink)
{
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        int end = i + 1; // end of the piece
        Piece kind = Piece::Text;
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && sql[i + 1] == QLatin1Char('\'')
            && (i == 0 || !isNameChar(sql[i - 1]))) {
            // q'<delimiter>...<delimiter>' literal
            const QChar close = closingQuote(sql[i + 2]);
            int j = i + 3;
            while (j + 1 < n && !(sql[j] == close && sql[j + 1] == QLatin1Char('\'')))
                ++j;
            end = qMin(n, j + 2);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // a doubled quote inside is simply two adjacent pieces
            const int close = int(sql.indexOf(c, i + 1));
            end = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('-') || c == QLatin1Char('/')) {
            end = qMax(i + 1, skipBlank(sql, i)); // a comment, or a lone operator
            if (end > i + 1)
                kind = Piece::Comment;
        } else if (c.isSpace()) {
            kind = Piece::Blank;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            sink(Piece::Parameter, QStringView(sql).mid(i + 1, j - i - 1));
            i = j;
            continue;
        } else if (isNameChar(c)) {
            // a whole word at once, so that "q" inside a name never starts a literal
            while (end < n && isNameChar(sql[end]))
                ++end;
        }
        sink(kind, QStringView(sql).mid(i, end - i));
        i = end;
    }
}

QString literal(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    QString text;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case QMetaType::QTime:
        text = value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        break;
    case QMetaType::QDateTime:
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = QString::number(value.toDouble(), 'g', 17);
        break;
    default:
        text = value.toString();
        break;
    }
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

PositionalSql toPositional(const QString &sql)
{
    PositionalSql out;
    if (definesCode(sql)) {
        out.sql = sql;
        return out;
    }
    out.sql.reserve(sql.size());
    scan(sql, [&](Piece kind, QStringView piece) {
        if (kind == Piece::Parameter) {
            out.names << piece.toString().toUpper();
            out.sql += QLatin1Char('?');
        } else {
            out.sql += piece;
        }
    });
    return out;
}

QString literalSql(const QString &sql, const QVariantMap &values)
{
    QHash<QString, QVariant> byName;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        byName.insert(it.key().toUpper(), it.value());
    QString out;
    out.reserve(sql.size());
    bool blank = false; // a blank is pending (runs of blanks, breaks and comments become one)
    auto append = [&](QStringView text) {
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += text;
    };
    if (definesCode(sql)) {
        // The code's ":NAME" are its own variables; only the layout is changed.
        scan(sql, [&](Piece kind, QStringView piece) {
            if (kind == Piece::Blank || kind == Piece::Comment)
                blank = true;
            else if (kind == Piece::Parameter)
                append(QString(QLatin1Char(':') + piece.toString()));
            else
                append(piece);
        });
        return out;
    }
    scan(sql, [&](Piece kind, QStringView piece) {
        switch (kind) {
        case Piece::Blank:
        case Piece::Comment:
            blank = true;
            break;
        case Piece::Parameter:
            append(literal(byName.value(piece.toString().toUpper())));
            break;
        case Piece::Text:
            append(piece);
            break;
        }
    });
    return out;
}

} // namespace sigap::fb
