// SIGINT, SIGTERM and SIGHUP sent to "gerar" while it writes the files of a demo municipality:
// the run is cancelled with the signal's own exit status, every file left in the output
// folder is complete, and the previous run's error log stays as it was.
#include "support/cliprocess.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

class GerarSignals : public ::testing::Test
{
protected:
    // One demo at scale 10 for the whole suite (it takes a few seconds to build), with one
    // complete run done, so that there is an error log to keep.
    static void SetUpTestSuite()
    {
        demo = std::make_unique<QTemporaryDir>();
        QProcess p;
        p.start(sigap::test::cliProgram(), {QStringLiteral("demo"), demo->path(), QStringLiteral("--escala"), QStringLiteral("10")});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            setUpError = QStringLiteral("demo: ") + QString::fromUtf8(p.readAllStandardError());
            return;
        }
        QTemporaryDir first;
        p.start(sigap::test::cliProgram(), {QStringLiteral("gerar"), QStringLiteral("--ini"), iniPath(), QStringLiteral("--mes"),
                            QStringLiteral("12"), QStringLiteral("--pasta"), first.path()});
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1) {
            setUpError = QStringLiteral("gerar: ") + QString::fromUtf8(p.readAllStandardError());
            return;
        }
        QDirIterator it(demo->path(), {QStringLiteral("ERROLOG.XML")}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext())
            errorLog = it.next();
    }
    static void TearDownTestSuite() { demo.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(setUpError.isEmpty()) << setUpError.toStdString();
        ASSERT_FALSE(errorLog.isEmpty()) << "the complete run left no ERROLOG.XML";
    }

    static QString iniPath() { return demo->path() + QStringLiteral("/Zelt.ini"); }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static inline std::unique_ptr<QTemporaryDir> demo;
    static inline QString errorLog;
    static inline QString setUpError;
};

TEST_F(GerarSignals, EachSignalCancelsTheRunWithItsStatus)
{
    const QByteArray logBefore = contents(errorLog);
    ASSERT_FALSE(logBefore.isEmpty());

    // Moments: rows of the file table printed before the signal (0: the first file, the
    // commitments, is being written; 2: the payments; 12: the supplementary files).
    const struct
    {
        int signal;
        int rowsBefore;
        int status;
    } cases[] = {
        {SIGINT, 0, 130},  {SIGINT, 12, 130},
        {SIGTERM, 0, 143}, {SIGTERM, 2, 143},
        {SIGHUP, 0, 129},  {SIGHUP, 2, 129},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << " after " << c.rowsBefore << " rows");
        QTemporaryDir out;
        QProcess p;
        p.start(sigap::test::cliProgram(), {QStringLiteral("gerar"), QStringLiteral("--ini"), iniPath(), QStringLiteral("--mes"),
                            QStringLiteral("12"), QStringLiteral("--pasta"), out.path()});
        ASSERT_TRUE(p.waitForStarted());
        // The header line, then one line per finished file.
        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        while (output.count('\n') < c.rowsBefore + 1 && p.state() == QProcess::Running && clock.elapsed() < 120000) {
            p.waitForReadyRead(100);
            output += p.readAllStandardOutput();
        }
        ASSERT_EQ(p.state(), QProcess::Running) << "the run ended before the signal:\n" << output.toStdString();
        ::kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(30000));
        output += p.readAllStandardOutput();
        const QString err = QString::fromUtf8(p.readAllStandardError());

        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "killed by the signal instead of cancelling";
        EXPECT_EQ(p.exitCode(), c.status) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("Geração cancelada"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("shutdown"))) << err.toStdString();
        EXPECT_EQ(sigap::test::incompleteXmlFiles(out.path()), QStringList());
        EXPECT_EQ(contents(errorLog), logBefore) << "the error log of the previous run changed";
    }
}

} // namespace
