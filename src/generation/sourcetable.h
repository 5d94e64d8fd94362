// The source rows of a generator, fetched once from its statement and held compactly,
// so that the number of rows taking part is known before the records are filled.
#pragma once

#include "data/fb.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace sigap {

class SourceTable;

// One source row; columns by position or by name (case-insensitive).
class SourceRow
{
public:
    SourceRow(const SourceTable *table, int row) : m_table(table), m_row(row) {}

    int column(const QString &name) const; // throws fb::Error when absent
    bool has(const QString &name) const;

    bool isNull(int c) const;
    QString text(int c) const;     // as fb::Cursor::text() gives it
    double number(int c) const;    // 0 for NULL or non-numeric text
    qint64 int64(int c) const;
    QDate date(int c) const;
    QDateTime timestamp(int c) const;

    bool isNull(const QString &n) const { return isNull(column(n)); }
    QString text(const QString &n) const { return text(column(n)); }
    double number(const QString &n) const { return number(column(n)); }
    qint64 int64(const QString &n) const { return int64(column(n)); }
    QDate date(const QString &n) const { return date(column(n)); }
    QDateTime timestamp(const QString &n) const { return timestamp(column(n)); }

    int index() const { return m_row; }

private:
    const SourceTable *m_table;
    int m_row;
};

class SourceTable
{
public:
    SourceTable();
    ~SourceTable();
    SourceTable(SourceTable &&) noexcept;
    SourceTable &operator=(SourceTable &&) noexcept;

    // Reads every row of an open cursor. When given, stop() is asked every few hundred rows
    // whether to give up (a cancelled run); the rows read so far are then returned.
    static SourceTable fetch(fb::Cursor &cursor, const std::function<bool()> &stop = {});

    int rowCount() const;
    SourceRow row(int i) const { return SourceRow(this, i); }
    const QStringList &columns() const;
    int column(const QString &name) const; // -1 when absent
    // Gives back the storage of the rows before `row` (for a reader that goes through the
    // rows once, in order); reading one of them afterwards throws fb::Error.
    void releaseBefore(int row);
    // Bytes held for the rows (storage and row index), for keeping an eye on large sources.
    qint64 memoryUsage() const;

    struct Impl;
    const Impl *impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

} // namespace sigap
