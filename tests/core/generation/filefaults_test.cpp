// What the run does when its files cannot be written: a full disk, a read-only folder, an old
// file that cannot be replaced, a log that cannot be saved, a process killed while saving, a
// cancel at any point. In each: the status and the message, no truncated or temporary file,
// and no file listed as created that is not on disk as written.
#include "runfixture.h"

#include "data/datapacket.h"
#include "registers/vereadores.h"
#include "support/cliprocess.h"
#include "support/tmpfsmount.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h> // MS_RDONLY
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace sigap::test {
namespace {

// Sets or clears the immutable attribute; false when the file system or the user cannot.
bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Every line of a file table row printed by "gerar": the row's name and its status text.
QMap<QString, QString> tableStatus(const QString &out)
{
    QMap<QString, QString> rows;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        if (!name.endsWith(QLatin1String(".XML")))
            continue;
        for (const FileStatus s : {FileStatus::Success, FileStatus::WithErrors, FileStatus::NoRecords,
                                   FileStatus::NotGenerated})
            if (line.endsWith(fileStatusText(s)))
                rows.insert(name, fileStatusText(s));
    }
    return rows;
}

bool createdStatus(const QString &status)
{
    return status == fileStatusText(FileStatus::Success) || status == fileStatusText(FileStatus::WithErrors)
        || status == fileStatusText(FileStatus::NoRecords);
}

// A complete SIGAP file: well-formed, from the declaration to the closing root element.
bool completeSigapFile(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") || !bytes.endsWith(">\r\n"))
        return false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// The invariants every failed or cancelled run keeps in the output folder: each file listed
// as created is there and complete, the old files not replaced keep their bytes, and nothing
// else (no temporary file) is left.
void expectOnlyListedOrOldFiles(const QString &folder, const QMap<QString, QString> &table,
                                const QMap<QString, QByteArray> &oldFiles)
{
    for (const QString &name : folderFiles(folder)) {
        SCOPED_TRACE(name.toStdString());
        const QString listName = name.toUpper();
        const QByteArray bytes = readBytes(folder + QLatin1Char('/') + name);
        if (createdStatus(table.value(listName))) {
            EXPECT_TRUE(completeSigapFile(bytes)) << bytes.left(200).toStdString();
        } else {
            EXPECT_EQ(bytes, oldFiles.value(name, "<not an old file>"));
        }
    }
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (createdStatus(it.value())) {
            bool found = false;
            for (const QString &name : folderFiles(folder))
                found = found || name.compare(it.key(), Qt::CaseInsensitive) == 0;
            EXPECT_TRUE(found) << it.key().toStdString() << " listed but not on disk";
        }
}

class FileFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seedMunicipio(inst);
        saveErrorLog(logPath(), {LogRecord{QStringLiteral("ORGAO.XML"), 1, QStringLiteral("ANTERIOR"),
                                           QStringLiteral("EM ALGUM LUGAR"), QDate(2009, 1, 2), QTime(10, 0)}});
        previousLog = readBytes(logPath());
        // The embedded engine opens a database in one process at a time: leave it to the program.
        inst.attachment().close();
        folder = out.path() + QStringLiteral("/saida");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    QString logPath() const { return inst.dataDir() + QStringLiteral("ERROLOG.XML"); }

    CliResult gerar() const
    {
        return runCli({QStringLiteral("gerar"), QStringLiteral("--ini"), inst.iniPath(), QStringLiteral("--mes"),
                    QStringLiteral("1"), QStringLiteral("--pasta"), folder, QStringLiteral("--grupos"),
                    QStringLiteral("complementares,relacionamento")});
    }

    // A failed run: status 3, the failure naming the file and the reason, the previous log
    // kept, nothing left in the folder but complete listed files and untouched old ones.
    void expectFailure(const CliResult &r, const QString &file, const QString &reason,
                       const QMap<QString, QByteArray> &oldFiles = {})
    {
        EXPECT_EQ(r.status, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Erro na Geração dos Arquivos!"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(reason)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Arquivos Gerados com Sucesso"))) << r.err.toStdString();
        const QMap<QString, QString> table = tableStatus(r.out);
        EXPECT_EQ(table.value(file.toUpper()), fileStatusText(FileStatus::NotGenerated)) << r.out.toStdString();
        expectOnlyListedOrOldFiles(folder, table, oldFiles);
        EXPECT_EQ(readBytes(logPath()), previousLog);
    }

    TempInstallation inst;
    QTemporaryDir out;
    QString folder;
    QByteArray previousLog;
};

