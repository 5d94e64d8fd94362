// Source rows held compactly: every row is one run of bytes in large shared chunks, each
// cell a tag byte followed by its value (variable-length integers, UTF-8 texts). A few
// hundred thousand rows of a generator's statement take tens of megabytes at most.
#include "generation/sourcetable.h"

#include "base/win1252.h"
#include "data/fbtext.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace sigap {

namespace {

// Each encoded cell opens with one of these bytes; encodeCell and encodeNumber write the layouts
// noted here, and skipCell and readCell must step through exactly the same bytes, so a new tag or
// layout needs all four changed together.
enum Tag : quint8 {
    TagNull = 0,
    TagText = 1,      // varint length, UTF-8 bytes
    TagInt = 2,       // zigzag varint
    // The scale byte holds 0..18 only, because encodeNumber keeps the decimal form just for that
    // range.
    TagDecimal = 3,   // zigzag varint value, one byte scale
    TagDouble = 4,    // 8 bytes, text derived
    TagDoubleText = 5,// 8 bytes, varint length, UTF-8 text as the cursor gave it
    TagDate = 6,      // zigzag varint Julian day
    TagTime = 7,      // varint milliseconds since midnight
    TagTimestamp = 8, // zigzag varint Julian day, varint milliseconds
    TagBytes = 9,     // varint length, raw bytes
    TagBool = 10,     // one byte
};

// How a column's cells are read from the cursor (decided on its first non-null cell).
enum class ColumnKind { Unknown, Text, Int, Bool, Number, Date, Time, Timestamp, Bytes };

// Rows are packed into 1 MiB chunks; a single row longer than that gets a chunk of its own size.
constexpr int kChunkSize = 1 << 20;

// Seven bits per byte, lowest first, with the high bit set on every byte but the last: 300 is
// written as 0xAC 0x02, and values below 128 take one byte.
void putVarint(QByteArray &out, quint64 v)
{
    while (v >= 0x80) {
        out.append(char(quint8(v) | 0x80));
        v >>= 7;
    }
    out.append(char(quint8(v)));
}

// Zigzag mapping so that small negative values stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
void putSigned(QByteArray &out, qint64 v)
{
    putVarint(out, (quint64(v) << 1) ^ quint64(v >> 63));
}

void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    putVarint(out, quint64(utf8.size()));
    out.append(utf8);
}

