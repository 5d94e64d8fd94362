// Reading and writing client-dataset XML data packets.
#include "data/datapacket.h"

#include "base/savefile.h"
#include "base/win1252.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

namespace sigap {

// Linear scan that compares against each field's display name (the FIELD's fieldname, or its
// attrname when fieldname is absent), ignoring case. When two names differ only in case, the first
// one wins.
int DataPacket::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// ---- reading ----------------------------------------------------------------

// Row states of a packet saved with pending changes (bit flags).
enum RowStateBits { Original = 1, Deleted = 2, Inserted = 4, Modified = 8 };

// The packet's text. The engine declares no encoding and writes Windows-1252 bytes; a file
// that declares UTF-8, or whose bytes are valid UTF-8 with non-ASCII characters, is UTF-8.
QString packetText(QByteArray bytes)
{
    // A leading UTF-8 byte-order mark settles the encoding before anything else, whatever the XML
    // declaration says. The mark is stripped so the reader never sees it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // indexOf gives -1 when there is no "?>", which leaves decl empty. Lower-casing lets "UTF-8"
    // and "utf-8" both match. Only the exact forms encoding="utf-8" and encoding='utf-8' count,
    // with no spaces around the '='.
    const int declEnd = int(bytes.indexOf("?>"));
    const QByteArray decl = declEnd > 0 ? bytes.left(declEnd).toLower() : QByteArray();
    const bool declaresUtf8 = decl.startsWith("<?xml")
                              && (decl.contains("encoding=\"utf-8\"") || decl.contains("encoding='utf-8'"));
    // Pure ASCII decodes the same in UTF-8 and Windows-1252, so it is read directly as Latin-1
    // without deciding between them.
    bool ascii = true;
    for (char c : std::as_const(bytes))
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    // Non-ASCII bytes are tried as UTF-8. The result is kept when the file declares UTF-8, even if
    // some bytes were bad and became replacement characters, or when the decoder hit no error.
    // Anything else falls back to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (declaresUtf8 || !utf8.hasError())
        return text;
    return decode1252(bytes);
}

// Matches the fieldtype case-insensitively and folds several source types into one: i1, ui1 and
// ui2 become I2, ui4 becomes I4, and r4 and the fixed types become R8, or Money when SUBTYPE is
// Money. For an unknown type it clears *known and returns String only as a placeholder; readField
// then fails on it.
PacketFieldType fieldTypeOf(const QString &fieldtype, const QString &subtype, bool *known)
{
    const QString t = fieldtype.toLower();
    *known = true;
    if (t == QLatin1String("string") || t == QLatin1String("string.uni"))
        return PacketFieldType::String;
    if (t == QLatin1String("i2") || t == QLatin1String("i1") || t == QLatin1String("ui1")
        || t == QLatin1String("ui2"))
        return PacketFieldType::I2;
    if (t == QLatin1String("i4") || t == QLatin1String("ui4"))
        return PacketFieldType::I4;
    if (t == QLatin1String("i8"))
        return PacketFieldType::I8;
    if (t == QLatin1String("r8") || t == QLatin1String("r4") || t == QLatin1String("fixed")
        || t == QLatin1String("fixedfmt"))
        return subtype.compare(QLatin1String("Money"), Qt::CaseInsensitive) == 0 ? PacketFieldType::Money
                                                                                 : PacketFieldType::R8;
    if (t == QLatin1String("boolean"))
        return PacketFieldType::Boolean;
    if (t == QLatin1String("date"))
        return PacketFieldType::Date;
    if (t == QLatin1String("time"))
        return PacketFieldType::Time;
    if (t == QLatin1String("datetime") || t == QLatin1String("sqldatetime"))
        return PacketFieldType::DateTime;
    if (t == QLatin1String("bin.hex"))
        return PacketFieldType::Memo;
    *known = false;
    return PacketFieldType::String;
}

// Returns true for an empty view, so each caller checks the length before relying on it.
bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// "hh:mm:ss" optionally followed directly by three digits of milliseconds.
QTime parseTime(QStringView s)
{
    // Accepts exactly 8 characters ("08:15:30") or 11 characters, where three millisecond digits
    // follow the seconds with no separator: "08:15:30250" gives 08:15:30.250. For the 11-character
    // form, mid(6) checks all five digits together. An out-of-range field such as hour 25 produces
    // an invalid QTime, which callers treat as failure.
    if ((s.size() != 8 && s.size() != 11) || s[2] != QLatin1Char(':') || s[5] != QLatin1Char(':'))
        return {};
    if (!allDigits(s.mid(0, 2)) || !allDigits(s.mid(3, 2)) || !allDigits(s.mid(6)))
        return {};
    const int ms = s.size() == 11 ? s.mid(8, 3).toInt() : 0;
    return QTime(s.mid(0, 2).toInt(), s.mid(3, 2).toInt(), s.mid(6, 2).toInt(), ms);
}

// Eight digits split 4-2-2 into year, month and day. An impossible month or day gives an invalid
// QDate rather than an error here.
QDate parseDate(QStringView s)
{
    if (s.size() != 8 || !allDigits(s))
        return {};
    return QDate(s.mid(0, 4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());
}

// The value of one attribute; an invalid QVariant when the text does not fit the type.
QVariant parseValue(PacketFieldType type, const QString &text, bool *ok)
{
    *ok = true;
    // Sets *ok and returns an invalid QVariant on failure. Numbers are trimmed first and parse in
    // the C locale. A failed toInt, including overflow, clears ok. Booleans must be exactly TRUE
    // or FALSE in any case. Dates and times are not trimmed.
    switch (type) {
    case PacketFieldType::String:
    case PacketFieldType::Memo:
        return text;
    case PacketFieldType::I2:
    case PacketFieldType::I4: {
        const int v = text.trimmed().toInt(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case PacketFieldType::I8: {
        const qlonglong v = text.trimmed().toLongLong(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case PacketFieldType::R8:
    case PacketFieldType::Money: {
        const double v = text.trimmed().toDouble(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case PacketFieldType::Boolean:
        if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
        *ok = false;
        return {};
    case PacketFieldType::Date: {
        const QDate d = parseDate(text);
        *ok = d.isValid();
        return *ok ? QVariant(d) : QVariant();
    }
    case PacketFieldType::Time: {
        const QTime t = parseTime(text);
        *ok = t.isValid();
        return *ok ? QVariant(t) : QVariant();
    }
    // The first eight characters are the date. Text of exactly eight characters means midnight.
    // Anything longer needs a 'T' at position 8, followed by a time in one of parseTime's two
    // forms. Text shorter than eight characters fails in parseDate.
    case PacketFieldType::DateTime: {
        const QStringView s(text);
        const QDate d = parseDate(s.left(8));
        QTime t(0, 0);
        if (s.size() > 8)
            t = s[8] == QLatin1Char('T') ? parseTime(s.mid(9)) : QTime();
        *ok = d.isValid() && t.isValid();
        return *ok ? QVariant(QDateTime(d, t)) : QVariant();
    }
    }
    *ok = false;
    // Reached only for a value outside the enumeration.
    return {};
}

// One ROW as read, before rows are filtered by state. values is indexed like DataPacket::fields.
// state holds the RowStateBits and is 0 when the ROW has no RowState.
struct PendingRow
{
    QVector<QVariant> values;
    int state = 0;
};

// Single-use parser. read() takes the whole text, collects fields from METADATA and rows from
// ROWDATA, then finish() moves the packet out, so the reader must not be used again afterwards.
class PacketReader
{
public:
    explicit PacketReader(const QString &file) : m_file(file) {}

    DataPacket read(const QString &text)
    {
        m_xml.addData(text);
        // False for empty text or text with no element at all.
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("o conteúdo não é XML"));
        if (m_xml.name().compare(QLatin1String("DATAPACKET"), Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("o elemento principal não é DATAPACKET"));
        bool haveFields = false;
        // Walks the children of DATAPACKET. ROWDATA needs an earlier METADATA because readRow
        // looks up values by the attribute names that readField collected. Unknown children are
        // skipped.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name().compare(QLatin1String("METADATA"), Qt::CaseInsensitive) == 0) {
                readMetadata();
                haveFields = true;
            } else if (m_xml.name().compare(QLatin1String("ROWDATA"), Qt::CaseInsensitive) == 0) {
                if (!haveFields)
                    fail(QStringLiteral("os dados aparecem antes da definição dos campos"));
                readRows();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Anything after the root element must still be well-formed.
        while (!m_xml.atEnd())
            m_xml.readNext();
        // readNextStartElement stops quietly on a parse error, so the error must be checked
        // explicitly after draining the rest of the document, before the result is trusted.
        checkXml();
        if (!haveFields)
            fail(QStringLiteral("falta a definição dos campos (METADATA)"));
        return finish();
    }

private:
    // Throws and never returns. The position is appended only once the reader has reached a line,
    // which lets a failure before any input omit it.
    [[noreturn]] void fail(const QString &reason) const
    {
        QString where;
        if (m_xml.lineNumber() > 0)
            where = QStringLiteral(" (linha %1, coluna %2)").arg(m_xml.lineNumber()).arg(m_xml.columnNumber());
        throw DataPacketError(QStringLiteral("O arquivo %1 não pôde ser lido: %2%3.").arg(m_file, reason, where));
    }

    void checkXml() const
    {
        if (m_xml.hasError())
            fail(QStringLiteral("XML inválido: ") + m_xml.errorString());
    }

    // Inside FIELDS, each FIELD is read for its attributes only. skipCurrentElement then moves
    // past its end tag so the next readNextStartElement finds the next sibling.
    void readMetadata()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name().compare(QLatin1String("FIELDS"), Qt::CaseInsensitive) == 0) {
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name().compare(QLatin1String("FIELD"), Qt::CaseInsensitive) == 0)
                        readField();
                    m_xml.skipCurrentElement();
                }
            } else {
                m_xml.skipCurrentElement(); // PARAMS (CHANGE_LOG and the like) are not needed
            }
        }
        checkXml();
    }

    // The attribute keys are matched case-sensitively as written here. attrname is required
    // because rows are keyed by it. The visible name prefers fieldname. WIDTH is kept only for
    // strings, and an absent or non-numeric WIDTH gives 0.
    void readField()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString attrname = a.value(QLatin1String("attrname")).toString();
        if (attrname.isEmpty())
            fail(QStringLiteral("um campo sem nome (attrname)"));
        const QString fieldtype = a.value(QLatin1String("fieldtype")).toString();
        bool known = false;
        PacketField field;
        field.type = fieldTypeOf(fieldtype, a.value(QLatin1String("SUBTYPE")).toString(), &known);
        if (!known)
            fail(QStringLiteral("o campo %1 tem um tipo não suportado (%2)").arg(attrname, fieldtype));
        const QString fieldname = a.value(QLatin1String("fieldname")).toString();
        field.name = fieldname.isEmpty() ? attrname : fieldname;
        if (field.type == PacketFieldType::String)
            field.width = a.value(QLatin1String("WIDTH")).toInt();
        m_packet.fields.append(field);
        // m_attrNames runs parallel to m_packet.fields, so index i in one matches index i in the
        // other.
        m_attrNames.append(attrname);
    }

    void readRows()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name().compare(QLatin1String("ROW"), Qt::CaseInsensitive) == 0)
                readRow();
            m_xml.skipCurrentElement();
        }
        checkXml();
    }

    // An absent attribute leaves the null QVariant created by resize. Empty text is also null for
    // non-text types, but stays "" for String and Memo, so an empty string survives as distinct
    // from null. Record numbers in messages are 1-based and count every ROW, deleted ones
    // included.
    void readRow()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        PendingRow row;
        row.values.resize(m_packet.fields.size());
        for (int i = 0; i < m_packet.fields.size(); ++i) {
            if (!a.hasAttribute(m_attrNames[i]))
                continue; // null
            const QString text = a.value(m_attrNames[i]).toString();
            const PacketFieldType type = m_packet.fields[i].type;
            if (text.isEmpty() && type != PacketFieldType::String && type != PacketFieldType::Memo)
                continue;
            bool ok = false;
            row.values[i] = parseValue(type, text, &ok);
            if (!ok)
                fail(QStringLiteral("valor inválido \"%1\" no campo %2 do registro %3")
                         .arg(text, m_packet.fields[i].name)
                         .arg(m_pending.size() + 1));
        }
        // A RowState that is present but not an integer is an error. An absent one leaves state 0,
        // which finish() keeps as a current row.
        if (a.hasAttribute(QLatin1String("RowState"))) {
            bool ok = false;
            row.state = a.value(QLatin1String("RowState")).toInt(&ok);
            if (!ok)
                fail(QStringLiteral("RowState inválido no registro %1").arg(m_pending.size() + 1));
        }
        m_pending.append(row);
    }

    // Current rows only: deleted rows and originals superseded by their modified version go.
    DataPacket finish()
    {
        // Example: pending states [0, 1, 8, 2] keep row 0. Row 1 (Original) is dropped because row
        // 2 is Modified and not itself Original. Row 2 is kept. Row 3 (Deleted) is dropped. Two
        // rows result. Inserted rows (4) are always kept unless also Deleted.
        for (int i = 0; i < m_pending.size(); ++i) {
            const int state = m_pending[i].state;
            if (state & Deleted)
                continue;
            const bool replaced = (state & Original) && i + 1 < m_pending.size()
                                  && (m_pending[i + 1].state & Modified)
                                  && !(m_pending[i + 1].state & Original);
            if (replaced)
                continue;
            m_packet.rows.append(m_pending[i].values);
        }
        return std::move(m_packet);
    }

    QString m_file;
    QXmlStreamReader m_xml;
    DataPacket m_packet;
    QStringList m_attrNames;
    QVector<PendingRow> m_pending;
};

