// Thin RAII layer over Firebird's own client library (the OO API of firebird/Interface.h).
// Every text crosses this layer in Windows-1252 (connection character set NONE).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <QList>
#include "base/error.h"
#include "base/money.h"

namespace sigap::fb {

// A failure reported by the driver (or by this layer). For the failures an operator can act
// on (a missing table or column, a duplicate key, a value too long, a lost connection, an
// unreadable file...) message() leads with the reason in Portuguese and keeps the driver's
// own text, decoded from Windows-1252, as a detail; for any other, the driver's text.
class Error : public ProgramError
{
public:
    // codes: the driver's error codes (isc_...) of the status, in order; empty for errors
    // of this layer.
    explicit Error(const QString &message, QList<long> codes = {})
        : ProgramError(message), m_codes(std::move(codes))
    {
    }
    const QList<long> &codes() const { return m_codes; }
    bool has(long code) const { return m_codes.contains(code); }

private:
    QList<long> m_codes;
};

// Another user holds the data this transaction wanted to change: a lock conflict, a lock
// wait that timed out, a deadlock or an update conflict, recognised by the driver's codes.
// message() is Portuguese: which operation could not be completed, that nothing was changed
// and to try again; the driver's own text follows only as a detail.
class ConflictError : public Error
{
public:
    ConflictError(const QString &operation, const QString &detail, QList<long> codes);
    // The same conflict, named for the operation the user asked for; an operation already
    // named (by an inner, more precise step) is kept.
    ConflictError during(const QString &operation) const;
    const QString &operation() const { return m_operation; }
    const QString &detail() const { return m_detail; }

private:
    QString m_operation; // empty: "a operação"
    QString m_detail;
};

// Whether a status with these codes is a conflict with another user.
bool isConflict(const QList<long> &codes);

// How long a transaction waits for a lock another user holds before it gives up with a
// ConflictError: long enough for a colleague's recomputation to end, short enough that a
// program never seems to hang.
inline constexpr int kLockTimeoutSeconds = 20;

// How a transaction is started. Every transaction waits on locks for at most
// kLockTimeoutSeconds; none is commit-retaining.
struct TransactionOptions
{
    enum class Isolation {
        ReadCommitted, // each statement sees what is committed when it runs (record version)
        Snapshot,      // the whole transaction sees the state committed when it started
    };
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    // Tables reserved for protected write when the transaction starts: other transactions
    // may read them but not change them until this one ends, and a transaction that
    // reserves one waits (within the lock timeout) for the others that change it.
    QStringList protectedWrite;

    static TransactionOptions readSnapshot()
    {
        TransactionOptions o;
        o.isolation = Isolation::Snapshot;
        o.readOnly = true;
        return o;
    }
};

// Named parameters: ":MES" in the statement binds the entry "MES" (case-insensitive).
// A QVariant of type QString is sent as text, int/qlonglong as a 64-bit integer, double as
// double, QDate/QTime/QDateTime as DATE/TIME/TIMESTAMP; a null QVariant sends NULL.
using Params = QVariantMap;

// A fixed-point value as the database holds NUMERIC/DECIMAL: value * 10^-scale.
struct Decimal
{
    qint64 value = 0;
    int scale = 0; // number of decimals (0..18)
    double toDouble() const;
    QString toString() const; // "1234.50", "-0.05", "12"
};

class Transaction;
class Cursor;

class Attachment
{
public:
    Attachment();
    ~Attachment();
    Attachment(Attachment &&) noexcept;
    Attachment &operator=(Attachment &&) noexcept;

    // Opens a database: a local path uses the embedded engine; "host:/path" a server.
    // User "QVRZELT8", password "kobu", dialect 3, character set NONE.
    static Attachment open(const QString &location);
    // Creates a new database file (page size 16384, dialect 3, charset NONE). Without
    // forced writes the engine leaves flushing to the system: much faster for building
    // test and demo databases, not for a database that matters.
    static Attachment create(const QString &location, bool forcedWrites = true);

    bool isOpen() const;
    void close();

    // Read committed, record version, read-write, wait on locks within the lock timeout.
    Transaction begin();
    Transaction begin(const TransactionOptions &options);

    // Runs one statement (DDL included) in a transaction of its own and commits it.
    void execute(const QString &sql, const Params &params = {});

    struct Impl;
    Impl *impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

class Transaction
{
public:
    Transaction();
    ~Transaction(); // rolls back when still active
    Transaction(Transaction &&) noexcept;
    Transaction &operator=(Transaction &&) noexcept;

    bool isActive() const;
    void commit();
    void rollback();

    struct Impl;
    Impl *impl() const { return d.get(); }

private:
    friend class Attachment;
    std::unique_ptr<Impl> d;
};

// A prepared statement. Parameters are named ":NAME"; one name binds every occurrence;
// names inside string literals, quoted identifiers and comments are not parameters.
class Statement
{
public:
    Statement(Attachment &attachment, Transaction &transaction, const QString &sql);
    ~Statement();
    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;

    QStringList parameterNames() const; // distinct names, upper case, in order of first use
    void bind(const QString &name, const QVariant &value);
    void bindAll(const Params &params); // binds every entry whose name the statement uses

    Cursor open();   // a statement returning rows
    void execute();  // any other statement (or a singleton select whose rows are ignored)
    // Rows changed by the last execute() of an insert, update or delete.
    quint64 affectedRows();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Streams the rows of an open statement. Columns are addressed by position (0-based) or by
// their name/alias (case-insensitive). Every getter converts from whatever type the column has.
class Cursor
{
public:
    Cursor();
    ~Cursor();
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;

    bool next();
    void close();

    int columnCount() const;
    QString columnName(int column) const; // alias when given, upper case as the engine reports
    int indexOf(const QString &name) const; // -1 when absent

    bool isNull(int column) const;
    // Text of any type: CHAR/VARCHAR decoded (CHAR right-trimmed), integers in decimal,
    // NUMERIC as "1234.50", DOUBLE in its shortest form with ".", DATE "dd/MM/yyyy",
    // TIME "hh:mm:ss", TIMESTAMP "dd/MM/yyyy hh:mm:ss", text BLOB decoded; NULL gives "".
    QString text(int column) const;
    qint32 integer(int column) const;   // NULL gives 0
    qint64 int64(int column) const;     // NULL gives 0
    double number(int column) const;    // NULL gives 0.0
    Decimal decimal(int column) const;  // NULL gives {0,0}
    QDate date(int column) const;       // NULL gives an invalid QDate
    QTime time(int column) const;
    QDateTime timestamp(int column) const;
    QByteArray blob(int column) const;  // raw bytes of any BLOB (or of a text column)
    QVariant value(int column) const;   // natural Qt type; NULL gives a null QVariant
    // A money column (NUMERIC, DOUBLE or a number's text) at four decimals, rounded half away
    // from zero; NULL gives zero. Throws Error naming the column when it holds no number.
    Money money(int column) const;

    // Name-based variants.
    bool isNull(const QString &name) const { return isNull(col(name)); }
    QString text(const QString &name) const { return text(col(name)); }
    qint64 int64(const QString &name) const { return int64(col(name)); }
    double number(const QString &name) const { return number(col(name)); }
    QDate date(const QString &name) const { return date(col(name)); }
    QDateTime timestamp(const QString &name) const { return timestamp(col(name)); }
    QVariant value(const QString &name) const { return value(col(name)); }
    Money money(const QString &name) const { return money(col(name)); }

    struct Impl;

private:
    friend class Statement;
    int col(const QString &name) const; // throws Error when absent
    std::unique_ptr<Impl> d;
};

} // namespace sigap::fb
