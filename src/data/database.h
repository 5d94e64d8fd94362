// The data module: the one connection to the open exercise's accounting database, shared by
// the whole program (passed explicitly; tests create their own).
#pragma once

#include "config/zeltini.h"
#include "data/fb.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace sigap {

// The client record CADCLI has no row, or its exercise (MEXER) is not a year: nothing that
// depends on the exercise can run.
class ClientRecordError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

class Database
{
public:
    // Edit mask of the court's 15-digit account codes.
    static const QString MascaraConta; // "!9.9.9.9.9.99.99.99.99.99;0;_"

    explicit Database(ZeltIni ini);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Creation of the data module: connects and reads AnoExercicio from CADCLI.MEXER.
    // Throws fb::Error (the driver's message) or ConfigError; the object stays usable and
    // connect() may be tried again.
    void create();

    // Composes the location from the ini (before every connect) and attaches.
    // Does nothing when already connected.
    void connect();
    void disconnect();
    bool isConnected() const;

    // PEGA_CAMINHO("B") + "ZELT" + Ano + ".FDB", as composed now.
    QString composeLocation() const;
    // The location actually handed to the driver (local paths mapped by nativePath()).
    QString driverLocation() const;

    const ZeltIni &ini() const { return m_ini; }
    // The open exercise as the client record states it (CADCLI.MEXER, trimmed), as create()
    // read it; empty when there is no client record.
    const QString &anoExercicio() const { return m_anoExercicio; }
    // Reads the exercise again and holds it: the run and the trial balance read it at their
    // start, so that they follow the database.
    const QString &readAnoExercicio();
    // The same, as a year; throws ClientRecordError when CADCLI is empty or MEXER is not a
    // year.
    int exercicio();

    fb::Attachment &attachment(); // connects first when needed

    // Scratch query: runs a select in the unit of work in progress, or in a read-committed
    // transaction of its own, and calls the callback per row while streaming.
    void select(const QString &sql, const fb::Params &params,
                const std::function<void(const fb::Cursor &)> &onRow);
    // Small lookups: all rows as maps keyed by upper-case column name.
    QList<QVariantMap> rows(const QString &sql, const fb::Params &params = {});
    // Runs a statement in the unit of work in progress, or in a transaction of its own that
    // it commits.
    void execute(const QString &sql, const fb::Params &params = {});
    // An explicit transaction of its own (read committed unless told otherwise, lock
    // timeout, no commit-retaining), whatever unit of work is in progress.
    fb::Transaction begin();
    fb::Transaction begin(const fb::TransactionOptions &options);

    class Work;
    class OutsideWork;
    // Whether a unit of work is in progress (and select(), rows() and execute() run in it).
    bool inWork() const { return m_work != nullptr; }

private:
    struct WorkState
    {
        fb::Transaction transaction;
        fb::TransactionOptions options;
    };

    ZeltIni m_ini;
    QString m_anoExercicio;
    fb::Attachment m_attachment;
    WorkState *m_work = nullptr;
};

// A unit of work: one transaction, started with the options it needs, in which every
// select(), rows() and execute() of the data module runs while the Work lives, so that they
// see one state and change the database together. commit() makes the changes permanent;
// leaving the scope without it rolls everything back (a failure, a cancel, an exception).
//
// A Work started while another is in progress joins it: its statements run in that
// transaction and its commit() leaves committing to the outer Work's owner. It must ask for
// nothing the outer one lacks (writing, or a table reservation): that is refused.
//
// A conflict with another user inside is a fb::ConflictError; guard() names it for the
// user's operation.
class Database::Work
{
public:
    Work(Database &db, const fb::TransactionOptions &options);
    ~Work();
    Work(const Work &) = delete;
    Work &operator=(const Work &) = delete;

    fb::Transaction &transaction();
    bool joined() const { return m_state == nullptr; }
    // Commits (the owner) or does nothing (a joined Work); the Work ends either way.
    void commit();

private:
    Database &m_db;
    std::unique_ptr<WorkState> m_state; // null when joined
    WorkState *m_outer = nullptr;
};

// While it lives, the data module's statements run outside the unit of work in progress, in
// transactions of their own: for whatever another part of the program does while a long
// unit of work hands control to the user interface.
class Database::OutsideWork
{
public:
    explicit OutsideWork(Database &db) : m_db(db), m_saved(db.m_work) { db.m_work = nullptr; }
    ~OutsideWork() { m_db.m_work = m_saved; }
    OutsideWork(const OutsideWork &) = delete;
    OutsideWork &operator=(const OutsideWork &) = delete;

private:
    Database &m_db;
    WorkState *m_saved;
};

// Runs body(), turning a conflict with another user into one that names the operation
// ("o recálculo do balancete", "a gravação do empenho 12").
template <typename Body>
decltype(auto) guardConflicts(const QString &operation, Body &&body)
{
    try {
        return body();
    } catch (const fb::ConflictError &e) {
        throw e.during(operation);
    }
}

} // namespace sigap
