// The in-memory output table of a SIGAP file: fields in file order, one record per row.
// Values are held in UTF-8, as the file holds them; a text longer than its field is cut (in
// characters) on assignment, and everything read back sees the cut value.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVector>

#include <functional>
#include <vector>

namespace sigap {

enum class FieldKind { Integer, Text, Date, Timestamp };

// A text in UTF-8 as the files hold it; a lone surrogate, which has no UTF-8 form, becomes
// U+FFFD.
QByteArray fileUtf8(QStringView text);

struct FieldDef
{
    QString name;           // element name written to the file
    FieldKind kind = FieldKind::Text;
    int width = 20;         // texts only
};

class OutputTable;

// A handle on one record of an output table (valid until the table changes shape).
class Record
{
public:
    Record(OutputTable *table, int row) : m_table(table), m_row(row) {}

    void setText(int field, const QString &value);     // cut to the field's width
    void setInteger(int field, qint64 value);
    void setDate(int field, const QDate &value);       // invalid date: null
    void setTimestamp(int field, const QDateTime &value);
    void setNull(int field);

    bool isNull(int field) const;
    QString text(int field) const; // as it will be written ("" for null)

    int row() const { return m_row; }

private:
    OutputTable *m_table;
    int m_row;
};

class OutputTable
{
public:
    explicit OutputTable(QVector<FieldDef> fields = {});

    const QVector<FieldDef> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int indexOf(const QString &name) const; // -1 when absent, case-insensitive

    void clear();                 // removes every record, keeps the fields
    int rowCount() const;
    Record append();              // a new record, every field null
    Record record(int row) { return Record(this, row); }
    void removeLast();
    // Keeps only the records for which keep() is true, in order.
    void retain(const std::function<bool(const Record &)> &keep);

    bool isNull(int row, int field) const;
    QString value(int row, int field) const; // as written to the file
    // Every cell of one row in UTF-8, in field order, as views into the table (valid until
    // the table changes); a null cell is a null view. For readers that go through whole rows.
    void rowCells(int row, std::vector<QByteArrayView> &cells) const;

private:
    friend class Record;
    void set(int row, int field, const QString &value, bool isNull);

    QVector<FieldDef> m_fields;
    // One UTF-8 string per record holding its cells one after the other; where each cell
    // starts and ends (in bytes) is kept apart (fieldCount() + 1 offsets per record), as is
    // whether it is null.
    QVector<QByteArray> m_rows;
    std::vector<quint32> m_bounds;
    std::vector<bool> m_nulls;

    const quint32 *bounds(int row) const { return m_bounds.data() + size_t(row) * size_t(m_fields.size() + 1); }
    quint32 *bounds(int row) { return m_bounds.data() + size_t(row) * size_t(m_fields.size() + 1); }
};

} // namespace sigap
