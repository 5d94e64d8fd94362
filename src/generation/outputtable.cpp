/*
 * Keeps each record as one UTF-8 byte string holding its cells back to back, with per-record byte
 * offsets and null flags stored in two flat vectors indexed by row times field count. A Record is
 * only a table pointer and a row number, so every setter goes through OutputTable::set and every
 * read goes through value. When fields are filled in order, each value is appended at the end of
 * the record's bytes. An overwrite or out-of-order write splices the bytes instead and shifts the
 * offsets of every later field.
 */
#include "generation/outputtable.h"

#include <QStringEncoder>

#include <algorithm>

namespace sigap {

namespace {

// Appends a text's UTF-8 to out (a lone surrogate becomes U+FFFD), without a temporary.
void appendUtf8(QByteArray &out, QStringView text)
{
    // The buffer is first grown to the encoder's worst-case size, then cut back to where the
    // encoder stopped, so the encoded bytes are never copied again.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype from = out.size();
    out.resize(from + encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(out.data() + from, text);
    out.truncate(end - out.constData());
}

} // namespace

QByteArray fileUtf8(QStringView text)
{
    QByteArray out;
    appendUtf8(out, text);
    return out;
}

// The field list is fixed for the table's life, since every record's offset and null slots are
// sized from its count.
OutputTable::OutputTable(QVector<FieldDef> fields) : m_fields(std::move(fields)) {}

// A linear scan: with names differing only in case, the first one wins.
int OutputTable::indexOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void OutputTable::clear()
{
    m_rows.clear();
    m_bounds.clear();
    m_nulls.clear();
}

int OutputTable::rowCount() const { return int(m_rows.size()); }

// Each new record gets fieldCount()+1 zero offsets and fieldCount() true flags, so every cell
// starts empty and null. With 14 fields that is 15 offsets and 14 flags.
Record OutputTable::append()
{
    // The record before is complete as a rule: give back what its growth reserved.
    if (!m_rows.isEmpty())
        m_rows.last().squeeze();
    m_rows.append(QByteArray());
    m_bounds.resize(m_bounds.size() + size_t(m_fields.size() + 1), 0);
    m_nulls.resize(m_nulls.size() + size_t(m_fields.size()), true);
    return Record(this, int(m_rows.size()) - 1);
}

// Does nothing on an empty table.
void OutputTable::removeLast()
{
    if (m_rows.isEmpty())
        return;
    m_rows.removeLast();
    m_bounds.resize(m_bounds.size() - size_t(m_fields.size() + 1));
    m_nulls.resize(m_nulls.size() - size_t(m_fields.size()));
}

// Stable compaction in place: kept never passes i, so rows only move down over slots already read.
// Keeping rows 1 and 3 of four moves row 1 to 0 and row 3 to 1, then shrinks to 2. Record handles
// held from before then point at other rows.
void OutputTable::retain(const std::function<bool(const Record &)> &keep)
{
    const size_t nb = size_t(m_fields.size() + 1);
    const size_t nn = size_t(m_fields.size());
    int kept = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!keep(Record(this, i)))
            continue;
        if (kept != i) {
            m_rows[kept] = std::move(m_rows[i]);
            std::copy_n(m_bounds.begin() + i * nb, nb, m_bounds.begin() + kept * nb);
            std::copy_n(m_nulls.begin() + i * nn, nn, m_nulls.begin() + kept * nn);
        }
        ++kept;
    }
    m_rows.resize(kept);
    m_bounds.resize(size_t(kept) * nb);
    m_nulls.resize(size_t(kept) * nn);
}

// No range check is made: row and field must be valid.
bool OutputTable::isNull(int row, int field) const
{
    return m_nulls[size_t(row) * size_t(m_fields.size()) + size_t(field)];
}

