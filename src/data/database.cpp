// The data module: the connection to the open exercise's database, located from the ini
// file each time it connects.
#include "data/database.h"

#include <QDir>
#include <QFileInfo>

#include <ibase.h>

namespace sigap {

const QString Database::MascaraConta = QStringLiteral("!9.9.9.9.9.99.99.99.99.99;0;_");

Database::Database(ZeltIni ini) : m_ini(std::move(ini)) {}

Database::~Database() = default;

void Database::create()
{
    // The first query opens the connection.
    readAnoExercicio();
}

const QString &Database::readAnoExercicio()
{
    m_anoExercicio.clear();
    bool first = true;
    select(QStringLiteral("select mexer from cadcli"), {}, [&](const fb::Cursor &cursor) {
        if (first)
            m_anoExercicio = cursor.text(0).trimmed();
        first = false;
    });
    return m_anoExercicio;
}

QString Database::composeLocation() const
{
    return PEGA_CAMINHO(m_ini, QStringLiteral("B")) + QStringLiteral("ZELT") + m_ini.read().ano + QStringLiteral(".FDB");
}

QString Database::driverLocation() const
{
    const QString location = composeLocation();
    return isServerLocation(location) ? location : nativePath(location);
}

namespace {

// Why a connection failed, in words an operator can act on: the database tried, the ini file
// it was composed from, and what in that file is missing.
QString connectionFailure(const ZeltIni &ini, const QString &location, const fb::Error &error)
{
    const QString iniPath = QDir::toNativeSeparators(ini.path());
    if (error.has(isc_already_opened))
        return QStringLiteral("A base de dados %1 está em uso por outro programa neste computador.\n"
                              "Sem servidor, a base de dados só pode ser aberta por um programa de cada vez. "
                              "Para o uso compartilhado, a base deve ser aberta pelo servidor Firebird: informe-o "
                              "na chave \"Servidor\" do arquivo de configuração %2.")
            .arg(location, iniPath);

    QStringList lines{QStringLiteral("Não foi possível conectar com a base de dados %1.").arg(location)};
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
        const bool looked = folders.contains(QDir::toNativeSeparators(QFileInfo(ini.path()).absolutePath()));
        if (looked)
            lines << QStringLiteral("Nenhum arquivo de configuração Zelt.ini foi encontrado; procurado em: %1")
                         .arg(folders.join(QStringLiteral(", ")));
        else
            lines << QStringLiteral("O arquivo de configuração %1 não existe.").arg(iniPath);
    }
    lines << QStringLiteral("Erro do banco de dados: %1").arg(error.message());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void Database::connect()
{
    if (isConnected())
        return;
    const QString location = driverLocation();
    try {
        m_attachment = fb::Attachment::open(location);
    } catch (const fb::Error &e) {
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
    fb::Transaction transaction = begin();
    fb::Statement statement(m_attachment, transaction, sql);
    statement.bindAll(params);
    fb::Cursor cursor = statement.open();
    while (cursor.next())
        onRow(cursor);
    cursor.close();
    transaction.commit();
}

QList<QVariantMap> Database::rows(const QString &sql, const fb::Params &params)
{
    QList<QVariantMap> result;
    select(sql, params, [&](const fb::Cursor &cursor) {
        QVariantMap row;
        for (int i = 0; i < cursor.columnCount(); ++i)
            row.insert(cursor.columnName(i).toUpper(), cursor.value(i));
        result.append(row);
    });
    return result;
}

void Database::execute(const QString &sql, const fb::Params &params)
{
    attachment().execute(sql, params);
}

fb::Transaction Database::begin()
{
    return attachment().begin();
}

} // namespace sigap
