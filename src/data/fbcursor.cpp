// Cursors: rows fetched one at a time into one buffer, values decoded only when asked for.
#include "base/win1252.h"
#include "data/fbimpl.h"
#include "data/fbtext.h"

#include <QtNumeric>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace Firebird;

namespace sigap::fb {

namespace {

// Copies the bytes with memcpy instead of casting the pointer, so a value can be read at any
// offset of the row buffer whatever its alignment.
template<typename T>
T load(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

QDate fromIscDate(ISC_DATE date)
{
    // ISC_DATE counts days from the engine's base date; adding the constant turns that count into
    // the Julian day number QDate uses.
    return QDate::fromJulianDay(qint64(date) + 2400001);
}

QTime fromIscTime(ISC_TIME time)
{
    // ISC_TIME counts ten-thousandths of a second, so dividing by 10 gives milliseconds, e.g.
    // 360000000 becomes 36000000 ms, 10:00:00. The last digit is dropped.
    return QTime::fromMSecsSinceStartOfDay(int(time / 10));
}

const qint64 powersOf10[19] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                               100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                               1000000000000LL, 10000000000000LL, 100000000000000LL,
                               1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                               1000000000000000000LL};

bool isInteger(unsigned type)
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

bool isFloat(unsigned type)
{
    return type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT;
}

Error conversionError(const QString &text, const char *what)
{
    // The message reads "'<text>' não é <what> válido."
    return Error(QStringLiteral("'%1' não é %2 válido.").arg(text, QLatin1String(what)));
}

// Parsing follows decimalFromText; a false result becomes an Error quoting the text.
Decimal parseDecimal(const QString &text)
{
    Decimal value;
    if (!decimalFromText(text, value))
        throw conversionError(text, "um valor numérico");
    return value;
}

// roundedInt64 gives no value when d cannot be an int64; shown is the text quoted in the message.
qint64 roundToInt64(double d, const QString &shown)
{
    const std::optional<qint64> value = roundedInt64(d);
    if (!value)
        throw conversionError(shown, "um valor inteiro");
    return *value;
}

} // namespace

int Columns::indexOf(const QString &name) const
{
    // The exact name is tried first, then its upper case, so "nome" finds NOME.
    auto it = byName.constFind(name);
    if (it == byName.constEnd())
        it = byName.constFind(name.toUpper());
    return it == byName.constEnd() ? -1 : it.value();
}

Cursor::Impl::~Impl()
{
    QuietStatus quiet;
    // Closing the result set releases it on success; only after a failed close is it released
    // here. Then the transaction and attachment references the cursor holds are dropped.
    if (rs) {
        rs->close(&quiet);
        if (quiet.failed())
            rs->release();
    }
    if (tra)
        tra->release();
    if (att)
        att->release();
}

Cursor::Cursor() : d(std::make_unique<Impl>()) {}
Cursor::~Cursor() = default;
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&) noexcept = default;

bool Cursor::next()
{
    // A default, moved-from, closed or finished cursor answers false without calling the engine.
    if (!d || !d->rs || d->atEnd)
        return false;
    // Each row is fetched into the single buffer over the previous one; values read from the
    // previous row are not kept.
    if (d->rs->fetchNext(&d->status, d->buffer.data()) == IStatus::RESULT_OK)
        return true;
    // atEnd is set before close, so later calls return false without fetching even if close
    // throws.
    d->atEnd = true;
    close(); // frees the engine's cursor as soon as the rows are done
    return false;
}

void Cursor::close()
{
    if (!d || !d->rs)
        return;
    IResultSet *rs = d->rs;
    // rs is cleared before closing, so the destructor does not close it again after a failure. The
    // failure is then raised as Error or ConflictError.
    d->rs = nullptr;
    QuietStatus quiet;
    rs->close(&quiet);
    if (quiet.failed()) {
        rs->release();
        raise(statusText(&quiet), statusCodes(&quiet));
    }
}