// ---- writing ----------------------------------------------------------------

QString fieldTypeAttributes(const PacketField &field)
{
    // A string width of 0 or less is written as 20. Every real type is written as r8, so types
    // folded on reading (i1, ui4, r4, fixed) come back in their folded form.
    switch (field.type) {
    case PacketFieldType::String:
        return QStringLiteral("fieldtype=\"string\" WIDTH=\"%1\"").arg(field.width > 0 ? field.width : 20);
    case PacketFieldType::I2:
        return QStringLiteral("fieldtype=\"i2\"");
    case PacketFieldType::I4:
        return QStringLiteral("fieldtype=\"i4\"");
    case PacketFieldType::I8:
        return QStringLiteral("fieldtype=\"i8\"");
    case PacketFieldType::R8:
        return QStringLiteral("fieldtype=\"r8\"");
    case PacketFieldType::Money:
        return QStringLiteral("fieldtype=\"r8\" SUBTYPE=\"Money\"");
    case PacketFieldType::Boolean:
        return QStringLiteral("fieldtype=\"boolean\"");
    case PacketFieldType::Date:
        return QStringLiteral("fieldtype=\"date\"");
    case PacketFieldType::Time:
        return QStringLiteral("fieldtype=\"time\"");
    case PacketFieldType::DateTime:
        return QStringLiteral("fieldtype=\"dateTime\"");
    case PacketFieldType::Memo:
        return QStringLiteral("fieldtype=\"bin.hex\" SUBTYPE=\"Text\"");
    }
    return {};
}

