// Bulk insertion for the demo: one prepared INSERT per table, executed again for every
// row, inside a transaction that is committed every few thousand rows.
#pragma once

#include "data/fb.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <vector>

namespace sigap::demo {

class Loader
{
public:
    explicit Loader(fb::Attachment &attachment, int rowsPerTransaction = 20000);
    ~Loader(); // rolls back what was not committed

    // Declares a table and the columns its rows give, in order; returns its handle.
    int table(const QString &name, const QStringList &columns);

    // Inserts one row: the values in the order of the declared columns (null QVariant = NULL).
    void insert(int table, std::initializer_list<QVariant> values);

    // Commits what is pending.
    void commit();

    QString name(int table) const { return m_tables[size_t(table)].name; }
    qint64 count(int table) const { return m_tables[size_t(table)].rows; }
    int tableCount() const { return int(m_tables.size()); }

private:
    struct Table
    {
        QString name;
        QStringList columns;
        QString sql;
        std::unique_ptr<fb::Statement> statement; // prepared in the current transaction
        qint64 rows = 0;
    };

    void closeStatements();

    fb::Attachment &m_attachment;
    int m_rowsPerTransaction;
    int m_pending = 0;
    std::unique_ptr<fb::Transaction> m_transaction;
    std::vector<Table> m_tables;
};

} // namespace sigap::demo