int Cursor::columnCount() const
{
    // 0 for a cursor without columns, such as a default-constructed one.
    return d && d->columns ? int(d->columns->list.size()) : 0;
}

QString Cursor::columnName(int column) const
{
    return column >= 0 && column < columnCount() ? d->columns->list[size_t(column)].name : QString();
}

int Cursor::indexOf(const QString &name) const
{
    return d && d->columns ? d->columns->indexOf(name) : -1;
}

int Cursor::col(const QString &name) const
{
    const int index = indexOf(name);
    if (index < 0)
        throw Error(QStringLiteral("Campo não encontrado: %1").arg(name));
    return index;
}

namespace {

struct Field
{
    // c and p point into the cursor's Impl, and p points into the row buffer, so a Field's value
    // is good only until the next fetch.
    const Column &c;
    const unsigned char *p; // the value in the row buffer

    qint64 integerValue() const
    {
        switch (c.type) {
        case SQL_SHORT: return load<ISC_SHORT>(p);
        case SQL_LONG: return load<ISC_LONG>(p);
        default: return load<ISC_INT64>(p);
        }
    }
    Decimal decimalValue() const
    {
        // The engine gives decimals a negative scale, so Decimal's scale is its negation: raw
        // 12345 at engine scale -2 gives {12345, 2}, that is 123.45.
        Decimal result{integerValue(), -c.scale};
        if (result.scale < 0) { // a positive engine scale: a multiple of a power of ten
            // Example: raw 7 at engine scale 3 becomes {7000, 0}.
            result.value *= powersOf10[qMin(18, -result.scale)];
            result.scale = 0;
        }
        return result;
    }
    double doubleValue() const
    {
        return c.type == SQL_FLOAT ? double(load<float>(p)) : load<double>(p);
    }
    QByteArray textBytes() const
    {
        // A VARYING value starts with its 2-byte length, and the characters follow it.
        if (c.type == SQL_VARYING)
            return QByteArray(reinterpret_cast<const char *>(p) + sizeof(ISC_USHORT), load<ISC_USHORT>(p));
        return QByteArray(reinterpret_cast<const char *>(p), int(c.length));
    }
    QString textValue() const
    {
        const char *chars = reinterpret_cast<const char *>(p);
        int length;
        if (c.type == SQL_VARYING) {
            length = load<ISC_USHORT>(p);
            chars += sizeof(ISC_USHORT);
        } else {
            // CHAR is padded with spaces to its full length, and trailing spaces are trimmed, so
            // "AB   " gives "AB"; VARYING keeps its spaces.
            length = int(c.length);
            while (length > 0 && chars[length - 1] == ' ')
                --length;
        }
        return decode1252(chars, length);
    }
};

} // namespace

// Reads a whole blob of the current row.
static QByteArray readBlob(Cursor::Impl *d, const unsigned char *p)
{
    // The row holds only the blob id; the content is opened through the cursor's attachment and
    // transaction.
    ISC_QUAD id = load<ISC_QUAD>(p);
    IBlob *blob = d->att->openBlob(&d->status, d->tra, &id, 0, nullptr);
    QByteArray bytes;
    try {
        const unsigned chunk = 65535;
        for (;;) {
            const auto size = bytes.size();
            // Grows the array by a full chunk, lets getSegment fill what it can, then shrinks it
            // to the bytes actually received.
            bytes.resize(size + chunk);
            unsigned got = 0;
            const int result = blob->getSegment(&d->status, chunk, bytes.data() + size, &got);
            bytes.resize(size + got);
            // A partial segment keeps the loop going; only NO_DATA ends it.
            if (result == IStatus::RESULT_NO_DATA)
                break;
        }
        blob->close(&d->status);
    } catch (...) {
        // On failure the blob interface is released instead of closed.
        blob->release();
        throw;
    }
    return bytes;
}