// An attribute value: markup characters as entities, line breaks as character references
// (the engine writes CR LF as &#013;&#010;), characters without a Windows-1252 byte as
// character references so that nothing is lost. Other control characters, which XML cannot
// carry, become blanks.
QString escaped(const QString &value)
{
    // Example: "a&b" followed by CR LF becomes "a&amp;b&#013;&#010;". A valid surrogate pair
    // becomes one decimal reference to the full code point. A lone surrogate becomes &#65533;.
    // Apostrophes stay as they are because values are always written inside double quotes.
    QString out;
    out.reserve(value.size() + 8);
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\r': out += QLatin1String("&#013;"); break;
        case '\n': out += QLatin1String("&#010;"); break;
        case '\t': out += QLatin1String("&#009;"); break;
        default:
            if (c.unicode() < 0x20) {
                out += QLatin1Char(' ');
            } else if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
                out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, value[i + 1]));
                ++i;
            } else if (c.isSurrogate()) {
                out += QLatin1String("&#65533;");
            } else if (!representable1252(QString(c))) {
                out += QStringLiteral("&#%1;").arg(c.unicode());
            } else {
                out += c;
            }
        }
    }
    return out;
}

QString timeText(const QTime &t)
{
    // Always appends three millisecond digits straight after the seconds: 08:05:03.007 gives
    // "08:05:03007". This is the 11-character form that parseTime reads back.
    return t.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
}