// A null cell gives a null QString, and Record::text passes it on unchanged.
QString OutputTable::value(int row, int field) const
{
    if (isNull(row, field))
        return QString();
    const quint32 *b = bounds(row);
    return QString::fromUtf8(m_rows[row].constData() + b[field], qsizetype(b[field + 1] - b[field]));
}

// The views point into m_rows, so any later set, append or retain can leave them dangling.
void OutputTable::rowCells(int row, std::vector<QByteArrayView> &cells) const
{
    cells.clear();
    const char *data = m_rows[row].constData();
    const quint32 *b = bounds(row);
    const size_t nulls = size_t(row) * size_t(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_nulls[nulls + size_t(i)])
            cells.emplace_back();
        else
            cells.emplace_back(data + b[i], qsizetype(b[i + 1] - b[i]));
    }
}

// Takes the append path when the cell is empty and starts at the record's end, which holds while
// fields are filled in order. Otherwise the old bytes are replaced.
void OutputTable::set(int row, int field, const QString &value, bool isNull)
{
    QByteArray &r = m_rows[row];
    quint32 *b = bounds(row);
    const quint32 from = b[field];
    const quint32 oldSize = b[field + 1] - from;
    quint32 newSize = 0;
    if (from == quint32(r.size()) && oldSize == 0) {
        // Filled in field order: the record grows at its end.
        if (!isNull)
            appendUtf8(r, value);
        newSize = quint32(r.size()) - from;
    } else {
        const QByteArray bytes = isNull ? QByteArray() : fileUtf8(value);
        newSize = quint32(bytes.size());
        r.replace(qsizetype(from), qsizetype(oldSize), bytes);
    }
    // The offsets are unsigned, so a shrink relies on wraparound. For example, when field 2 goes
    // from 5 bytes to 3, every later offset, including the closing one, drops by 2.
    if (newSize != oldSize)
        for (int i = field + 1; i <= m_fields.size(); ++i)
            b[i] = b[i] + newSize - oldSize;
    m_nulls[size_t(row) * size_t(m_fields.size()) + size_t(field)] = isNull;
}

// Only Text fields are cut, using the width or 20 when the width is not positive. Other kinds keep
// their full length. For example, width 4 turns "12345" into "1234".
void Record::setText(int field, const QString &value)
{
    const FieldDef &def = m_table->m_fields[field];
    const int width = def.kind == FieldKind::Text ? (def.width > 0 ? def.width : 20) : int(value.size());
    m_table->set(m_row, field, value.left(width), false);
}

void Record::setInteger(int field, qint64 value)
{
    m_table->set(m_row, field, QString::number(value), false);
}

// Years from 1 to 9999 are zero-padded to four digits, so year 987 is written as "0987". Other
// valid years go through QDate::toString.
void Record::setDate(int field, const QDate &value)
{
    if (!value.isValid()) {
        setNull(field);
        return;
    }
    int y = 0, m = 0, d = 0;
    value.getDate(&y, &m, &d);
    if (y < 1 || y > 9999) {
        m_table->set(m_row, field, value.toString(QStringLiteral("yyyy-MM-dd")), false);
        return;
    }
    // yyyy-MM-dd written directly: the locale-aware formatter costs more than the rest of
    // a date field.
    char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                         char16_t(u'0' + y % 10), u'-', char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'-',
                         char16_t(u'0' + d / 10), char16_t(u'0' + d % 10)};
    m_table->set(m_row, field, QString(reinterpret_cast<const QChar *>(text), 10), false);
}

// Only the date part is written, and the time of day is dropped.
void Record::setTimestamp(int field, const QDateTime &value)
{
    setDate(field, value.isValid() ? value.date() : QDate());
}

// A null cell holds no bytes; only its flag tells it apart from an empty text.
void Record::setNull(int field) { m_table->set(m_row, field, QString(), true); }

bool Record::isNull(int field) const { return m_table->isNull(m_row, field); }

QString Record::text(int field) const { return m_table->value(m_row, field); }

} // namespace sigap
