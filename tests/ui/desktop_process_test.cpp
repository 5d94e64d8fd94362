// The desktop program as a process. Its usage needs no display. SIGTERM, as a logout or
// "kill" sends it: on its main window, with any window open and during a generation run it
// ends by itself (the backstop that ends a stuck program says so on stderr and is never
// needed), asking nothing, and a run is cancelled without leaving a file half-written.
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

QString binary(const char *name) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name); }

class DesktopSignals : public ::testing::Test
{
protected:
    // A demo at scale 10 (built once), with the desktop program and its driver copied beside
    // its Zelt.ini: the program reads the ini of its own folder.
    static void SetUpTestSuite()
    {
        demo = std::make_unique<QTemporaryDir>();
        QProcess p;
        p.start(binary("sigap-ro-cli"), {QStringLiteral("demo"), demo->path(), QStringLiteral("--escala"), QStringLiteral("10")});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            setUpError = QStringLiteral("demo: ") + QString::fromUtf8(p.readAllStandardError());
            return;
        }
        for (const char *name : {"sigap-ro", "sigap-ro-driver"})
            if (!QFile::copy(binary(name), demo->filePath(QLatin1String(name))))
                setUpError = QStringLiteral("could not copy ") + QLatin1String(name);
    }
    static void TearDownTestSuite() { demo.reset(); }

    void SetUp() override { ASSERT_TRUE(setUpError.isEmpty()) << setUpError.toStdString(); }

    static void start(QProcess &p, const char *name, const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(demo->filePath(QLatin1String(name)), args);
        ASSERT_TRUE(p.waitForStarted());
    }

    // Whether the process has the exercise's database open (the main window follows at once).
    static bool databaseOpen(qint64 pid)
    {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget().endsWith(QLatin1String(".FDB"), Qt::CaseInsensitive))
                return true;
        return false;
    }

    // Milliseconds from SIGTERM until the process has ended (-1: still running after 10 s).
    static qint64 terminate(QProcess &p)
    {
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return clock.elapsed();
    }

    static inline std::unique_ptr<QTemporaryDir> demo;
    static inline QString setUpError;
};

TEST(DesktopProgram, UsageWithoutADisplay)
{
    for (const char *option : {"--help", "-h"}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(binary("sigap-ro"), {QLatin1String(option)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << option;
        EXPECT_EQ(p.exitCode(), 0) << option;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QStringLiteral("Uso: sigap-ro [design]\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Zelt.ini"))) << out.toStdString();
    }
}

TEST_F(DesktopSignals, OnTheMainWindow)
{
    QProcess p;
    start(p, "sigap-ro", {});
    QElapsedTimer clock;
    clock.start();
    while (!databaseOpen(p.processId()) && p.state() == QProcess::Running && clock.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    QThread::msleep(1000); // the main window is on screen, in its event loop
    const qint64 took = terminate(p);
    ASSERT_GE(took, 0) << "still running 10 s after SIGTERM";
    EXPECT_LT(took, 5000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 143);
    EXPECT_FALSE(p.readAllStandardError().contains("encerrado à força")) << "ended by the backstop";
}

// With each kind of window open (a child window, the modal ones behind their wait window)
// the program ends as it does on its idle main window: by itself, not by the backstop.
TEST_F(DesktopSignals, WithAWindowOpen)
{
    for (const char *window : {"vereadores", "entidades", "balancete", "restos"}) {
        SCOPED_TRACE(window);
        QProcess p;
        start(p, "sigap-ro-driver", {QStringLiteral("--abrir"), QLatin1String(window)});
        QByteArray said;
        QElapsedTimer clock;
        clock.start();
        while (!said.contains("window open") && p.state() == QProcess::Running && clock.elapsed() < 60000) {
            p.waitForReadyRead(100);
            said += p.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("window open")) << p.readAllStandardError().toStdString();
        const qint64 took = terminate(p);
        ASSERT_GE(took, 0) << "still running 10 s after SIGTERM";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 143);
        EXPECT_FALSE(p.readAllStandardError().contains("encerrado à força")) << "ended by the backstop";
    }
}

TEST_F(DesktopSignals, DuringARun)
{
    QTemporaryDir out;
    QProcess p;
    start(p, "sigap-ro-driver", {QStringLiteral("--gerar"), out.path()});
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.contains("run locked") && p.state() == QProcess::Running && clock.elapsed() < 60000) {
        p.waitForReadyRead(100);
        said += p.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("run locked")) << said.toStdString() << p.readAllStandardError().toStdString();
    QThread::msleep(300);
    const qint64 took = terminate(p);
    ASSERT_GE(took, 0) << "still running 10 s after SIGTERM";
    EXPECT_LT(took, 5000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 143);
    said += p.readAllStandardOutput();
    EXPECT_TRUE(said.contains("run unlocked")) << "the run was cancelled, not cut off";
    EXPECT_FALSE(p.readAllStandardError().contains("encerrado à força")) << "ended by the backstop";

    // Whatever was written is complete.
    EXPECT_EQ(sigap::test::incompleteXmlFiles(out.path()), QStringList());
}

} // namespace
