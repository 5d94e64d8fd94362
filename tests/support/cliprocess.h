// Running the headless program as a separate process, as a user or a script would.
#pragma once

#include <QString>
#include <QStringList>

namespace sigap::test {

struct CliResult
{
    int status = -1; // exit status; -1 when it crashed or did not finish
    QString out, err;
};

// The built sigap-ro-cli beside the test binary.
QString cliProgram();

// Runs it with args and waits for it. A run that does not finish within timeoutMs is killed
// and fails the test; so does a missing program.
CliResult runCli(const QStringList &args, int timeoutMs = 300000);

} // namespace sigap::test
