/*
 * Keeps each row of an output table as one string. Its cells are split by a separator character,
 * and a cell holding only a marker character is null. A new row is a copy of the all-null template
 * built in the constructor. A Record is a row index into its table. Its typed setters turn a value
 * into text and pass it to set, which splices it into the row. Reads find a cell by counting
 * separators from the start of the row.
 */
#include "sigap/outputtable.h"

namespace sigap {

namespace {
const QChar kSep(0x1F);  // between cells
const QChar kNull(0x1E); // a null cell

// Bounds [from, to) of a cell within a row, found without copying.
void cellBounds(const QString &row, int field, int &from, int &to)
{
    from = 0;
    for (int i = 0; i < field; ++i)
        from = int(row.indexOf(kSep, from)) + 1;
    to = int(row.indexOf(kSep, from));
    if (to < 0)
        to = int(row.size());
}

bool isNullCell(const QString &row, int from, int to)
{
    // Only a cell made of the marker alone is null. set turns markers inside real values into
    // spaces, so an empty string stays distinct from null.
    return to - from == 1 && row.at(from) == kNull;
}
} // namespace

OutputTable::OutputTable(QVector<FieldDef> fields) : m_fields(std::move(fields))
{
    // Each field takes its marker plus one separator between fields, so three fields make five
    // characters.
    m_emptyRow.reserve(m_fields.size() * 2);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i)
            m_emptyRow += kSep;
        m_emptyRow += kNull;
    }
}

int OutputTable::indexOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void OutputTable::clear() { m_rows.clear(); }

int OutputTable::rowCount() const { return int(m_rows.size()); }

Record OutputTable::append()
{
    m_rows.append(m_emptyRow);
    return Record(this, int(m_rows.size()) - 1);
}

void OutputTable::removeLast()
{
    if (!m_rows.isEmpty())
        m_rows.removeLast();
}

void OutputTable::retain(const std::function<bool(const Record &)> &keep)
{
    // The rows are rebuilt. A Record taken before this call keeps its old index, which may now
    // name another row.
    QVector<QString> kept;
    kept.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        if (keep(Record(this, i)))
            kept.append(m_rows[i]);
    m_rows = std::move(kept);
}

bool OutputTable::isNull(int row, int field) const
{
    const QString &r = m_rows[row];
    int from = 0, to = 0;
    cellBounds(r, field, from, to);
    return isNullCell(r, from, to);
}

QString OutputTable::value(int row, int field) const
{
    const QString &r = m_rows[row];
    int from = 0, to = 0;
    cellBounds(r, field, from, to);
    return isNullCell(r, from, to) ? QString() : r.mid(from, to - from);
}

void OutputTable::rowCells(int row, std::vector<QStringView> &cells) const
{
    cells.clear();
    const QString &r = m_rows[row];
    int from = 0;
    for (int i = 0; i < m_fields.size(); ++i) {
        int to = int(r.indexOf(kSep, from));
        if (to < 0)
            to = int(r.size());
        if (isNullCell(r, from, to))
            cells.emplace_back();
        else
            cells.emplace_back(r.constData() + from, to - from);
        from = to + 1;
    }
}

void OutputTable::set(int row, int field, const QString &value, bool isNull)
{
    QString cell = isNull ? QString(kNull) : value;
    // Control characters of the storage never reach a value.
    cell.replace(kSep, QLatin1Char(' '));
    if (!isNull)
        cell.replace(kNull, QLatin1Char(' '));
    QString &r = m_rows[row];
    int from = 0, to = 0;
    cellBounds(r, field, from, to);
    // Only [from, to) is replaced, so the separators and the number of cells stay the same.
    r.replace(from, to - from, cell);
}

void Record::setText(int field, const QString &value)
{
    const FieldDef &def = m_table->m_fields[field];
    // Text is cut to the field's width, or to 20 when no width is set; other kinds keep the whole
    // value.
    const int width = def.kind == FieldKind::Text ? (def.width > 0 ? def.width : 20) : int(value.size());
    m_table->set(m_row, field, value.left(width), false);
}

void Record::setInteger(int field, qint64 value)
{
    m_table->set(m_row, field, QString::number(value), false);
}

void Record::setDate(int field, const QDate &value)
{
    if (!value.isValid())
        setNull(field);
    else
        m_table->set(m_row, field, value.toString(QStringLiteral("yyyy-MM-dd")), false);
}

void Record::setTimestamp(int field, const QDateTime &value)
{
    setDate(field, value.isValid() ? value.date() : QDate());
}

void Record::setNull(int field) { m_table->set(m_row, field, QString(), true); }

bool Record::isNull(int field) const { return m_table->isNull(m_row, field); }

QString Record::text(int field) const { return m_table->value(m_row, field); }

} // namespace sigap