// The attribute text of a value, or a null QString for a value that cannot be written.
QString valueText(const PacketField &field, const QVariant &value)
{
    // A null QString is the failure marker here, which is why text values return "" instead of
    // null. Strings with a positive width are truncated to that many UTF-16 units. All integer
    // types go through toLongLong. Booleans never fail, since toBool accepts any value.
    switch (field.type) {
    case PacketFieldType::String:
    case PacketFieldType::Memo: {
        // A null QString inside a QVariant is an empty text, not a null value.
        QString s = value.toString();
        if (field.type == PacketFieldType::String && field.width > 0)
            s.truncate(field.width);
        return s.isNull() ? QStringLiteral("") : s;
    }
    case PacketFieldType::I2:
    case PacketFieldType::I4:
    case PacketFieldType::I8: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        return ok ? QString::number(v) : QString();
    }
    case PacketFieldType::R8:
    case PacketFieldType::Money: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // Uses the C locale with the shortest form that reads back to the same double: 0.1 is
        // written as "0.1" and 1234.5 as "1234.5", independent of the user's locale.
        return ok ? QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest) : QString();
    }
    case PacketFieldType::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case PacketFieldType::Date: {
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    }
    case PacketFieldType::Time: {
        const QTime t = value.toTime();
        return t.isValid() ? timeText(t) : QString();
    }
    case PacketFieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? dt.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('T') + timeText(dt.time())
                            : QString();
    }
    }
    return {};
}

