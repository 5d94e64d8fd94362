// The data module: the one connection to the open exercise's accounting database, shared by
// the whole program (passed explicitly; tests create their own).
#pragma once

#include "config/zeltini.h"
#include "data/fb.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace sigap {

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

    fb::Attachment &attachment(); // connects first when needed

    // Scratch query: runs a select in a read-committed transaction of its own and calls
    // the callback per row while streaming.
    void select(const QString &sql, const fb::Params &params,
                const std::function<void(const fb::Cursor &)> &onRow);
    // Small lookups: all rows as maps keyed by upper-case column name.
    QList<QVariantMap> rows(const QString &sql, const fb::Params &params = {});
    // Runs a statement in a transaction of its own and commits it.
    void execute(const QString &sql, const fb::Params &params = {});
    // An explicit transaction (read committed, wait, no commit-retaining).
    fb::Transaction begin();

private:
    ZeltIni m_ini;
    QString m_anoExercicio;
    fb::Attachment m_attachment;
};

} // namespace sigap
