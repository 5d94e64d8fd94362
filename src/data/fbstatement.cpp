// Prepared statements: named parameters bound as Qt values, executed as often as needed.
#include "base/win1252.h"
#include "data/fbimpl.h"
#include "data/fbsql.h"

#include <cstring>

using namespace Firebird;

namespace sigap::fb {

namespace {

// How a parameter travels. The statement's own type is replaced by the type of the bound
// value, and the engine converts it to what the statement needs (text "12" to a number,
// for example).
enum class Kind { Unbound, Null, Text, Int64, Double, Date, Time, Timestamp, Blob };

// A named parameter and every position it fills. kind is what the last bind supplied, and layout
// is the kind the current input message was built for. A NULL bind leaves layout alone, so binding
// NULL between two integers forces no rebuild. A parameter never bound with a value keeps the
// statement's own type. Only the union member that matches kind is meaningful.
struct Param
{
    QString name;
    std::vector<unsigned> positions; // every "?" of this name
    unsigned declaredType = 0;       // the statement's own type at the first position
    Kind kind = Kind::Unbound;
    Kind layout = Kind::Unbound;     // the kind the input message is built for
    // Grows only, in powers of two from 32, capped at 32765; only a text longer than it sets
    // layoutChanged.
    unsigned capacity = 0;           // text bytes the input message holds
    bool isNull = true;
    QByteArray bytes;                // Text and Blob
    union {
        qint64 i64;
        double dbl;
        ISC_DATE date;
        ISC_TIME time;
        ISC_TIMESTAMP timestamp;
    } v{};
};

// Where a position's value and its short null flag sit in inBuffer, copied from the built input
// metadata.
struct Slot
{
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// The engine counts dates in days: a date whose Julian day is 2400001 becomes 0, and the next day
// becomes 1.
ISC_DATE toIscDate(const QDate &date)
{
    return ISC_DATE(date.toJulianDay() - 2400001);
}

// Time of day in tenths of a millisecond: 00:00:01.500 is 1500 ms, stored as 15000.
ISC_TIME toIscTime(const QTime &time)
{
    return ISC_TIME(time.msecsSinceStartOfDay()) * 10;
}

} // namespace

// Holds one reference each to the attachment, the transaction, the statement and the three
// metadata objects, all given up in the destructor. Every call made with status throws on an
// engine error.
struct Statement::Impl
{
    Status status;
    IAttachment *att = nullptr;
    ITransaction *tra = nullptr;
    IStatement *stmt = nullptr;
    unsigned type = 0;
    IMessageMetadata *declared = nullptr; // input message as the engine described it
    IMessageMetadata *input = nullptr;    // input message for the bound values
    IMessageMetadata *output = nullptr;
    std::vector<unsigned char> inBuffer;
    std::vector<Slot> slots;              // per position
    std::vector<Param> params;
    QStringList names;
    std::shared_ptr<Columns> columns;
    // Starts true so that the first open or execute builds the input message.
    bool layoutChanged = true;

