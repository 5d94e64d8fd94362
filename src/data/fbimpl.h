// Internals shared by the parts of the Firebird layer.
#pragma once

#include "data/fb.h"

#include <firebird/Interface.h>

#include <QHash>
#include <memory>
#include <vector>

namespace sigap::fb {

Firebird::IMaster *master();

// The driver's text of a status vector (one line per message), decoded.
QString statusText(const Firebird::IStatus *status);
// The error codes (isc_...) of a status vector, in order.
QList<long> statusCodes(const Firebird::IStatus *status);

// Throws the error of a driver status: a ConflictError for a conflict with another user,
// an Error otherwise.
[[noreturn]] void raise(const QString &text, const QList<long> &codes);

// A status wrapper for the OO API that turns an error into fb::Error at once.
class Status : public Firebird::BaseStatusWrapper<Status>
{
public:
    Status() : BaseStatusWrapper(master()->getStatus()) {}
    ~Status() { dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    static void checkException(Status *status)
    {
        if (status->dirty && (status->getState() & Firebird::IStatus::STATE_ERRORS))
            raise(statusText(status), statusCodes(status));
    }
};

// For destructors and clean-up: errors are recorded but never thrown.
class QuietStatus : public Firebird::CheckStatusWrapper
{
public:
    QuietStatus() : CheckStatusWrapper(master()->getStatus()) {}
    ~QuietStatus() { dispose(); }
    bool failed() const { return getState() & Firebird::IStatus::STATE_ERRORS; }
};

struct Attachment::Impl
{
    Firebird::IAttachment *att = nullptr;
    Status status;
    std::vector<Transaction::Impl *> active; // rolled back when the attachment closes
};

struct Transaction::Impl
{
    Attachment::Impl *owner = nullptr;
    Firebird::IAttachment *att = nullptr; // referenced, for blobs
    Firebird::ITransaction *tra = nullptr;
    Status status;
    ~Impl();
    void finished(); // the transaction ended: forget it on both sides
};

// The result columns of a prepared statement, described once and shared by its cursors.
struct Column
{
    QString name;
    unsigned type = 0; // SQL_xxx without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct Columns
{
    std::vector<Column> list;
    QHash<QString, int> byName; // upper-case names
    unsigned messageLength = 0;
    int indexOf(const QString &name) const;
};

struct Cursor::Impl
{
    Status status;
    Firebird::IResultSet *rs = nullptr;
    Firebird::IAttachment *att = nullptr; // referenced, for blobs
    Firebird::ITransaction *tra = nullptr;
    std::shared_ptr<const Columns> columns;
    std::vector<unsigned char> buffer; // the current row
    bool atEnd = false;
    ~Impl();
};

} // namespace sigap::fb
