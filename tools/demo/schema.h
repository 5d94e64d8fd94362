// The accounting database's tables, views and procedure, as the program uses them.
#pragma once

#include "data/fb.h"

#include <QString>
#include <QStringList>

namespace sigap::demo {

// The statements of schema.sql, split (SET TERM blocks handled).
QStringList schemaStatements();
// Creates every object of the schema in an empty database.
void applySchema(fb::Attachment &attachment);
// Creates a new database file at a local path with the schema applied.
void createDatabase(const QString &nativeFile);

} // namespace sigap::demo
