// The headless commands end to end through a real Firebird server on loopback, against the
// same commands on the embedded engine: a demo municipality copied into the server's data
// folder, "gerar" for every entity, "balancete" and "log" in server mode (Servidor,
// SO_Servidor=LINUX, Diretorio_Servidor) give the same files and the same output, apart from
// the dates of generation. And the server stopped in the middle of a run: a failure, exit 3,
// nothing half-written. (tests/server/run.sh passes the server's data folder in
// SIGAP_SERVER_DATA and, when it started the server itself, its process in SIGAP_SERVER_PID.)
#include "base/win1252.h"
#include "support/cliprocess.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using sigap::test::CliResult;
using sigap::test::runCli;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dates and times of the generation (the file table's "Data", the log's date and time) blanked.
QString withoutGenerationDates(QString text)
{
    static const QRegularExpression date(QStringLiteral("\\b\\d\\d/\\d\\d/\\d{4}\\b"));
    static const QRegularExpression time(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\b"));
    return text.replace(date, QStringLiteral("dd/mm/aaaa")).replace(time, QStringLiteral("hh:mm:ss"));
}

// A demo municipality made once on the embedded engine, and a copy of it served by the server.
class ServerEndToEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString data = QString::fromLocal8Bit(qgetenv("SIGAP_SERVER_DATA"));
        if (data.isEmpty()) {
            setUpError = QStringLiteral("run these tests through tests/server/run.sh");
            return;
        }
        local = std::make_unique<QTemporaryDir>();
        const CliResult demo = runCli({QStringLiteral("demo"), local->path()});
        if (demo.status != 0) {
            setUpError = QStringLiteral("demo: ") + demo.err;
            return;
        }
        served = std::make_unique<QTemporaryDir>(data + QStringLiteral("/e2e-XXXXXX"));
        // The server runs as its own user: it must reach and write the copy.
        const QString from = local->path() + QStringLiteral("/base/ARQ2026/");
        const QString to = served->path() + QStringLiteral("/base/ARQ2026/");
        QDir().mkpath(to);
        for (const QString &folder : {served->path(), served->path() + QStringLiteral("/base"), to})
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        for (const QString &name : QDir(from).entryList(QDir::Files)) {
            QFile::copy(from + name, to + name);
            QFile::setPermissions(to + name, QFileDevice::Permissions(0x6666));
        }
        QFile ini(served->path() + QStringLiteral("/Zelt.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(sigap::encode1252(QStringLiteral("[ZELT]\r\nAno=2026\r\nServidor=localhost\r\nSO_Servidor=LINUX\r\n"
                                                   "Caminho_Base_Dados=%1/base/\r\nDiretorio_Servidor=%1/base/\r\n")
                                        .arg(served->path())));
    }
    static void TearDownTestSuite()
    {
        served.reset();
        local.reset();
    }
    void SetUp() override { ASSERT_TRUE(setUpError.isEmpty()) << setUpError.toStdString(); }

    static QString localIni() { return local->path() + QStringLiteral("/Zelt.ini"); }
    static QString servedIni() { return served->path() + QStringLiteral("/Zelt.ini"); }
    static QString servedLog() { return served->path() + QStringLiteral("/base/ARQ2026/ERROLOG.XML"); }

    static inline std::unique_ptr<QTemporaryDir> local, served;
    static inline QString setUpError;
};

