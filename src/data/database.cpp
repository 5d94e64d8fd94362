// The data module: the connection to the open exercise's database, located from the ini
// file each time it connects.
#include "data/database.h"

#include <QDir>
#include <QFileInfo>

#include <ibase.h>

namespace sigap {

const QString Database::MascaraConta = QStringLiteral("!9.9.9.9.9.99.99.99.99.99;0;_");

// Only the ini file is stored; nothing connects until the first query.
Database::Database(ZeltIni ini) : m_ini(std::move(ini)) {}

Database::~Database() = default;

void Database::create()
{
    // The first query opens the connection.
    readAnoExercicio();
}

const QString &Database::readAnoExercicio()
{
    // Cleared first, so an empty CADCLI leaves an empty year rather than a previous one.
    m_anoExercicio.clear();
    bool first = true;
    // Every row is fetched, but only the first row's MEXER is kept.
    select(QStringLiteral("select mexer from cadcli"), {}, [&](const fb::Cursor &cursor) {
        if (first)
            m_anoExercicio = cursor.text(0).trimmed();
        first = false;
    });
    return m_anoExercicio;
}

int Database::exercicio()
{
    const QString text = readAnoExercicio();
    bool ok = false;
    const int ano = text.toInt(&ok);
    // Emptiness is tested before the parse result, so an empty table gets its own message. A year
    // outside 1900–9999, such as "26", is rejected as invalid.
    if (text.isEmpty())
        throw ClientRecordError(QStringLiteral("Cadastro do cliente (CADCLI) vazio: exercício não encontrado."));
    if (!ok || ano < 1900 || ano > 9999)
        throw ClientRecordError(
            QStringLiteral("Exercício inválido no cadastro do cliente (CADCLI): \"%1\".").arg(text));
    return ano;
}

QString Database::composeLocation() const
{
    // The file name uses the ini's Ano, not the database's year. For example, location
    // "srv:/dados/ARQ2026/" gives "srv:/dados/ARQ2026/ZELT2026.FDB". The ini file is read twice on
    // this line.
    return PEGA_CAMINHO(m_ini, QStringLiteral("B")) + QStringLiteral("ZELT") + m_ini.read().ano + QStringLiteral(".FDB");
}

QString Database::driverLocation() const
{
    const QString location = composeLocation();
    // Server locations go to the driver as written; local ones are mapped onto this file system
    // with case-insensitive matching.
    return isServerLocation(location) ? location : nativePath(location);
}

namespace {

// Why a connection failed, in words an operator can act on: the database tried, the ini file
// it was composed from, and what in that file is missing.
QString connectionFailure(const ZeltIni &ini, const QString &location, const fb::Error &error)
{
    const QString iniPath = QDir::toNativeSeparators(ini.path());
    // A database held by another local program gets a message of its own, without the ini
    // diagnostics below.
    if (error.has(isc_already_opened))
        return QStringLiteral("A base de dados %1 está em uso por outro programa neste computador.\n"
                              "Sem servidor, a base de dados só pode ser aberta por um programa de cada vez. "
                              "Para o uso compartilhado, a base deve ser aberta pelo servidor Firebird: informe-o "
                              "na chave \"Servidor\" do arquivo de configuração %2.")
            .arg(location, iniPath);

    QStringList lines{QStringLiteral("Não foi possível conectar com a base de dados %1.").arg(location)};
    // The key checks are made only when the ini file exists; otherwise the message says where it
    // was looked for.
    if (QFileInfo(ini.path()).isFile()) {
        lines << QStringLiteral("Arquivo de configuração lido: %1").arg(iniPath);
        const ZeltValues values = ini.read();
        if (values.ano.isEmpty())
            lines << QStringLiteral("A chave \"Ano\" (o exercício) está vazia ou ausente na seção [ZELT].");
        if (values.caminhoBaseDados.isEmpty())
            lines << QStringLiteral("A chave \"Caminho_Base_Dados\" está vazia ou ausente na seção [ZELT].");
    } else {
        QStringList folders;
        for (const QString &folder : ZeltIni::searchFolders())
            folders << QDir::toNativeSeparators(folder);
        // When the missing file's folder is one of the search folders, the message lists all of
        // them; otherwise it names the file alone.
        const bool looked = folders.contains(QDir::toNativeSeparators(QFileInfo(ini.path()).absolutePath()));
        if (looked)
            lines << QStringLiteral("Nenhum arquivo de configuração Zelt.ini foi encontrado; procurado em: %1")
                         .arg(folders.join(QStringLiteral(", ")));
        else
            lines << QStringLiteral("O arquivo de configuração %1 não existe.").arg(iniPath);
    }
    // The driver's own message is always the last line.
    lines << QStringLiteral("Erro do banco de dados: %1").arg(error.message());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void Database::connect()
{
    // Repeated calls are no-ops once connected.
    if (isConnected())
        return;
    const QString location = driverLocation();
    try {
        m_attachment = fb::Attachment::open(location);
    } catch (const fb::Error &e) {
        // The error codes are carried over, so callers can still test them with has() after the
        // message is replaced.
        throw fb::Error(connectionFailure(m_ini, location, e), e.codes());
    }
}

void Database::disconnect()
{
    m_attachment.close();
}

bool Database::isConnected() const
{
    return m_attachment.isOpen();
}

fb::Attachment &Database::attachment()
{
    connect();
    return m_attachment;
}

void Database::select(const QString &sql, const fb::Params &params,
                      const std::function<void(const fb::Cursor &)> &onRow)
{
    // The same reading code serves both branches, and the cursor is closed before the transaction
    // ends.
    auto read = [&](fb::Transaction &transaction) {
        fb::Statement statement(m_attachment, transaction, sql);
        statement.bindAll(params);
        fb::Cursor cursor = statement.open();
        while (cursor.next())
            onRow(cursor);
        cursor.close();
    };
    // Inside a unit of work the query joins its transaction and nothing is committed here.
    // m_attachment is used directly because the work's begin already connected.
    if (m_work) {
        read(m_work->transaction);
        return;
    }
    // Otherwise each select begins its own transaction, connecting if needed, and commits it after
    // the last row. An exception from onRow skips the commit.
    fb::Transaction transaction = begin();
    read(transaction);
    transaction.commit();
}

QList<QVariantMap> Database::rows(const QString &sql, const fb::Params &params)
{
    QList<QVariantMap> result;
    select(sql, params, [&](const fb::Cursor &cursor) {
        QVariantMap row;
        // Column names are upper-cased as keys; two columns with the same name keep the later
        // value.
        for (int i = 0; i < cursor.columnCount(); ++i)
            row.insert(cursor.columnName(i).toUpper(), cursor.value(i));
        result.append(row);
    });
    return result;
}

void Database::execute(const QString &sql, const fb::Params &params)
{
    // Outside a unit of work the attachment runs the statement itself, connecting first.
    if (!m_work) {
        attachment().execute(sql, params);
        return;
    }
    fb::Statement statement(m_attachment, m_work->transaction, sql);
    statement.bindAll(params);
    statement.execute();
}

fb::Transaction Database::begin()
{
    return attachment().begin();
}

fb::Transaction Database::begin(const fb::TransactionOptions &options)
{
    return attachment().begin(options);
}

// ---- units of work ----------------------------------------------------------------

Database::Work::Work(Database &db, const fb::TransactionOptions &options) : m_db(db), m_outer(db.m_work)
{
    if (m_outer) {
        // Joining: the outer transaction must allow whatever this one needs.
        bool fits = options.readOnly || !m_outer->options.readOnly;
        // Every table this work writes under protection must also be in the outer work's list,
        // compared without case.
        for (const QString &table : options.protectedWrite)
            fits = fits && m_outer->options.protectedWrite.contains(table, Qt::CaseInsensitive);
        if (!fits)
            throw fb::Error(QStringLiteral("Erro interno: uma operação que grava foi chamada dentro de uma leitura "
                                           "que não a permite."));
        // A joined work keeps no state and leaves m_work pointing at the outer work.
        return;
    }
    // The outermost work begins the transaction and registers itself as the database's current
    // work, which select and execute then join.
    m_state = std::make_unique<WorkState>(WorkState{db.begin(options), options});
    db.m_work = m_state.get();
}

Database::Work::~Work()
{
    // Cleared only when the database still points at this work's state, because commit may already
    // have cleared it.
    if (m_state && m_db.m_work == m_state.get())
        m_db.m_work = nullptr;
    // The transaction, when still active, is rolled back as it goes.
}

fb::Transaction &Database::Work::transaction()
{
    // A joined work hands out the outer work's transaction.
    return m_state ? m_state->transaction : m_outer->transaction;
}

void Database::Work::commit()
{
    // A joined work does not commit; only the outermost work's commit ends the transaction.
    if (!m_state)
        return;
    m_state->transaction.commit();
    // After commit, later queries run in their own transactions even while this object still
    // lives.
    if (m_db.m_work == m_state.get())
        m_db.m_work = nullptr;
}

} // namespace sigap
