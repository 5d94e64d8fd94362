// A throw-away installation for tests: Zelt.ini, the exercise folder and a database copied
// from a template that is built once per schema and kept in the system's temporary folder.
#include "testinstallation.h"

#include "base/win1252.h"
#include "demo/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

#include <firebird/Interface.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>

namespace sigap::test {

namespace {

// Holds an exclusive lock on a file while alive (several test processes build templates).
class FileLock
{
public:
    // Opens or creates the lock file with owner-only permissions, then blocks in flock until no
    // other process holds it; a failure in either step throws, so a constructed FileLock holds the
    // lock.
    explicit FileLock(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
            throw std::runtime_error("cannot lock " + path.toStdString());
    }
    // Unlocks and closes the descriptor; the lock file stays on disk for the next process to lock.
    ~FileLock()
    {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }

private:
    int m_fd = -1;
};

// An empty database with the schema applied, built on first use. Forced writes are off:
// test databases are thrown away.
QString templateDatabase()
{
    // Per-process cache: once set, later calls skip the hashing and the lock. It is set only after
    // the file exists, so a build that throws leaves it empty and the next call tries again.
    static QString path;
    if (!path.isEmpty())
        return path;

    // The template's name depends on the schema text and on the Firebird client version, so a
    // changed statement or another client library gives a new key and a new template rather than
    // one built for something else.
    const QStringList statements = demo::schemaStatements();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(statements.join(QStringLiteral("\n;\n")).toUtf8());
    hash.addData(QByteArray::number(Firebird::fb_get_master_interface()->getUtilInterface()->getClientVersion()));
    // The first 16 hex digits of the SHA-1, that is 64 bits of it, name the file.
    const QString key = QString::fromLatin1(hash.result().toHex().left(16));

    // One folder per user id, so templates of different users are kept apart in the shared
    // temporary folder.
    const QString folder = QDir::tempPath() + QStringLiteral("/sigap-test-templates-%1").arg(::getuid());
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/schema-%1.fdb").arg(key);
    // Taken before the existence check: concurrent processes wait while one builds, then find the
    // file and skip building.
    FileLock lock(file + QStringLiteral(".lock"));
    if (!QFile::exists(file)) {
        // Built under a name with the process id and renamed only when complete, so the final name
        // appears only for a finished database; a leftover with the same pid is removed first.
        const QString building = file + QStringLiteral(".%1.tmp").arg(::getpid());
        QFile::remove(building);
        {
            // Scoped so the attachment is destroyed before the file is renamed.
            fb::Attachment attachment = fb::Attachment::create(building, false);
            demo::applySchema(attachment);
        }
        if (!QFile::rename(building, file))
            throw std::runtime_error("cannot store template database " + file.toStdString());
    }
    path = file;
    return path;
}

} // namespace

TempInstallation::TempInstallation(const QString &ano) : m_ano(ano)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // mkpath makes base and base/ARQ<ano> in one call; dbPath() points into this folder.
    QDir(root()).mkpath(QStringLiteral("base/ARQ") + m_ano);

    // Kept in insertion order; setIni updates a key in place or appends it, and writeIni writes
    // them in this order.
    m_iniValues = {{QStringLiteral("Ano"), m_ano}, {QStringLiteral("Caminho_Base_Dados"), root() + QStringLiteral("/base/")}};
    writeIni();

    // The temporary folder is new, so the target does not exist and QFile::copy does not refuse
    // it.
    if (!QFile::copy(templateDatabase(), dbPath()))
        throw std::runtime_error("cannot copy the template database to " + dbPath().toStdString());
    // Sets owner and group read/write explicitly instead of keeping the copied template's
    // permissions.
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);

    // Opened only after the copy; the CADCLI row below goes through it via exec and attachment().
    m_attachment = fb::Attachment::open(dbPath());
    insert(QStringLiteral("CADCLI"), {{QStringLiteral("MEXER"), m_ano},
                                      {QStringLiteral("CLNT1"), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")},
                                      {QStringLiteral("EMPRESA"), 1}});
}

TempInstallation::~TempInstallation() = default;

void TempInstallation::setIni(const QString &key, const QString &value)
{
    // Linear search on the key; because existing keys are updated, a key never appears twice.
    auto it = std::find_if(m_iniValues.begin(), m_iniValues.end(), [&](const auto &kv) { return kv.first == key; });
    if (it == m_iniValues.end())
        m_iniValues.append({key, value});
    else
        it->second = value;
    writeIni();
}

void TempInstallation::writeIni() const
{
    // CRLF line endings; encode1252 turns each line into Windows-1252 bytes.
    QByteArray text = "[ZELT]\r\n";
    for (const auto &kv : m_iniValues)
        text += encode1252(kv.first + QLatin1Char('=') + kv.second + QStringLiteral("\r\n")); // an ANSI file
    // QSaveFile replaces the ini only on commit, so a reader never sees half of it; a failed open,
    // short write or failed commit throws.
    QSaveFile ini(iniPath());
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text) != text.size() || !ini.commit())
        throw std::runtime_error("cannot write " + iniPath().toStdString());
}

QString TempInstallation::root() const
{
    return m_dir.path();
}

QString TempInstallation::iniPath() const
{
    return root() + QStringLiteral("/Zelt.ini");
}

QString TempInstallation::dataDir() const
{
    return nativePath(PEGA_CAMINHO(ini(), QStringLiteral("D")));
}

QString TempInstallation::dbPath() const
{
    // %1 is used twice: ano 2009 gives <root>/base/ARQ2009/ZELT2009.FDB.
    return root() + QStringLiteral("/base/ARQ%1/ZELT%1.FDB").arg(m_ano);
}

fb::Attachment &TempInstallation::attachment()
{
    // Closed for a program that runs as a separate process: opened again on the next use.
    if (!m_attachment.isOpen())
        m_attachment = fb::Attachment::open(dbPath());
    return m_attachment;
}

void TempInstallation::exec(const QString &sql, const fb::Params &params)
{
    attachment().execute(sql, params);
}

void TempInstallation::insert(const QString &table, const QVariantMap &values)
{
    // QVariantMap keys come sorted, and columns and markers are built from the same list, so they
    // line up: the constructor's row gives INSERT INTO CADCLI (CLNT1, EMPRESA, MEXER) VALUES
    // (:CLNT1, :EMPRESA, :MEXER).
    const QStringList columns = values.keys();
    QStringList markers;
    for (const QString &column : columns)
        markers << QLatin1Char(':') + column;
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
         values);
}

std::unique_ptr<Database> TempInstallation::database()
{
    // Reads a fresh ZeltIni from iniPath, so earlier setIni changes are seen.
    auto db = std::make_unique<Database>(ini());
    db->create();
    return db;
}

} // namespace sigap::test
