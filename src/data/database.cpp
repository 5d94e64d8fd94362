// The data module: the connection to the open exercise's database, located from the ini
// file each time it connects.
#include "data/database.h"

namespace sigap {

const QString Database::MascaraConta = QStringLiteral("!9.9.9.9.9.99.99.99.99.99;0;_");

Database::Database(ZeltIni ini) : m_ini(std::move(ini)) {}

Database::~Database() = default;

void Database::create()
{
    // The first query opens the connection.
    readAnoExercicio();
}

const QString &Database::readAnoExercicio()
{
    m_anoExercicio.clear();
    bool first = true;
    select(QStringLiteral("select mexer from cadcli"), {}, [&](const fb::Cursor &cursor) {
        if (first)
            m_anoExercicio = cursor.text(0).trimmed();
        first = false;
    });
    return m_anoExercicio;
}

QString Database::composeLocation() const
{
    return PEGA_CAMINHO(m_ini, QStringLiteral("B")) + QStringLiteral("ZELT") + m_ini.read().ano + QStringLiteral(".FDB");
}

QString Database::driverLocation() const
{
    const QString location = composeLocation();
    return isServerLocation(location) ? location : nativePath(location);
}

void Database::connect()
{
    if (isConnected())
        return;
    m_attachment = fb::Attachment::open(driverLocation());
}

void Database::disconnect()
{
    m_attachment.close();
}

bool Database::isConnected() const
{
    return m_attachment.isOpen();
}

fb::Attachment &Database::attachment()
{
    connect();
    return m_attachment;
}

void Database::select(const QString &sql, const fb::Params &params,
                      const std::function<void(const fb::Cursor &)> &onRow)
{
    fb::Transaction transaction = begin();
    fb::Statement statement(m_attachment, transaction, sql);
    statement.bindAll(params);
    fb::Cursor cursor = statement.open();
    while (cursor.next())
        onRow(cursor);
    cursor.close();
    transaction.commit();
}

QList<QVariantMap> Database::rows(const QString &sql, const fb::Params &params)
{
    QList<QVariantMap> result;
    select(sql, params, [&](const fb::Cursor &cursor) {
        QVariantMap row;
        for (int i = 0; i < cursor.columnCount(); ++i)
            row.insert(cursor.columnName(i).toUpper(), cursor.value(i));
        result.append(row);
    });
    return result;
}

void Database::execute(const QString &sql, const fb::Params &params)
{
    attachment().execute(sql, params);
}

fb::Transaction Database::begin()
{
    return attachment().begin();
}

} // namespace sigap