// The column's description and its value in the current row; no value for NULL.
static std::optional<Field> fieldOf(const Cursor::Impl *d, int column)
{
    // An out-of-range column throws instead of reading as NULL.
    if (!d || !d->columns || column < 0 || column >= int(d->columns->list.size()))
        throw Error(QStringLiteral("Coluna inexistente: %1").arg(column));
    const Column &c = d->columns->list[size_t(column)];
    // Each column has a 2-byte null indicator in the buffer; a nonzero indicator means NULL.
    if (load<ISC_SHORT>(d->buffer.data() + c.nullOffset) != 0)
        return std::nullopt;
    return Field{c, d->buffer.data() + c.offset};
}

bool Cursor::isNull(int column) const
{
    return !fieldOf(d.get(), column);
}

QString Cursor::text(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: return f.textValue();
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return f.decimalValue().toString();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return doubleText(f.doubleValue());
    case SQL_TYPE_DATE: return fromIscDate(load<ISC_DATE>(f.p)).toString(QStringLiteral("dd/MM/yyyy"));
    case SQL_TYPE_TIME: return fromIscTime(load<ISC_TIME>(f.p)).toString(QStringLiteral("hh:mm:ss"));
    // Goes through timestamp(), so both share one decoding of date and time.
    case SQL_TIMESTAMP: return timestamp(column).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // Every blob is decoded as Windows-1252 text here, whatever its subtype.
    case SQL_BLOB: return decode1252(readBlob(d.get(), f.p));
    case SQL_BOOLEAN: return *f.p ? QStringLiteral("True") : QStringLiteral("False");
    default: throw Error(QStringLiteral("Tipo de coluna não suportado: %1").arg(c.name));
    }
}

qint32 Cursor::integer(int column) const
{
    const qint64 value = int64(column);
    // Example: a BIGINT holding 3000000000 throws here.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw conversionError(QString::number(value), "um valor inteiro");
    return qint32(value);
}

qint64 Cursor::int64(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    if (isInteger(c.type)) {
        const Decimal value = f.decimalValue();
        // A scaled integer is rounded through double: {125, 1} (12.5) goes to roundedInt64, and
        // "12.5" is the text shown in any error.
        return value.scale == 0 ? value.value : roundToInt64(value.toDouble(), value.toString());
    }
    if (isFloat(c.type))
        return roundToInt64(f.doubleValue(), text(column));
    if (c.type == SQL_BOOLEAN)
        return *f.p ? 1 : 0;
    // Text and the remaining types are parsed as Decimal: "42" is returned directly, and "4.2" is
    // rounded.
    const Decimal value = parseDecimal(text(column));
    return value.scale == 0 ? value.value : roundToInt64(value.toDouble(), text(column));
}

double Cursor::number(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    if (isInteger(c.type))
        return f.decimalValue().toDouble();
    if (isFloat(c.type))
        return f.doubleValue();
    if (c.type == SQL_BOOLEAN)
        return *f.p ? 1 : 0;
    // The text is trimmed before parsing, so " 3.5 " reads as 3.5.
    const QString shown = text(column).trimmed();
    const std::optional<double> value = numberFromText(shown);
    if (!value)
        throw conversionError(shown, "um valor numérico");
    return *value;
}

Decimal Cursor::decimal(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    if (isInteger(c.type))
        return f.decimalValue();
    // Floating, date and text columns go through their text, so a DOUBLE reaches Decimal through
    // its shortest form.
    return parseDecimal(text(column));
}

QDate Cursor::date(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    switch (c.type) {
    case SQL_TYPE_DATE: return fromIscDate(load<ISC_DATE>(f.p));
    case SQL_TIMESTAMP: return fromIscDate(load<ISC_TIMESTAMP>(f.p).timestamp_date);
    default: {
        const QString shown = text(column).trimmed();
        const QDate date = dateFromText(shown);
        // Blank text gives an invalid date without an error; only non-blank text that cannot be
        // read throws.
        if (!date.isValid() && !shown.isEmpty())
            throw conversionError(shown, "uma data");
        return date;
    }
    }
}

