// Attachments, transactions and errors of the Firebird layer.
#include "base/win1252.h"
#include "data/fbimpl.h"
#include "data/termination.h"

#include <algorithm>
#include <ibase.h>

using namespace Firebird;

namespace sigap::fb {

namespace {

const char *const userName = "QVRZELT8";
const char *const password = "kobu";
const int dialect = 3;
// Page size goes into the parameter buffer only when a database is created.
const int pageSize = 16384;

// Copies the builder's bytes into a QByteArray; the copy must be taken before the builder is
// disposed, because the buffer belongs to the builder.
QByteArray xpbBytes(IXpbBuilder *xpb, Status &status)
{
    const auto *buffer = reinterpret_cast<const char *>(xpb->getBuffer(&status));
    return QByteArray(buffer, int(xpb->getBufferLength(&status)));
}

// Builds the database parameter buffer for attach and create. User, password, dialect and
// character set NONE are always set; page size, and forced writes turned off when asked, are set
// only on create. The builder is disposed on both paths, and an exception is rethrown after
// disposal.
QByteArray dpb(bool create, bool forcedWrites)
{
    Status status;
    IXpbBuilder *xpb = master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    QByteArray bytes;
    try {
        xpb->insertString(&status, isc_dpb_user_name, userName);
        xpb->insertString(&status, isc_dpb_password, password);
        xpb->insertInt(&status, isc_dpb_sql_dialect, dialect);
        xpb->insertString(&status, isc_dpb_lc_ctype, "NONE");
        if (create) {
            xpb->insertInt(&status, isc_dpb_page_size, pageSize);
            // Forced writes on is the engine's default, so only the off case adds a tag.
            if (!forcedWrites)
                xpb->insertInt(&status, isc_dpb_force_write, 0);
        }
        bytes = xpbBytes(xpb, status);
    } catch (...) {
        xpb->dispose();
        throw;
    }
    xpb->dispose();
    return bytes;
}

// The transaction parameter buffer of a set of options.
QByteArray tpb(const TransactionOptions &options)
{
    Status status;
    IXpbBuilder *xpb = master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
    QByteArray bytes;
    try {
        // Snapshot maps to concurrency. Any other isolation maps to read committed with record
        // version, so a reader takes the latest committed version of a row instead of waiting for
        // the writer.
        if (options.isolation == TransactionOptions::Isolation::Snapshot) {
            xpb->insertTag(&status, isc_tpb_concurrency);
        } else {
            xpb->insertTag(&status, isc_tpb_read_committed);
            xpb->insertTag(&status, isc_tpb_rec_version);
        }
        xpb->insertTag(&status, options.readOnly ? isc_tpb_read : isc_tpb_write);
        // Wait plus lock timeout: a lock another transaction holds is waited on for up to
        // kLockTimeoutSeconds, then reported as a lock timeout, which isConflict recognises.
        xpb->insertTag(&status, isc_tpb_wait);
        xpb->insertInt(&status, isc_tpb_lock_timeout, kLockTimeoutSeconds);
        for (const QString &table : options.protectedWrite) {
            // Each reservation is a lock_write tag carrying the table name, followed by its
            // protected mode. The name is upper-cased, so "items" reserves ITEMS.
            xpb->insertString(&status, isc_tpb_lock_write, encode1252(table.toUpper()).constData());
            xpb->insertTag(&status, isc_tpb_protected);
        }
        bytes = xpbBytes(xpb, status);
    } catch (...) {
        xpb->dispose();
        throw;
    }
    xpb->dispose();
    return bytes;
}

IProvider *provider()
{
    // Function-local static: the dispatcher is fetched once, on first use, and shared by every
    // attach.
    static IProvider *const dispatcher = master()->getDispatcher();
    return dispatcher;
}

Attachment attach(const QString &location, bool create, bool forcedWrites = true)
{
    const QByteArray path = encode1252(location);
    const QByteArray params = dpb(create, forcedWrites);
    Attachment attachment;
    auto *d = attachment.impl();
    const auto *buffer = reinterpret_cast<const unsigned char *>(params.constData());
    // The first attach loads the client library's signal handlers: the program takes its
    // own back, whether the attach succeeded or not.
    struct Reclaim
    {
        // The destructor runs both when attach returns and when createDatabase or attachDatabase
        // throws, so the handlers are reclaimed on both paths.
        ~Reclaim() { termination::reclaim(); }
    } reclaim;
    // Opening and creating differ only in the provider call and in what dpb put into the buffer.
    d->att = create ? provider()->createDatabase(&d->status, path.constData(), unsigned(params.size()), buffer)
                    : provider()->attachDatabase(&d->status, path.constData(), unsigned(params.size()), buffer);
    return attachment;
}

} // namespace

// True when any code is a lock conflict, deadlock, update conflict or lock timeout; the position
// of the code in the list does not matter.
bool isConflict(const QList<long> &codes)
{
    for (const long code : codes)
        if (code == isc_lock_conflict || code == isc_deadlock || code == isc_update_conflict || code == isc_lock_timeout)
            return true;
    return false;
}

namespace {
QString detailOf(const QString &driverText)
{
    // Folds the driver's multi-line text onto one line, e.g. "a\nb" becomes "\n(Detalhe do banco
    // de dados: a / b)".
    return QStringLiteral("\n(Detalhe do banco de dados: ") + QString(driverText).replace(QLatin1Char('\n'), QStringLiteral(" / "))
        + QLatin1Char(')');
}

QString conflictText(const QString &operation, const QString &detail)
{
    // An empty operation is written as "a operação", so a conflict raised inside this layer still
    // reads as a sentence until during() names the operation.
    return QStringLiteral("Não foi possível concluir %1 porque outro usuário está alterando os mesmos dados "
                          "neste momento. Nada foi alterado; tente novamente em instantes.")
               .arg(operation.isEmpty() ? QStringLiteral("a operação") : operation)
        + detailOf(detail);
}

QString explanation(const QList<long> &codes)
{
    // The most precise reason first: a status lists the general error before the precise one.
    struct Reason
    {
        long code;
        const char *text;
    };
    static const Reason reasons[] = {
        {isc_dsql_relation_err, "Tabela ou visão desconhecida no banco de dados: a estrutura da base de dados pode estar desatualizada."},
        {isc_dsql_field_err, "Coluna desconhecida no banco de dados: a estrutura da base de dados pode estar desatualizada."},
        {isc_dsql_procedure_err, "Procedimento desconhecido no banco de dados: a estrutura da base de dados pode estar desatualizada."},
        {isc_unique_key_violation, "Já existe no banco de dados um registro com a mesma chave."},
        {isc_no_dup, "Já existe no banco de dados um registro com a mesma chave."},
        {isc_foreign_key, "O registro está ligado a outro que não existe, ou outro registro ainda depende dele."},
        {isc_check_constraint, "Um valor foi recusado por uma regra de validação do banco de dados."},
        {isc_not_valid, "Um valor foi recusado por uma regra de validação do banco de dados."},
        {isc_except, "Uma regra do banco de dados recusou a operação."},
        {isc_string_truncation, "Um texto é maior do que o campo do banco de dados comporta."},
        {isc_numeric_out_of_range, "Um número está fora do limite do campo do banco de dados."},
        {isc_arith_except, "Um valor não cabe no campo do banco de dados (texto longo demais ou número fora do limite)."},
        {isc_convert_error, "Um valor não pôde ser convertido para o tipo do campo do banco de dados."},
        {isc_read_only_trans, "Tentativa de gravar durante uma consulta que só lê o banco de dados."},
        {isc_no_priv, "O usuário do banco de dados não tem permissão para esta operação."},
        {isc_login, "Usuário ou senha do banco de dados recusados pelo servidor."},
        {isc_lost_db_connection, "A conexão com o banco de dados foi perdida."},
        {isc_net_read_err, "A conexão com o banco de dados foi perdida."},
        {isc_net_write_err, "A conexão com o banco de dados foi perdida."},
        {isc_network_error, "Não foi possível falar com o servidor do banco de dados (rede ou servidor fora do ar)."},
        {isc_att_shutdown, "O banco de dados foi desligado pelo administrador."},
        {isc_shutdown, "O banco de dados foi desligado pelo administrador."},
        {isc_io_error, "Erro de leitura ou gravação no arquivo da base de dados (caminho, permissão ou disco)."},
        {isc_lock_dir_access, "Sem acesso à pasta de travas do Firebird."},
        {isc_wrong_ods, "O arquivo não é uma base de dados desta versão do Firebird."},
        {isc_bad_db_format, "O arquivo não é uma base de dados do Firebird."},
        {isc_unavailable, "O banco de dados não está disponível."},
        {isc_cancelled, "A operação foi cancelada."},
    };
    // Priority follows the table order, not the order of the codes in the status: the first table
    // entry whose code is present wins. An empty string means no entry matched.
    for (const Reason &r : reasons)
        if (codes.contains(r.code))
            return QString::fromUtf8(r.text);
    return QString();
}
} // namespace

ConflictError::ConflictError(const QString &operation, const QString &detail, QList<long> codes)
    : Error(conflictText(operation, detail), std::move(codes)), m_operation(operation), m_detail(detail)
{
}

// Returns a new error instead of changing this one; detail and codes carry over unchanged.
ConflictError ConflictError::during(const QString &operation) const
{
    return ConflictError(m_operation.isEmpty() ? operation : m_operation, m_detail, codes());
}

void raise(const QString &text, const QList<long> &codes)
{
    // Conflicts are checked first, so a status holding a conflict code becomes a ConflictError
    // even when it also holds a code from the explanation table. The driver text becomes its
    // detail.
    if (isConflict(codes))
        throw ConflictError(QString(), text, codes);
    const QString reason = explanation(codes);
    // With a known reason the message is the reason plus the folded driver text; without one, the
    // driver text stands alone.
    throw Error(reason.isEmpty() ? text : reason + detailOf(text), codes);
}

IMaster *master()
{
    // Fetched once on first call; every other interface of the layer is reached through it.
    static IMaster *const instance = fb_get_master_interface();
    return instance;
}

QString statusText(const IStatus *status)
{
    const ISC_STATUS *vector = status->getErrors();
    QStringList lines;
    char buffer[1024];
    // Each fb_interpret call writes one message into the buffer and advances vector past its
    // cluster, so each message becomes one line.
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << decode1252(buffer, int(qstrlen(buffer)));
    return lines.isEmpty() ? QStringLiteral("Erro desconhecido do banco de dados.") : lines.join(QLatin1Char('\n'));
}

QList<long> statusCodes(const IStatus *status)
{
    // Clusters of the vector: isc_arg_gds carries an error code; the other tags carry one
    // argument each.
    QList<long> codes;
    const ISC_STATUS *v = status->getErrors();
    // Each cluster is a tag followed by its argument, except isc_arg_cstring, which has two
    // (length and pointer); hence the step is 3 there and 2 otherwise. Example: {gds, A, string,
    // s, gds, B, end} visits 0, 2 and 4 and yields {A, B}. The cap of 64 stops the walk if no end
    // tag is met.
    for (int i = 0; v[i] != isc_arg_end && i < 64; i += v[i] == isc_arg_cstring ? 3 : 2)
        if (v[i] == isc_arg_gds)
            codes << long(v[i + 1]);
    return codes;
}

namespace {
const qint64 powersOf10[19] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                               100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                               1000000000000LL, 10000000000000LL, 100000000000000LL,
                               1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                               1000000000000000000LL};
}