// A null QVariant, and an invalid date or time, are written as an absent attribute.
bool isNullValue(const PacketField &field, const QVariant &value)
{
    // Values skipped here are left out of the ROW entirely, so reading the file back yields null
    // for them. An invalid date, time or datetime is treated the same way, not as an error.
    if (value.isNull())
        return true;
    switch (field.type) {
    case PacketFieldType::Date:
        return !value.toDate().isValid();
    case PacketFieldType::Time:
        return !value.toTime().isValid();
    case PacketFieldType::DateTime:
        return !value.toDateTime().isValid();
    default:
        return false;
    }
}

// The whole packet is built in memory before any file is touched, so an invalid value throws
// without changing anything on disk. Each field's name is written as its attrname, so a packet
// read with separate fieldname and attrname is written back with only the visible name.
QByteArray packetBytes(const QString &nativeFile, const DataPacket &packet)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
                                  "<METADATA><FIELDS>");
    for (const PacketField &field : packet.fields)
        text += QStringLiteral("<FIELD attrname=\"%1\" %2/>").arg(escaped(field.name), fieldTypeAttributes(field));
    text += QLatin1String("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    int rowNumber = 0;
    for (const QVector<QVariant> &row : packet.rows) {
        ++rowNumber;
        text += QLatin1String("<ROW");
        // A row shorter than fields leaves its trailing attributes absent, which means null.
        // Values beyond the field count are ignored.
        for (int i = 0; i < packet.fields.size() && i < row.size(); ++i) {
            if (isNullValue(packet.fields[i], row[i]))
                continue;
            const QString value = valueText(packet.fields[i], row[i]);
            if (value.isNull())
                throw DataPacketError(QStringLiteral("O arquivo %1 não foi gravado: valor inválido no campo %2 do registro %3.")
                                          .arg(nativeFile, packet.fields[i].name)
                                          .arg(rowNumber));
            text += QLatin1Char(' ') + escaped(packet.fields[i].name) + QLatin1String("=\"") + escaped(value)
                    + QLatin1Char('"');
        }
        text += QLatin1String("/>");
    }
    text += QLatin1String("</ROWDATA></DATAPACKET>");
    return encode1252(text);
}

} // namespace

DataPacket readDataPacket(const QString &nativeFile)
{
    QFile file(nativeFile);
    // The isFile check comes first, so a missing path or a directory reports "not found"
    // separately from an open failure.
    if (!QFileInfo(nativeFile).isFile())
        throw DataPacketError(QStringLiteral("Arquivo não encontrado: %1").arg(nativeFile));
    if (!file.open(QIODevice::ReadOnly))
        throw DataPacketError(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(nativeFile, file.errorString()));
    return parseDataPacket(file.readAll(), nativeFile);
}

// name is used only in error messages. The bytes are decoded by packetText before the XML is
// parsed.
DataPacket parseDataPacket(const QByteArray &bytes, const QString &name)
{
    return PacketReader(name).read(packetText(bytes));
}

void writeDataPacket(const QString &nativeFile, const DataPacket &packet)
{
    // Serialisation happens before the QSaveFile is opened, so a DataPacketError for a bad value
    // leaves any existing file untouched.
    const QByteArray bytes = packetBytes(nativeFile, packet);
    QSaveFile file(nativeFile);
    const auto fail = [&]() {
        // The reason is captured before cancelWriting discards the temporary file. This means the
        // message reports the original failure of open, write or commit.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw DataPacketError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nativeFile, reason));
    };
    if (!openSaveFile(file) || !writeAll(file, bytes.constData(), bytes.size()) || !file.commit())
        fail();
}

} // namespace sigap