TEST_F(ServerEndToEnd, SameFilesAndOutputAsTheEmbeddedEngine)
{
    QTemporaryDir outLocal, outServed;
    const CliResult gl = runCli({QStringLiteral("gerar"), QStringLiteral("--ini"), localIni(), QStringLiteral("--mes"),
                           QStringLiteral("12"), QStringLiteral("--pasta"), outLocal.path()});
    const CliResult gs = runCli({QStringLiteral("gerar"), QStringLiteral("--ini"), servedIni(), QStringLiteral("--mes"),
                           QStringLiteral("12"), QStringLiteral("--pasta"), outServed.path()});
    ASSERT_EQ(gl.status, 1) << gl.err.toStdString(); // the demo carries defects
    ASSERT_EQ(gs.status, gl.status) << gs.err.toStdString();
    EXPECT_EQ(withoutGenerationDates(gs.out), withoutGenerationDates(gl.out));
    EXPECT_EQ(gs.err, gl.err);

    const QStringList files = QDir(outLocal.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_GE(files.size(), 21);
    EXPECT_EQ(QDir(outServed.path()).entryList(QDir::Files, QDir::Name), files);
    for (const QString &name : files) {
        const QByteArray bytes = contents(outLocal.filePath(name));
        EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
        EXPECT_TRUE(contents(outServed.filePath(name)) == bytes) << name.toStdString() << " differs";
    }

    // The error log, written in the server's data folder, reads back the same.
    EXPECT_TRUE(QFileInfo(servedLog()).isFile());
    const CliResult ll = runCli({QStringLiteral("log"), QStringLiteral("--ini"), localIni()});
    const CliResult ls = runCli({QStringLiteral("log"), QStringLiteral("--ini"), servedIni()});
    ASSERT_EQ(ll.status, 0) << ll.err.toStdString();
    ASSERT_EQ(ls.status, 0) << ls.err.toStdString();
    EXPECT_FALSE(ll.out.isEmpty());
    EXPECT_EQ(withoutGenerationDates(ls.out), withoutGenerationDates(ll.out));

    // The trial balance computed into the database by the server.
    for (const char *tipo : {"1", "2"}) {
        const QStringList args{QStringLiteral("balancete"), QStringLiteral("--periodo"), QStringLiteral("12"),
                               QStringLiteral("--tipo"), QLatin1String(tipo)};
        const CliResult bl = runCli(args + QStringList{QStringLiteral("--ini"), localIni()});
        const CliResult bs = runCli(args + QStringList{QStringLiteral("--ini"), servedIni()});
        ASSERT_EQ(bl.status, 0) << bl.err.toStdString();
        EXPECT_EQ(bs.status, 0) << bs.err.toStdString();
        EXPECT_GT(bl.out.count(QLatin1Char('\n')), 10);
        EXPECT_EQ(bs.out, bl.out) << "tipo " << tipo;
    }
}

// Runs last in its own invocation of the suite (run.sh): it stops the server.
TEST_F(ServerEndToEnd, ServerStoppedDuringARun)
{
    const qint64 serverPid = qgetenv("SIGAP_SERVER_PID").toLongLong();
    if (serverPid <= 0)
        GTEST_SKIP() << "the server was not started by run.sh (SIGAP_SERVER_PID): it is not ours to stop";

    // A complete run first: its error log must survive the failed one.
    QTemporaryDir first;
    ASSERT_EQ(runCli({QStringLiteral("gerar"), QStringLiteral("--ini"), servedIni(), QStringLiteral("--mes"),
                   QStringLiteral("12"), QStringLiteral("--pasta"), first.path()})
                  .status,
              1);
    const QByteArray logBefore = contents(servedLog());
    ASSERT_FALSE(logBefore.isEmpty());

    QTemporaryDir out;
    QProcess p;
    p.start(sigap::test::cliProgram(), {QStringLiteral("gerar"), QStringLiteral("--ini"), servedIni(), QStringLiteral("--mes"),
                        QStringLiteral("12"), QStringLiteral("--pasta"), out.path()});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (output.count('\n') < 1 && p.state() == QProcess::Running && clock.elapsed() < 120000) {
        p.waitForReadyRead(50);
        output += p.readAllStandardOutput();
    }
    ASSERT_EQ(p.state(), QProcess::Running) << output.toStdString();
    ::kill(pid_t(serverPid), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(60000));
    output += p.readAllStandardOutput();
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Erro"))) << err.toStdString();

    // Nothing half-written, and the previous log kept.
    EXPECT_EQ(sigap::test::incompleteXmlFiles(out.path()), QStringList());
    EXPECT_EQ(contents(servedLog()), logBefore);
}

} // namespace