// Advances p past the last byte it reads.
quint64 getVarint(const char *&p)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const quint8 b = quint8(*p++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

// Undoes putSigned: 3 gives (3 >> 1) ^ -1, which is -2.
qint64 getSigned(const char *&p)
{
    const quint64 v = getVarint(p);
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// The eight bytes sit at any offset inside a row, so they are copied out rather than read through
// a double pointer.
double getDouble(const char *&p)
{
    double d;
    std::memcpy(&d, p, sizeof d);
    p += sizeof d;
    return d;
}

QString decimalText(qint64 value, int scale)
{
    fb::Decimal d;
    d.value = value;
    d.scale = scale;
    return d.toString();
}

double decimalNumber(qint64 value, int scale)
{
    fb::Decimal d;
    d.value = value;
    d.scale = scale;
    return d.toDouble();
}

// One decoded cell.
struct Cell
{
    quint8 tag = TagNull;
    qint64 i = 0;  // Int, Decimal value, Date/Timestamp day, Time ms
    qint64 j = 0;  // Decimal scale, Timestamp ms
    double d = 0;  // Double
    const char *bytes = nullptr; // Text, DoubleText, Bytes
    int size = 0;
};

// Returns the address just past the cell at p. Walking the cells this way is how a column is
// reached, since rows store no per-column offsets.
const char *skipCell(const char *p)
{
    const quint8 tag = quint8(*p++);
    switch (tag) {
    case TagNull:
        break;
    case TagText:
    case TagBytes: {
        const quint64 n = getVarint(p);
        p += n;
        break;
    }
    case TagInt:
    case TagDate:
    case TagTime:
        getVarint(p);
        break;
    case TagDecimal:
        getVarint(p);
        ++p;
        break;
    case TagBool:
        ++p;
        break;
    case TagDouble:
        p += sizeof(double);
        break;
    case TagDoubleText: {
        p += sizeof(double);
        const quint64 n = getVarint(p);
        p += n;
        break;
    }
    case TagTimestamp:
        getVarint(p);
        getVarint(p);
        break;
    }
    return p;
}

// Text, DoubleText and Bytes cells keep a pointer into the chunk rather than a copy; the pointer
// is only good while that chunk has not been released.
Cell readCell(const char *p)
{
    Cell c;
    c.tag = quint8(*p++);
    switch (c.tag) {
    case TagNull:
        break;
    case TagText:
    case TagBytes:
        c.size = int(getVarint(p));
        c.bytes = p;
        break;
    case TagInt:
    case TagDate:
        c.i = getSigned(p);
        break;
    case TagTime:
        c.i = qint64(getVarint(p));
        break;
    case TagDecimal:
        c.i = getSigned(p);
        // The scale is the cell's last byte, so p is not advanced past it.
        c.j = quint8(*p);
        break;
    case TagBool:
        c.i = *p ? 1 : 0;
        break;
    case TagDouble:
        c.d = getDouble(p);
        break;
    case TagDoubleText:
        c.d = getDouble(p);
        c.size = int(getVarint(p));
        c.bytes = p;
        break;
    case TagTimestamp:
        c.i = getSigned(p);
        c.j = qint64(getVarint(p));
        break;
    }
    return c;
}

// A text cell read as the cursor reads it, giving zero (or an invalid date) where the
// cursor would fail.
double textNumber(const QString &text) { return fb::numberFromText(text).value_or(0.0); }

qint64 roundedInt64(double d) { return fb::roundedInt64(d).value_or(0); }

// Whole-number text is kept exactly; text with a fraction is rounded through a double, and
// unreadable text gives 0.
qint64 textInt64(const QString &text)
{
    fb::Decimal value;
    if (!fb::decimalFromText(text, value))
        return 0;
    return value.scale == 0 ? value.value : roundedInt64(value.toDouble());
}

QDate textDate(const QString &text) { return fb::dateFromText(text); }
QDateTime textTimestamp(const QString &text) { return fb::timestampFromText(text); }

} // namespace

struct SourceTable::Impl
{
    QStringList columns;
    // A name used by several columns maps to the first one only, so the later ones can be reached
    // by index alone.
    QHash<QString, int> index; // upper-case column name -> first column of that name
    struct LiteralHit
    {
        const QChar *text;
        qsizetype size;
        int column;
    };
    static constexpr size_t kLiteralHits = 64;
    // Filled by column() and capped at kLiteralHits entries; a miss is cached too, with column -1.
    std::vector<LiteralHit> literalHits; // column lookups by literal names, see column()
    std::vector<QByteArray> chunks;
    // Example: a row at offset 100 of chunk 2 is stored as 2 << 32 | 100.
    std::vector<quint64> rowStart; // chunk << 32 | offset
    size_t released = 0;           // chunks below this one have been given back

    const char *rowData(int row) const
    {
        const quint64 at = rowStart[size_t(row)];
        return chunks[size_t(at >> 32)].constData() + (at & 0xFFFFFFFFu);
    }

    // Checks the row and the column, then skips every cell before the column on each call, so
    // reading a cell costs more the further right its column lies.
    Cell cell(int row, int column) const
    {
        if (row < 0 || row >= int(rowStart.size()) || column < 0 || column >= columns.size())
            throw fb::Error(QStringLiteral("Coluna %1 ou linha %2 inexistente no conjunto de dados.")
                                .arg(column)
                                .arg(row + 1));
        // A row whose chunk releaseBefore has emptied throws here instead of being read.
        if ((rowStart[size_t(row)] >> 32) < released)
            throw fb::Error(QStringLiteral("Linha %1 do conjunto de dados já liberada.").arg(row + 1));
        const char *p = rowData(row);
        for (int c = 0; c < column; ++c)
            p = skipCell(p);
        return readCell(p);
    }

    // A new chunk starts whenever the row would push the current chunk past its reserved capacity,
    // so a chunk never reallocates while rows are appended and no row is ever split across two
    // chunks.
    void appendRow(const QByteArray &encoded)
    {
        if (chunks.empty() || chunks.back().size() + encoded.size() > chunks.back().capacity()) {
            QByteArray chunk;
            chunk.reserve(qMax(kChunkSize, int(encoded.size())));
            chunks.push_back(std::move(chunk));
        }
        QByteArray &chunk = chunks.back();
        rowStart.push_back((quint64(chunks.size() - 1) << 32) | quint64(chunk.size()));
        chunk.append(encoded);
    }
};

SourceTable::SourceTable() : d(std::make_unique<Impl>()) {}
SourceTable::~SourceTable() = default;
SourceTable::SourceTable(SourceTable &&) noexcept = default;
SourceTable &SourceTable::operator=(SourceTable &&) noexcept = default;

namespace {

// How a column is kept, from the type of its first non-null cell.
ColumnKind columnKind(const QVariant &value)
{
    // Strings, and any type not listed, are kept as text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ColumnKind::Int;
    case QMetaType::Bool:
        return ColumnKind::Bool;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnKind::Number;
    case QMetaType::QDate:
        return ColumnKind::Date;
    case QMetaType::QTime:
        return ColumnKind::Time;
    case QMetaType::QDateTime:
        return ColumnKind::Timestamp;
    case QMetaType::QByteArray:
        return ColumnKind::Bytes;
    default:
        return ColumnKind::Text;
    }
}

// A number cell: fixed-point values keep their exact digits; anything whose text or number
// the decimal form would not reproduce is kept as the cursor gave it.
void encodeNumber(QByteArray &row, const fb::Cursor &cursor, int c)
{
    // Reads the cell as text, as a double and, where possible, as a fixed-point decimal, and keeps
    // whichever of three forms gives back both the text and the number the cursor reported.
    const QString text = cursor.text(c);
    const double number = cursor.number(c);
    fb::Decimal dec;
    bool exact = true;
    try {
        dec = cursor.decimal(c);
    } catch (const fb::Error &) {
        exact = false; // a double in exponent form
    }
    // The decimal form is chosen only when its text and its double both equal the cursor's, so
    // SourceRow::text and number return the same values a direct read would.
    if (exact && dec.scale >= 0 && dec.scale <= 18 && dec.toString() == text && dec.toDouble() == number) {
        row.append(char(TagDecimal));
        putSigned(row, dec.value);
        row.append(char(quint8(dec.scale)));
    } else if (fb::doubleText(number) == text) {
        row.append(char(TagDouble));
        row.append(reinterpret_cast<const char *>(&number), sizeof number);
    } else {
        row.append(char(TagDoubleText));
        row.append(reinterpret_cast<const char *>(&number), sizeof number);
        putText(row, text);
    }
}

// Appends the non-null cell c of the cursor's current row, kept as its column's kind.
void encodeCell(QByteArray &row, const fb::Cursor &cursor, int c, ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Unknown:
    case ColumnKind::Text:
        row.append(char(TagText));
        putText(row, cursor.text(c));
        break;
    case ColumnKind::Int:
        row.append(char(TagInt));
        putSigned(row, cursor.int64(c));
        break;
    case ColumnKind::Bool:
        row.append(char(TagBool));
        // Booleans are read through int64: any nonzero value is stored as 1.
        row.append(char(cursor.int64(c) ? 1 : 0));
        break;
    case ColumnKind::Number:
        encodeNumber(row, cursor, c);
        break;
    case ColumnKind::Date:
        row.append(char(TagDate));
        putSigned(row, cursor.date(c).toJulianDay());
        break;
    case ColumnKind::Time:
        row.append(char(TagTime));
        // A negative millisecond count is clamped to 0 so that it fits the unsigned varint.
        putVarint(row, quint64(qMax(0, cursor.time(c).msecsSinceStartOfDay())));
        break;
    case ColumnKind::Timestamp: {
        const QDateTime ts = cursor.timestamp(c);
        row.append(char(TagTimestamp));
        putSigned(row, ts.date().toJulianDay());
        putVarint(row, quint64(qMax(0, ts.time().msecsSinceStartOfDay())));
        break;
    }
    case ColumnKind::Bytes: {
        const QByteArray bytes = cursor.blob(c);
        row.append(char(TagBytes));
        putVarint(row, quint64(bytes.size()));
        row.append(bytes);
        break;
    }
    }
}

} // namespace

