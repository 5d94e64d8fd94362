/*
 * Runs the command-line program built beside the test binary as a child process and returns its
 * exit code, standard output and standard error decoded as UTF-8. A missing program or a run past
 * the timeout records a test failure and returns status -1.
 */
#include "support/cliprocess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace sigap::test {

QString cliProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/sigap-ro-cli"); }

CliResult runCli(const QStringList &args, int timeoutMs)
{
    CliResult r;
    const QString program = cliProgram();
    if (!QFileInfo(program).isExecutable()) {
        ADD_FAILURE() << "build sigap-ro-cli first: " << program.toStdString();
        return r;
    }
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        // The hung process is killed and then reaped before returning.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "sigap-ro-cli did not finish: " << args.join(QLatin1Char(' ')).toStdString();
        r.err = QStringLiteral("did not finish");
        return r;
    }
    r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

} // namespace sigap::test
