/*
 * Reads an entity's court code and the installation's own entity from the database. The bound
 * statement is built separately, so callers that use their own transaction can run it themselves.
 */
#include "sigap/entitycode.h"

#include "data/database.h"

namespace sigap {

EntityCodeQuery entityCourtCodeQuery(const QString &entidade)
{
    // TABEMPRESA.EMPRESA is a number: "01" and "1" name the same entity.
    bool ok = false;
    const qint64 number = entidade.trimmed().toLongLong(&ok);
    // Text that gives no number, such as "A1", is bound unchanged and untrimmed; " 01 " binds 1.
    return {QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
            {{QStringLiteral("EMPRESA"), ok ? QVariant(number) : QVariant(entidade)}}};
}

QString entityCourtCode(Database &db, const QString &entidade)
{
    const EntityCodeQuery query = entityCourtCodeQuery(entidade);
    const QList<QVariantMap> rows = db.rows(query.sql, query.params);
    // Only the first matching row counts.
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("CODAUDESP")).toString().trimmed();
}

QString mainEntity(Database &db)
{
    const QList<QVariantMap> rows = db.rows(QStringLiteral("SELECT EMPRESA FROM CADCLI"));
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("EMPRESA")).toString().trimmed();
}

} // namespace sigap