// Records the column names, then encodes each row into one reused buffer and appends it. Every
// column is given a kind from its first non-null cell, and its later cells are read from the
// cursor as that kind. When stop answers true, the loop ends and the rows read so far are
// returned.
SourceTable SourceTable::fetch(fb::Cursor &cursor, const std::function<bool()> &stop)
{
    SourceTable table;
    Impl &t = *table.d;
    const int n = cursor.columnCount();
    for (int c = 0; c < n; ++c) {
        const QString name = cursor.columnName(c);
        t.columns << name;
        const QString key = name.toUpper();
        // Names are indexed in upper case, with the first column of a name taking it.
        if (!t.index.contains(key))
            t.index.insert(key, c);
    }

    std::vector<ColumnKind> kinds(size_t(n), ColumnKind::Unknown);
    QByteArray row;
    constexpr int kRowsBetweenStopTests = 256;
    int sinceStopTest = 0;
    while (cursor.next()) {
        // stop is asked only once every 256 rows, which keeps its cost low on long results.
        if (stop && ++sinceStopTest == kRowsBetweenStopTests) {
            sinceStopTest = 0;
            if (stop())
                break;
        }
        row.clear();
        for (int c = 0; c < n; ++c) {
            if (cursor.isNull(c)) {
                row.append(char(TagNull));
                continue;
            }
            ColumnKind &kind = kinds[size_t(c)];
            // The kind is fixed at the first non-null cell: for example, a column whose first
            // value arrives as an integer is encoded as Int in every later row.
            if (kind == ColumnKind::Unknown)
                kind = columnKind(cursor.value(c));
            encodeCell(row, cursor, c, kind);
        }
        t.appendRow(row);
    }
    // No rows are appended after fetch, so unused reserved space is given back; this also lowers
    // what memoryUsage reports.
    for (QByteArray &chunk : t.chunks)
        chunk.squeeze();
    t.rowStart.shrink_to_fit();
    return table;
}

