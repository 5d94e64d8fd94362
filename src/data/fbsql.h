// Named parameters of SQL text: ":NAME" becomes a positional "?".
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace sigap::fb {

struct PositionalSql
{
    QString sql;       // the text with every parameter replaced by "?"
    QStringList names; // upper-case name of each "?", in order (a name may repeat)
};

// Names inside '...' literals (q'{...}' included), "..." identifiers and -- or /* */
// comments are left alone. Statements that define PSQL code (CREATE, ALTER, RECREATE,
// EXECUTE BLOCK, ...) are returned unchanged: their ":NAME" are the code's own variables.
PositionalSql toPositional(const QString &sql);

// The statement as a script runs it, on one line: every ":NAME" replaced by its value as a
// literal ('text' with quotes doubled, dates as 'yyyy-mm-dd', numbers quoted as well so that
// they take the type of their place, NULL when the value is null or missing), comments
// dropped and every run of blanks and line breaks outside literals turned into one blank.
// Names inside literals, identifiers and comments are left alone as toPositional does.
QString literalSql(const QString &sql, const QVariantMap &values);

} // namespace sigap::fb
