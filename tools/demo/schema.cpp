// Splits schema.sql into statements and applies them.
#include "demo/schema.h"

#include <QFile>
#include <QRegularExpression>

// The schema is a resource of a static library: it must be registered explicitly.
static void initDemoResources() { Q_INIT_RESOURCE(demo); }

namespace sigap::demo {

QStringList schemaStatements()
{
    static const bool registered = (initDemoResources(), true);
    (void)registered;
    QFile file(QStringLiteral(":/demo/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("Esquema do banco de dados não encontrado."));
    const QString text = QString::fromUtf8(file.readAll());

    // Statements end with the current terminator (";" unless a SET TERM changed it).
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (current.trimmed().isEmpty() && trimmed.startsWith(QLatin1String("--")))
            continue;
        const auto m = setTerm.match(trimmed);
        if (m.hasMatch()) {
            // "SET TERM ^ ;" switches to "^"; "SET TERM ; ^" switches back.
            terminator = m.captured(1);
            current.clear();
            continue;
        }
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(terminator)) {
            QString stmt = current.trimmed();
            stmt.chop(terminator.size());
            if (!stmt.trimmed().isEmpty())
                statements << stmt.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void applySchema(fb::Attachment &attachment)
{
    for (const QString &statement : schemaStatements())
        attachment.execute(statement);
}

void createDatabase(const QString &nativeFile)
{
    fb::Attachment attachment = fb::Attachment::create(nativeFile);
    applySchema(attachment);
}

} // namespace sigap::demo