// A full disk: the file that does not fit is not left truncated, the run stops with the
// reason, and the old file of that name stays as it was.
TEST_F(FileFaults, FullDisk)
{
    // Two pages: the old file takes one, the first new file the other; the second new file
    // finds no room.
    TmpfsMount disk(folder, "size=8k,mode=0777");
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root)";
    const QByteArray old = "<old unidade file>";
    writeBytes(folder + QStringLiteral("/UnidadeOrcamentaria.xml"), old);
    const CliResult r = gerar();
    expectFailure(r, QStringLiteral("UnidadeOrcamentaria.xml"), QStringLiteral("No space left on device"),
                  {{QStringLiteral("UnidadeOrcamentaria.xml"), old}});
    EXPECT_TRUE(completeSigapFile(readBytes(folder + QStringLiteral("/Orgao.xml"))));
}

// A folder where nothing can be created: the first file already fails.
TEST_F(FileFaults, ReadOnlyOutputFolder)
{
    std::unique_ptr<TmpfsMount> readOnly;
    if (::geteuid() == 0) {
        readOnly = std::make_unique<TmpfsMount>(folder, "size=64k", MS_RDONLY);
        if (!readOnly->mounted())
            GTEST_SKIP() << "running as root and no read-only file system can be mounted";
    } else {
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const CliResult r = gerar();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    expectFailure(r, QStringLiteral("Orgao.xml"),
                  ::geteuid() == 0 ? QStringLiteral("Read-only file system") : QStringLiteral("Permission denied"));
    EXPECT_TRUE(folderFiles(folder).isEmpty());
}

// An old file that cannot be replaced is not listed with its old size as generated.
TEST_F(FileFaults, ImmutableOldFile)
{
    const QString path = folder + QStringLiteral("/Funcao.xml");
    const QByteArray old = "<old funcao file>";
    writeBytes(path, old);
    if (!setImmutable(path, true))
        GTEST_SKIP() << "the immutable attribute is not available here (file system or privileges)";
    const CliResult r = gerar();
    setImmutable(path, false);
    expectFailure(r, QStringLiteral("Funcao.xml"), QStringLiteral("is not writable"),
                  {{QStringLiteral("Funcao.xml"), old}});
    const QMap<QString, QString> table = tableStatus(r.out);
    EXPECT_TRUE(createdStatus(table.value(QStringLiteral("ORGAO.XML"))));
    EXPECT_FALSE(table.contains(QStringLiteral("SUBFUNCAO.XML"))) << "the run stops at the failed file";
}

// A process killed while saving one of the data-packet files leaves the old file whole.
TEST(PacketFiles, TheOldFileSurvivesAProcessKilledWhileSaving)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        std::function<void(const QString &, int rows)> save;
        std::function<int(const QString &)> load;
    };
    const Case cases[] = {
        {"ERROLOG.XML",
         [](const QString &path, int rows) {
             QList<LogRecord> log;
             for (int i = 0; i < rows; ++i)
                 log.append({QStringLiteral("EMPENHO.XML"), i + 1, QString(200, QLatin1Char('D')),
                             QStringLiteral("RESOLVER"), QDate(2009, 1, 2), QTime(10, 0)});
             saveErrorLog(path, log);
         },
         [](const QString &path) { return int(loadErrorLog(path).size()); }},
        {"VEREADOR_RO.XML",
         [](const QString &path, int rows) {
             VereadorRegister reg;
             for (int i = 0; i < rows; ++i)
                 reg.rows().append({QStringLiteral("12"), QDate(2009, 1, 31), QStringLiteral("VEREADOR %1").arg(i),
                                    QStringLiteral("52998224725"), QStringLiteral("100.00"), QStringLiteral("0.00"),
                                    QStringLiteral("100.00")});
             reg.save(path);
         },
         [](const QString &path) {
             VereadorRegister reg;
             reg.load(path);
             return int(reg.rows().size());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        c.save(path, 2);
        const QByteArray old = readBytes(path);
        ASSERT_FALSE(old.isEmpty());

        // The child saves a large file under a file-size limit: the system kills it with
        // SIGXFSZ in the middle of writing.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{16384, 16384};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                c.save(path, 2000);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed while saving";
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(c.load(path), 2);
    }
}

// A full disk while saving the error log: the save fails naming the file, and the old log
// is still there, whole.
TEST(PacketFiles, AFullDiskKeepsTheOldLog)
{
    QTemporaryDir dir;
    TmpfsMount disk(dir.path(), "size=8k,mode=0777");
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root)";
    const QString path = dir.filePath(QStringLiteral("ERROLOG.XML"));
    const LogRecord record{QStringLiteral("EMPENHO.XML"), 1, QString(300, QLatin1Char('D')), QStringLiteral("R"),
                           QDate(2009, 1, 2), QTime(10, 0)};
    saveErrorLog(path, {record});
    const QByteArray old = readBytes(path);
    try {
        saveErrorLog(path, QList<LogRecord>(40, record));
        FAIL() << "the save did not fail";
    } catch (const DataPacketError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("No space left on device"))) << e.message().toStdString();
    }
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ERROLOG.XML")});
}

} // namespace
} // namespace sigap::test
