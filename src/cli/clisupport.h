// Shared pieces of the headless commands: option parsing, messages on stderr, output.
#pragma once

#include "base/error.h"
#include "sigap/messages.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <exception>
#include <functional>

namespace sigap {
class Database;
}

namespace sigap::cli {

// Exit statuses shared by the commands.
enum ExitStatus {
    ExitOk = 0,
    ExitWithDefects = 1, // done, with defects logged
    ExitNotStarted = 2,  // a bad argument or a check stopped the job before it started
    ExitFailure = 3,     // database or file system
    ExitCancelled = 130, // interrupted by the user (Ctrl+C)
};

QTextStream &out();
QTextStream &err();

// Refuses a command line: the message and where to read the command's options on stderr;
// returns ExitNotStarted.
int refuseArguments(const QString &command, const QString &message);

// Prints a command's --help text on stdout; returns ExitOk.
int printHelp(const char *text);

// "--name value" options (or "--name=value"), "--name" flags (present with an empty value),
// plus "--help", and up to maxPositional plain arguments. Unknown options, missing values,
// values given to a flag and stray arguments are errors, reported in Portuguese.
struct ParsedOptions
{
    QMap<QString, QString> values;
    QStringList positional;
    bool help = false;
    QString error; // empty when the arguments are valid
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        return values.value(name, fallback);
    }
    bool has(const QString &name) const { return values.contains(name); }
};
ParsedOptions parseOptions(const QStringList &args, const QStringList &withValue,
                           const QStringList &flags = {}, int maxPositional = 0);

// The reference month of --mes (required, 1..12) and the entity of --entidade (a code of 0
// or more; 0, the default, is "00", all entities).
struct MesEntidade
{
    int mes = 0;
    qint64 entidade = 0;
    QString error; // why an option is missing or invalid; empty when both are valid
    QString mesTexto() const;      // two digits: "03"
    QString entidadeTexto() const; // at least two digits: "00", "02"
};
MesEntidade parseMesEntidade(const ParsedOptions &options);

// A message of the core for a terminal: CR line breaks become newlines.
QString terminalText(const QString &text);

// Messages of the core on stderr, "Título: texto". A question is answered with its default
// button, since nobody is there to answer it.
class StderrMessages : public Messages
{
public:
    void show(MessageIcon icon, const QString &title, const QString &text) override;
    bool question(const QString &title, const QString &text, bool defaultNo) override;
    QString lastText; // the text of the last message shown
};

// The ini file to use: --ini or the one beside the executable.
QString iniPathOption(const ParsedOptions &options);

// A command's work on the installation's database. A missing ini file is told on stderr and
// gives ExitFailure; otherwise the database of --ini (or the default ini) is opened and
// connected and job runs with it, its result being the exit status. An error escaping the
// opening or the job is shown as "Erro: <message>" after what stdout already holds, and
// gives ExitFailure.
int withDatabase(const ParsedOptions &options, const std::function<int(Database &)> &job);

// Whether the entity is in the register of entities (TABEMPRESA); when it is not, says so
// on stderr. Commands refuse an entity that does not exist with ExitFailure.
bool entityExists(Database &db, qint64 code);

} // namespace sigap::cli