int SourceTable::rowCount() const { return int(d->rowStart.size()); }

// Empties every chunk before the one holding the given row. That chunk is kept, so the rows
// sharing it stay readable. Example: a row in chunk 3 frees chunks 0 to 2 and sets released to 3.
// A row of 0 or less, or one past the last row, does nothing.
void SourceTable::releaseBefore(int row)
{
    if (row <= 0 || row >= rowCount())
        return;
    const size_t chunk = size_t(d->rowStart[size_t(row)] >> 32);
    for (; d->released < chunk; ++d->released)
        d->chunks[d->released] = QByteArray();
}

// Counts reserved capacity rather than bytes in use, and released chunks add nothing;
// SourceReader::work compares this total against kHeldBytes before it starts the next reading.
qint64 SourceTable::memoryUsage() const
{
    qint64 bytes = qint64(d->rowStart.capacity() * sizeof(quint64));
    for (const QByteArray &chunk : d->chunks)
        bytes += chunk.capacity();
    return bytes;
}

const QStringList &SourceTable::columns() const { return d->columns; }

int SourceTable::column(const QString &name) const
{
    // The fills ask for the same few columns by literal name once per row: a literal's text
    // never moves or changes, so its address identifies the name and the hash is skipped.
    const bool literal = !name.data_ptr().isMutable();
    if (literal) {
        for (const Impl::LiteralHit &hit : d->literalHits)
            if (hit.text == name.constData() && hit.size == name.size())
                return hit.column;
    }
    // The exact spelling is tried first, then upper case, so column names match in any case; an
    // unknown name gives -1.
    auto it = d->index.constFind(name);
    if (it == d->index.constEnd())
        it = d->index.constFind(name.toUpper());
    const int column = it == d->index.constEnd() ? -1 : it.value();
    // Only the first 64 distinct literals are cached; any literal after that always goes through
    // the hash.
    if (literal && d->literalHits.size() < Impl::kLiteralHits)
        d->literalHits.push_back(Impl::LiteralHit{name.constData(), name.size(), column});
    return column;
}

// ---- SourceRow -----------------------------------------------------------

int SourceRow::column(const QString &name) const
{
    // Unlike SourceTable::column, an unknown name throws here instead of returning -1.
    const int c = m_table->column(name);
    if (c < 0)
        throw fb::Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return c;
}

bool SourceRow::has(const QString &name) const { return m_table->column(name) >= 0; }

bool SourceRow::isNull(int c) const { return m_table->impl()->cell(m_row, c).tag == TagNull; }

