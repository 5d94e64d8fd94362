/*
 * Turns declared tables into INSERTs with named parameters and loads rows through them. insert
 * opens a transaction and prepares each table's statement only when first needed, binds values by
 * column name, and commits after m_rowsPerTransaction rows. commit closes every statement first,
 * so the next insert starts a new transaction and prepares its statement again.
 */
#include "demo/loader.h"

namespace sigap::demo {

Loader::Loader(fb::Attachment &attachment, int rowsPerTransaction)
    : m_attachment(attachment), m_rowsPerTransaction(rowsPerTransaction)
{
}

Loader::~Loader()
{
    closeStatements();
    // an unfinished transaction rolls back when it goes
}

int Loader::table(const QString &name, const QStringList &columns)
{
    Table t;
    t.name = name;
    t.columns = columns;
    QStringList markers;
    for (const QString &c : columns)
        markers << QLatin1Char(':') + c;
    // For table "X" with columns A and B this gives "INSERT INTO X (A,B) VALUES (:A,:B)"; the
    // handle returned is the table's index in m_tables.
    t.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(name, columns.join(QLatin1Char(',')), markers.join(QLatin1Char(',')));
    m_tables.push_back(std::move(t));
    return int(m_tables.size()) - 1;
}

void Loader::insert(int table, std::initializer_list<QVariant> values)
{
    Table &t = m_tables[size_t(table)];
    Q_ASSERT(int(values.size()) == t.columns.size());
    if (!m_transaction)
        m_transaction = std::make_unique<fb::Transaction>(m_attachment.begin());
    if (!t.statement)
        t.statement = std::make_unique<fb::Statement>(m_attachment, *m_transaction, t.sql);
    try {
        int i = 0;
        for (const QVariant &v : values)
            t.statement->bind(t.columns.at(i++), v);
        t.statement->execute();
    } catch (const fb::Error &e) {
        // The error is rethrown with the table's name in front, and the row is left uncounted in
        // rows and m_pending.
        throw fb::Error(t.name + QStringLiteral(": ") + e.message());
    }
    ++t.rows;
    if (++m_pending >= m_rowsPerTransaction)
        commit();
}

void Loader::commit()
{
    // Statements are prepared in this transaction, so they are closed before it ends.
    closeStatements();
    if (m_transaction && m_transaction->isActive())
        m_transaction->commit();
    m_transaction.reset();
    m_pending = 0;
}

void Loader::closeStatements()
{
    for (Table &t : m_tables)
        t.statement.reset();
}

} // namespace sigap::demo
