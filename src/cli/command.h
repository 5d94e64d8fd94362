// Commands of the headless front end. Each command file registers itself.
#pragma once

#include <QString>
#include <QStringList>

namespace sigap::cli {

struct Command
{
    QString name;    // "gerar", "log", "balancete", "demo"
    QString summary; // one line, Portuguese, for the general help
    int (*run)(const QStringList &args); // args after the command name; returns the exit status
};

// Registers a command at start-up (use one static Registrar per command file).
struct Registrar
{
    explicit Registrar(const Command &command);
};

const QList<Command> &commands();

} // namespace sigap::cli
