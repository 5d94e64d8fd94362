// Named parameters of SQL text: ":NAME" becomes a positional "?".
#pragma once

#include <QString>
#include <QStringList>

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

} // namespace sigap::fb