QTime Cursor::time(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    switch (c.type) {
    case SQL_TYPE_TIME: return fromIscTime(load<ISC_TIME>(f.p));
    case SQL_TIMESTAMP: return fromIscTime(load<ISC_TIMESTAMP>(f.p).timestamp_time);
    default: {
        const QString shown = text(column).trimmed();
        const QTime time = timeFromText(shown);
        // Blank text gives an invalid time; only non-blank text that cannot be read throws.
        if (!time.isValid() && !shown.isEmpty())
            throw conversionError(shown, "uma hora");
        return time;
    }
    }
}

QDateTime Cursor::timestamp(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    switch (c.type) {
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(f.p);
        return QDateTime(fromIscDate(ts.timestamp_date), fromIscTime(ts.timestamp_time));
    }
    // A DATE becomes a timestamp at midnight.
    case SQL_TYPE_DATE: return QDateTime(fromIscDate(load<ISC_DATE>(f.p)), QTime(0, 0));
    default: {
        const QString shown = text(column).trimmed();
        const QDateTime value = timestampFromText(shown);
        if (!value.isValid() && !shown.isEmpty())
            throw conversionError(shown, "uma data e hora");
        return value;
    }
    }
}

QByteArray Cursor::blob(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    if (c.type == SQL_BLOB)
        return readBlob(d.get(), f.p);
    if (c.type == SQL_TEXT || c.type == SQL_VARYING)
        return f.textBytes();
    // Any other type gives its text, encoded back to Windows-1252.
    return encode1252(text(column));
}

QVariant Cursor::value(int column) const
{
    const auto field = fieldOf(d.get(), column);
    if (!field)
        return {};
    const Field &f = *field;
    const Column &c = f.c;
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: return f.textValue();
    case SQL_SHORT:
    case SQL_LONG:
        // Unscaled SMALLINT and INTEGER become int; scaled ones become double, e.g. 12345 at scale
        // -2 gives 123.45.
        if (c.scale == 0)
            return int(f.integerValue());
        return f.decimalValue().toDouble();
    case SQL_INT64:
        if (c.scale == 0)
            return f.integerValue();
        return f.decimalValue().toDouble();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return f.doubleValue();
    case SQL_TYPE_DATE: return date(column);
    case SQL_TYPE_TIME: return time(column);
    case SQL_TIMESTAMP: return timestamp(column);
    case SQL_BLOB:
        // Subtype 1 is text and comes back as QString; any other blob comes back as bytes.
        if (c.subType == 1)
            return text(column);
        return blob(column);
    case SQL_BOOLEAN: return bool(*f.p);
    default: throw Error(QStringLiteral("Tipo de coluna não suportado: %1").arg(c.name));
    }
}

Money Cursor::money(int column) const
{
    // Exact numerics of up to four decimals are scaled directly (the sums of long readings);
    // anything else goes through its text.
    if (const auto field = fieldOf(d.get(), column); field && isInteger(field->c.type)) {
        const Decimal v = field->decimalValue();
        qint64 raw = 0;
        // Example: {12345, 2} times 10^2 gives raw 1234500, that is 123.4500. More than four
        // decimals, or a product beyond qint64, falls through to the text path.
        if (v.scale <= 4 && !qMulOverflow(v.value, powersOf10[4 - v.scale], &raw))
            return Money::fromRaw(raw);
    }
    // A NULL column also takes this path, with empty text.
    const QString text = this->text(column);
    bool ok = false;
    const Money m = Money::fromText(text, &ok);
    // The error names the column and quotes the text that could not be read.
    if (!ok)
        throw Error(QStringLiteral("Valor inválido na coluna %1: \"%2\".").arg(columnName(column), text));
    return m;
}

} // namespace sigap::fb