    ~Impl();
    Param &param(const QString &name);
    void buildInput();
    void fillInput();
    bool isSelect() const
    {
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }
};

// If free fails, the interface is released instead so the reference is still dropped; QuietStatus
// keeps the destructor from throwing.
Statement::Impl::~Impl()
{
    QuietStatus quiet;
    if (stmt) {
        stmt->free(&quiet);
        if (quiet.failed())
            stmt->release();
    }
    for (IReferenceCounted *ref : {static_cast<IReferenceCounted *>(declared), static_cast<IReferenceCounted *>(input),
                                   static_cast<IReferenceCounted *>(output), static_cast<IReferenceCounted *>(tra),
                                   static_cast<IReferenceCounted *>(att)})
        if (ref)
            ref->release();
}

// Linear, case-insensitive lookup; an unknown name throws here, while bindAll skips it.
Param &Statement::Impl::param(const QString &name)
{
    for (Param &p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw Error(QStringLiteral("Parâmetro desconhecido: %1").arg(name));
}

// Rebuilds the input message when a value needs another type or more room than before.
void Statement::Impl::buildInput()
{
    // The builder starts from the engine's own description, so positions whose parameter is
    // Unbound or Null keep their declared type, length and scale.
    IMetadataBuilder *builder = declared->getBuilder(&status);
    try {
        for (Param &p : params) {
            if (p.kind != Kind::Null && p.kind != Kind::Unbound)
                p.layout = p.kind;
            for (unsigned pos : p.positions) {
                auto set = [&](unsigned sqlType, unsigned length) {
                    // The | 1 sets the nullable bit so each rebuilt position can carry NULL.
                    // Scale, subtype and character set are reset so the engine converts from the
                    // plain bound type.
                    builder->setType(&status, pos, sqlType | 1);
                    builder->setLength(&status, pos, length);
                    builder->setScale(&status, pos, 0);
                    builder->setSubType(&status, pos, 0);
                    builder->setCharSet(&status, pos, 0);
                };
                switch (p.layout) {
                case Kind::Unbound:
                case Kind::Null: break; // keeps the statement's own type
                case Kind::Text: set(SQL_VARYING, p.capacity); break;
                case Kind::Int64: set(SQL_INT64, sizeof(ISC_INT64)); break;
                case Kind::Double: set(SQL_DOUBLE, sizeof(double)); break;
                case Kind::Date: set(SQL_TYPE_DATE, sizeof(ISC_DATE)); break;
                case Kind::Time: set(SQL_TYPE_TIME, sizeof(ISC_TIME)); break;
                case Kind::Timestamp: set(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)); break;
                // Only type and length are set; a Blob layout arises only for a declared blob, so
                // its other attributes stay as declared.
                case Kind::Blob:
                    builder->setType(&status, pos, SQL_BLOB | 1);
                    builder->setLength(&status, pos, sizeof(ISC_QUAD));
                    break;
                }
            }
        }
        // The builder is released and nulled before the old input is replaced, so the catch never
        // releases it twice.
        IMessageMetadata *built = builder->getMetadata(&status);
        builder->release();
        builder = nullptr;
        if (input)
            input->release();
        input = built;
    } catch (...) {
        if (builder)
            builder->release();
        throw;
    }
    // The buffer is zeroed at the new length and slots refilled with its offsets; fillInput writes
    // through these, so they must match the current input.
    inBuffer.assign(input->getMessageLength(&status), 0);
    slots.resize(input->getCount(&status));
    for (unsigned i = 0; i < slots.size(); ++i)
        slots[i] = {input->getOffset(&status, i), input->getNullOffset(&status, i)};
    layoutChanged = false;
}

// An Unbound parameter aborts before the engine is called. A Blob value is uploaded as a new blob
// in the statement's transaction on every call, so reopening with the same bytes creates another
// blob.
void Statement::Impl::fillInput()
{
    for (const Param &p : params) {
        if (p.kind == Kind::Unbound)
            throw Error(QStringLiteral("Parâmetro sem valor: %1").arg(p.name));
        ISC_QUAD blobId{};
        if (p.kind == Kind::Blob && !p.isNull) {
            IBlob *blob = att->createBlob(&status, tra, &blobId, 0, nullptr);
            try {
                // Segments of at most 32768 bytes: 70000 bytes go as 32768, 32768 and 4464.
                for (qsizetype at = 0; at < p.bytes.size(); at += 32768) {
                    const auto chunk = unsigned(qMin<qsizetype>(32768, p.bytes.size() - at));
                    blob->putSegment(&status, chunk, p.bytes.constData() + at);
                }
                blob->close(&status);
            } catch (...) {
                // cancel discards the partial blob; QuietStatus keeps its own failure from
                // replacing the error being rethrown.
                QuietStatus quiet;
                blob->cancel(&quiet);
                throw;
            }
        }
        for (unsigned pos : p.positions) {
            unsigned char *buffer = inBuffer.data();
            const Slot &slot = slots[pos];
            // The flag is written at every position: -1 for NULL and 0 otherwise.
            const short nullFlag = p.isNull ? -1 : 0;
            std::memcpy(buffer + slot.nullOffset, &nullFlag, sizeof nullFlag);
            if (p.isNull)
                continue;
            unsigned char *field = buffer + slot.offset;
            switch (p.kind) {
            case Kind::Text: {
                // SQL_VARYING holds a two-byte length, then the bytes; bind keeps the length
                // within capacity, and open rebuilds the message when capacity grew.
                const auto length = ISC_USHORT(p.bytes.size());
                std::memcpy(field, &length, sizeof length);
                std::memcpy(field + sizeof length, p.bytes.constData(), length);
                break;
            }
            case Kind::Int64: std::memcpy(field, &p.v.i64, sizeof p.v.i64); break;
            case Kind::Double: std::memcpy(field, &p.v.dbl, sizeof p.v.dbl); break;
            case Kind::Date: std::memcpy(field, &p.v.date, sizeof p.v.date); break;
            case Kind::Time: std::memcpy(field, &p.v.time, sizeof p.v.time); break;
            case Kind::Timestamp: std::memcpy(field, &p.v.timestamp, sizeof p.v.timestamp); break;
            case Kind::Blob: std::memcpy(field, &blobId, sizeof blobId); break;
            case Kind::Null:
            case Kind::Unbound: break;
            }
        }
    }
}

// Both handles are checked, then kept alive with addRef. The SQL is rewritten with positional
// markers and encoded before prepare. A repeated name becomes one Param with several positions,
// and d->names lists the names in order of first appearance.
Statement::Statement(Attachment &attachment, Transaction &transaction, const QString &sql)
    : d(std::make_unique<Impl>())
{
    if (!attachment.isOpen())
        throw Error(QStringLiteral("Não há conexão com o banco de dados."));
    if (!transaction.isActive())
        throw Error(QStringLiteral("A transação não está ativa."));
    d->att = attachment.impl()->att;
    d->att->addRef();
    d->tra = transaction.impl()->tra;
    d->tra->addRef();

    const PositionalSql positional = toPositional(sql);
    const QByteArray text = encode1252(positional.sql);
    d->stmt = d->att->prepare(&d->status, d->tra, unsigned(text.size()), text.constData(), 3,
                              IStatement::PREPARE_PREFETCH_METADATA);
    d->type = d->stmt->getType(&d->status);
    d->declared = d->stmt->getInputMetadata(&d->status);
    d->output = d->stmt->getOutputMetadata(&d->status);

    for (unsigned pos = 0; pos < unsigned(positional.names.size()); ++pos) {
        const QString &name = positional.names[int(pos)];
        auto it = std::find_if(d->params.begin(), d->params.end(), [&](const Param &p) { return p.name == name; });
        if (it == d->params.end()) {
            d->params.push_back(Param{});
            it = d->params.end() - 1;
            it->name = name;
            // The declared type at the first position decides whether text goes as a blob; the
            // nullable bit is masked off.
            it->declaredType = d->declared->getType(&d->status, pos) & ~1u;
            d->names << name;
        }
        it->positions.push_back(pos);
    }

    // Output columns are described once and shared by every cursor opened from this statement; for
    // a repeated alias, byName keeps the first column.
    auto columns = std::make_shared<Columns>();
    const unsigned count = d->output->getCount(&d->status);
    columns->messageLength = d->output->getMessageLength(&d->status);
    columns->list.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        Column &c = columns->list[i];
        c.name = decode1252(QByteArray(d->output->getAlias(&d->status, i)));
        c.type = d->output->getType(&d->status, i) & ~1u;
        c.subType = d->output->getSubType(&d->status, i);
        c.scale = d->output->getScale(&d->status, i);
        c.length = d->output->getLength(&d->status, i);
        c.offset = d->output->getOffset(&d->status, i);
        c.nullOffset = d->output->getNullOffset(&d->status, i);
        const QString key = c.name.toUpper();
        if (!columns->byName.contains(key))
            columns->byName.insert(key, int(i));
    }
    d->columns = std::move(columns);
}

Statement::~Statement() = default;
Statement::Statement(Statement &&) noexcept = default;
Statement &Statement::operator=(Statement &&) noexcept = default;

QStringList Statement::parameterNames() const
{
    return d->names;
}

// Only records the value and its kind; the message itself is built by open or execute.
// layoutChanged is set when the kind differs from the built layout or when text needs more room.
void Statement::bind(const QString &name, const QVariant &value)
{
    Param &p = d->param(name);
    const Kind before = p.layout;
    p.isNull = value.isNull();
    if (p.isNull) {
        p.kind = Kind::Null;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: {
        // A QByteArray is sent as given; QString and QChar go through encode1252.
        p.bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : encode1252(value.toString());
        // Text for a blob parameter may be of any length; other text is limited to 32765 bytes.
        if (p.declaredType == SQL_BLOB) {
            p.kind = Kind::Blob;
        } else {
            if (p.bytes.size() > 32765)
                throw Error(QStringLiteral("Texto longo demais para o parâmetro %1.").arg(p.name));
            p.kind = Kind::Text;
            if (unsigned(p.bytes.size()) > p.capacity || p.capacity == 0) {
                // grow in steps so that a run of values settles on one message layout
                unsigned capacity = 32;
                // For 100 bytes the capacity goes 32, 64, 128 and settles at 128.
                while (capacity < unsigned(p.bytes.size()))
                    capacity *= 2;
                p.capacity = qMin(capacity, 32765u);
                d->layoutChanged = true;
            }
        }
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    // Bool becomes 0 or 1.
    case QMetaType::Bool:
        p.kind = Kind::Int64;
        p.v.i64 = value.toLongLong();
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Values above the qint64 maximum are refused, so toLongLong below cannot wrap.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw Error(QStringLiteral("Valor fora do intervalo para o parâmetro %1.").arg(p.name));
        p.kind = Kind::Int64;
        p.v.i64 = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.kind = Kind::Double;
        p.v.dbl = value.toDouble();
        break;
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            throw Error(QStringLiteral("Data inválida para o parâmetro %1.").arg(p.name));
        p.kind = Kind::Date;
        p.v.date = toIscDate(value.toDate());
        break;
    case QMetaType::QTime:
        if (!value.toTime().isValid())
            throw Error(QStringLiteral("Hora inválida para o parâmetro %1.").arg(p.name));
        p.kind = Kind::Time;
        p.v.time = toIscTime(value.toTime());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            throw Error(QStringLiteral("Data e hora inválidas para o parâmetro %1.").arg(p.name));
        p.kind = Kind::Timestamp;
        // The date and time are taken as the QDateTime holds them, with no time-zone conversion.
        p.v.timestamp = {toIscDate(dt.date()), toIscTime(dt.time())};
        break;
    }
    default:
        if (!value.canConvert<QString>())
            throw Error(QStringLiteral("Tipo de valor não suportado para o parâmetro %1.").arg(p.name));
        // Any other type that converts to text is bound again as its string and takes the text
        // path above.
        bind(name, value.toString());
        return;
    }
    // The comparison is with the built layout, not the previous kind, so a value of the same kind
    // after a NULL reuses the message.
    if (p.kind != before)
        d->layoutChanged = true;
}

// Keys the statement does not use are skipped, so one map can serve several statements.
void Statement::bindAll(const Params &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (d->names.contains(it.key(), Qt::CaseInsensitive))
            bind(it.key(), it.value());
}

// Each cursor gets its own row buffer and its own references to the attachment and transaction,
// and shares the column description.
Cursor Statement::open()
{
    if (d->layoutChanged)
        d->buildInput();
    d->fillInput();
    Cursor cursor;
    auto *c = cursor.d.get();
    c->rs = d->stmt->openCursor(&d->status, d->tra, d->input, d->inBuffer.data(), d->output, 0);
    c->columns = d->columns;
    c->buffer.assign(d->columns->messageLength, 0);
    c->att = d->att;
    c->att->addRef();
    c->tra = d->tra;
    c->tra->addRef();
    return cursor;
}

void Statement::execute()
{
    // A select runs through a cursor that is closed at once, without fetching.
    if (d->isSelect()) {
        Cursor cursor = open();
        cursor.close();
        return;
    }
    if (d->layoutChanged)
        d->buildInput();
    d->fillInput();
    // A returned row goes to a local buffer and is discarded; with no output columns no message is
    // passed.
    std::vector<unsigned char> outBuffer(d->columns->messageLength);
    const bool hasOutput = !d->columns->list.empty();
    d->stmt->execute(&d->status, d->tra, d->input, d->inBuffer.data(), hasOutput ? d->output : nullptr,
                     hasOutput ? outBuffer.data() : nullptr);
}

quint64 Statement::affectedRows()
{
    // The engine's count for the last execution.
    const quint64 rows = d->stmt->getAffectedRecords(&d->status);
    return rows;
}

} // namespace sigap::fb
