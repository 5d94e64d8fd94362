// The court's code of an entity (TABEMPRESA.CODAUDESP): the creditor and councillors' files,
// the isolated trial balance's scope and its checks all read it through here; and the
// installation's own entity.
#pragma once

#include "data/fb.h"

#include <QString>

namespace sigap {

class Database;

// The statement reading an entity's court code, with its parameter bound (the entity's
// number, "01" as 1), for callers that read it in their own transaction or list it.
struct EntityCodeQuery
{
    QString sql;
    fb::Params params;
};
EntityCodeQuery entityCourtCodeQuery(const QString &entidade);

// The entity's court code as trimmed text ("12"); empty when the entity has no row in
// TABEMPRESA or no code.
QString entityCourtCode(Database &db, const QString &entidade);

// The installation's own entity (CADCLI.EMPRESA) as trimmed text; empty when CADCLI has no
// row or names no entity.
QString mainEntity(Database &db);

} // namespace sigap