// Turns any stored kind into text: dates come out as dd/MM/yyyy, times as hh:mm:ss, bytes through
// decode1252 and booleans as "True" or "False"; a null cell gives an empty string.
QString SourceRow::text(int c) const
{
    const Cell cell = m_table->impl()->cell(m_row, c);
    switch (cell.tag) {
    case TagText:
    case TagDoubleText:
        return QString::fromUtf8(cell.bytes, cell.size);
    case TagInt:
        return QString::number(cell.i);
    case TagDecimal:
        return decimalText(cell.i, int(cell.j));
    case TagDouble:
        return fb::doubleText(cell.d);
    case TagDate:
        return QDate::fromJulianDay(cell.i).toString(QStringLiteral("dd/MM/yyyy"));
    case TagTime:
        return QTime::fromMSecsSinceStartOfDay(int(cell.i)).toString(QStringLiteral("hh:mm:ss"));
    case TagTimestamp:
        return QDateTime(QDate::fromJulianDay(cell.i), QTime::fromMSecsSinceStartOfDay(int(cell.j)))
            .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case TagBytes:
        return decode1252(cell.bytes, cell.size);
    case TagBool:
        return cell.i ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

// Text and bytes are parsed, with 0 where parsing fails; null, date, time and timestamp cells give
// 0.
double SourceRow::number(int c) const
{
    const Cell cell = m_table->impl()->cell(m_row, c);
    switch (cell.tag) {
    case TagText:
        return textNumber(QString::fromUtf8(cell.bytes, cell.size));
    case TagInt:
        return double(cell.i);
    case TagDecimal:
        return decimalNumber(cell.i, int(cell.j));
    case TagDouble:
    case TagDoubleText:
        return cell.d;
    case TagBytes:
        return textNumber(decode1252(cell.bytes, cell.size));
    case TagBool:
        return double(cell.i);
    }
    return 0.0;
}

// Integers and decimals of scale 0 come back exactly; any other number is rounded, with 0 where
// the rounding gives no value. Null, date, time and timestamp cells give 0.
qint64 SourceRow::int64(int c) const
{
    const Cell cell = m_table->impl()->cell(m_row, c);
    switch (cell.tag) {
    case TagText:
        return textInt64(QString::fromUtf8(cell.bytes, cell.size));
    case TagInt:
        return cell.i;
    case TagDecimal:
        return cell.j == 0 ? cell.i : roundedInt64(decimalNumber(cell.i, int(cell.j)));
    case TagDouble:
    case TagDoubleText:
        return roundedInt64(cell.d);
    case TagBytes:
        return textInt64(decode1252(cell.bytes, cell.size));
    case TagBool:
        return cell.i;
    }
    return 0;
}

QDate SourceRow::date(int c) const
{
    const Cell cell = m_table->impl()->cell(m_row, c);
    switch (cell.tag) {
    case TagDate:
    case TagTimestamp:
        return QDate::fromJulianDay(cell.i);
    case TagText:
    case TagDoubleText:
        return textDate(QString::fromUtf8(cell.bytes, cell.size));
    case TagInt:
    case TagDecimal:
    case TagDouble:
    case TagBool:
        // Numbers and booleans are parsed through their own text, as they would be from the
        // cursor.
        return textDate(SourceRow::text(c));
    case TagBytes:
        return textDate(decode1252(cell.bytes, cell.size));
    }
    return QDate();
}

QDateTime SourceRow::timestamp(int c) const
{
    const Cell cell = m_table->impl()->cell(m_row, c);
    switch (cell.tag) {
    // Stored dates and times are taken as they are, without a time zone: a local time
    // would cost a zone lookup per row and make the value depend on the machine's zone.
    case TagDate:
        // Dates and timestamps are built in UTC, so the result does not depend on the machine's
        // time zone.
        return QDateTime(QDate::fromJulianDay(cell.i), QTime(0, 0), Qt::UTC);
    case TagTimestamp:
        return QDateTime(QDate::fromJulianDay(cell.i), QTime::fromMSecsSinceStartOfDay(int(cell.j)), Qt::UTC);
    case TagText:
    case TagDoubleText:
        return textTimestamp(QString::fromUtf8(cell.bytes, cell.size));
    case TagInt:
    case TagDecimal:
    case TagDouble:
    case TagBool:
        return textTimestamp(SourceRow::text(c));
    case TagBytes:
        return textTimestamp(decode1252(cell.bytes, cell.size));
    }
    return QDateTime();
}

} // namespace sigap