double Decimal::toDouble() const
{
    // A scale at or below zero returns the value as is. qBound keeps the table index within 0..18.
    // Example: {12345, 2} gives 12345 / 100 = 123.45.
    return scale <= 0 ? double(value) : double(value) / double(powersOf10[qBound(0, scale, 18)]);
}

QString Decimal::toString() const
{
    // The magnitude is taken by unsigned subtraction, so negating the most negative qint64 does
    // not overflow.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        // Pads the digits so that at least one of them stands before the point. Example: value -5
        // with scale 2 turns "5" into "005", then "0.05", then "-0.05".
        if (digits.size() <= scale)
            digits.prepend(QString(scale + 1 - digits.size(), QLatin1Char('0')));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// ---- Attachment ----------------------------------------------------------------

Attachment::Attachment() : d(std::make_unique<Impl>()) {}

Attachment::~Attachment()
{
    // A moved-from Attachment has no Impl, so its destructor does nothing.
    if (d)
        close();
}

Attachment::Attachment(Attachment &&) noexcept = default;
Attachment &Attachment::operator=(Attachment &&other) noexcept
{
    if (this != &other) {
        // The current database is closed before this object takes over the other's Impl; the other
        // is left without one.
        if (d)
            close();
        d = std::move(other.d);
    }
    return *this;
}

Attachment Attachment::open(const QString &location)
{
    return attach(location, false);
}

Attachment Attachment::create(const QString &location, bool forcedWrites)
{
    return attach(location, true, forcedWrites);
}

bool Attachment::isOpen() const
{
    return d && d->att;
}

void Attachment::close()
{
    if (!isOpen())
        return;
    // Transactions still open are rolled back: the engine does not detach while any is open.
    QuietStatus status;
    // Each pass ends with finished(), which removes t from active; without it the loop would not
    // end. Clearing tra first stops the Transaction's own destructor from rolling back a second
    // time.
    while (!d->active.empty()) {
        Transaction::Impl *t = d->active.back();
        t->tra->rollback(&status);
        // A successful rollback releases the interface itself; only after a failure is release
        // called here.
        if (status.failed())
            t->tra->release();
        // Clears the failure so the next rollback, or the detach, is judged on its own.
        status.init();
        t->tra = nullptr;
        t->finished();
    }
    // Same rule as for rollback: after a successful detach nothing more is released, and after a
    // failed one release is called.
    d->att->detach(&status);
    if (status.failed())
        d->att->release();
    d->att = nullptr;
}

Transaction Attachment::begin()
{
    return begin(TransactionOptions());
}

Transaction Attachment::begin(const TransactionOptions &options)
{
    if (!isOpen())
        throw Error(QStringLiteral("Não há conexão com o banco de dados."));
    Transaction transaction;
    auto *t = transaction.impl();
    const QByteArray params = tpb(options);
    t->tra = d->att->startTransaction(&d->status, unsigned(params.size()),
                                      reinterpret_cast<const unsigned char *>(params.constData()));
    t->att = d->att;
    // The transaction keeps its own reference to the attachment interface and drops it in its Impl
    // destructor, so the pointer stays usable while the transaction lives.
    t->att->addRef();
    t->owner = d.get();
    // Registering the transaction in active lets close() roll it back before detaching.
    d->active.push_back(t);
    return transaction;
}

void Attachment::execute(const QString &sql, const Params &params)
{
    Transaction transaction = begin();
    // Without parameters the text goes straight to IAttachment::execute; with parameters a
    // prepared Statement binds them.
    if (params.isEmpty()) {
        const QByteArray text = encode1252(sql);
        d->att->execute(&d->status, transaction.impl()->tra, unsigned(text.size()), text.constData(), dialect,
                        nullptr, nullptr, nullptr, nullptr);
    } else {
        Statement statement(*this, transaction, sql);
        statement.bindAll(params);
        statement.execute();
    }
    // If the statement threw, this line is not reached, and the Transaction destructor rolls back
    // during unwinding.
    transaction.commit();
}

// ---- Transaction ---------------------------------------------------------------

Transaction::Impl::~Impl()
{
    QuietStatus status;
    if (tra) {
        // A transaction never committed or rolled back is rolled back here, with the same
        // release-after-failure rule.
        tra->rollback(&status);
        if (status.failed())
            tra->release();
    }
    // Unregisters from the owner's list before dropping the attachment reference.
    finished();
    if (att)
        att->release();
}

void Transaction::Impl::finished()
{
    // owner is cleared after the removal, so a second call does nothing. It is called from commit,
    // rollback, Attachment::close and the destructor.
    if (owner) {
        auto &list = owner->active;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        owner = nullptr;
    }
}

Transaction::Transaction() : d(std::make_unique<Impl>()) {}
Transaction::~Transaction() = default;
Transaction::Transaction(Transaction &&) noexcept = default;
Transaction &Transaction::operator=(Transaction &&) noexcept = default;

bool Transaction::isActive() const
{
    // False for a moved-from Transaction and after commit or rollback.
    return d && d->tra;
}

void Transaction::commit()
{
    if (!isActive())
        throw Error(QStringLiteral("A transação não está ativa."));
    d->tra->commit(&d->status); // releases the interface on success
    // tra is cleared only after commit returns; if commit throws, tra is still set and the
    // destructor rolls the transaction back.
    d->tra = nullptr;
    d->finished();
}

void Transaction::rollback()
{
    if (!isActive())
        throw Error(QStringLiteral("A transação não está ativa."));
    // As in commit, tra stays set if rollback throws.
    d->tra->rollback(&d->status);
    d->tra = nullptr;
    d->finished();
}

} // namespace sigap::fb
