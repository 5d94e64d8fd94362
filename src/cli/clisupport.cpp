/*
 * Shared plumbing for the command-line commands. It provides process-wide stdout and stderr
 * streams, an option parser, month and entity parsing, and a message sink that writes dialogs to
 * stderr and answers questions with their default. withDatabase opens the database from the ini
 * file and turns exceptions into the failure exit. Commands parse and check their arguments first,
 * then run their database work inside withDatabase.
 */
#include "cli/clisupport.h"

#include "data/database.h"

#include "config/zeltini.h"
#include "generation/run.h"

#include <QFileInfo>

#include <cstdio>

namespace sigap::cli {

// Function-local statics, created on first use and shared by every command. Callers flush
// explicitly to order stdout against stderr.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Always returns ExitNotStarted, after pointing to the command's help.
int refuseArguments(const QString &command, const QString &message)
{
    err() << message << "\nUse \"sigap-ro-cli " << command << " --help\" para ver as opções.\n";
    err().flush();
    return ExitNotStarted;
}

int printHelp(const char *text)
{
    out() << text;
    out().flush();
    return ExitOk;
}

// Scans left to right and returns at the first error. --help or -h anywhere sets help, and
// scanning continues. Arguments without a dash are positional up to maxPositional.
ParsedOptions parseOptions(const QStringList &args, const QStringList &withValue, const QStringList &flags,
                           int maxPositional)
{
    ParsedOptions parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.help = true;
            continue;
        }
        // A plain argument beyond maxPositional falls through and is reported as unexpected, as is
        // any single-dash argument other than -h.
        if (!arg.startsWith(QLatin1Char('-')) && parsed.positional.size() < maxPositional) {
            parsed.positional << arg;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            parsed.error = QStringLiteral("Argumento inesperado: %1").arg(arg);
            return parsed;
        }
        QString name = arg.mid(2);
        QString value;
        bool inlineValue = false;
        // Splits on the first "=", so the value may itself contain "=".
        const int eq = int(name.indexOf(QLatin1Char('=')));
        if (eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        if (flags.contains(name)) {
            if (inlineValue) {
                parsed.error = QStringLiteral("A opção --%1 não aceita valor.").arg(name);
                return parsed;
            }
            // A flag is stored with an empty value.
            parsed.values.insert(name, QString());
            continue;
        }
        if (!withValue.contains(name)) {
            parsed.error = QStringLiteral("Opção desconhecida: --%1").arg(name);
            return parsed;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                parsed.error = QStringLiteral("A opção --%1 precisa de um valor.").arg(name);
                return parsed;
            }
            // The next argument is taken verbatim, even if it starts with "--": "--pdf --publicar"
            // names a file "--publicar".
            value = args.at(++i);
        }
        parsed.values.insert(name, value);
    }
    return parsed;
}

// The month is required and must be 1 to 12, so "07" gives 7. The entity defaults to "00", that is
// 0, and negative codes are refused. The error text tells which check failed.
MesEntidade parseMesEntidade(const ParsedOptions &options)
{
    MesEntidade parsed;
    bool ok = false;
    const QString mesText = options.value(QStringLiteral("mes")).trimmed();
    parsed.mes = mesText.toInt(&ok);
    if (mesText.isEmpty()) {
        parsed.error = QStringLiteral("Informe o mês de referência com --mes (01 a 12).");
        return parsed;
    }
    if (!ok || parsed.mes < 1 || parsed.mes > 12) {
        parsed.error = QStringLiteral("Mês de referência inválido: \"%1\" (use 01 a 12).").arg(mesText);
        return parsed;
    }
    const QString entidadeText = options.value(QStringLiteral("entidade"), QStringLiteral("00")).trimmed();
    parsed.entidade = entidadeText.toLongLong(&ok);
    if (!ok || parsed.entidade < 0)
        parsed.error = QStringLiteral("Código de entidade inválido: \"%1\".").arg(entidadeText);
    return parsed;
}

// Zero-padded to two digits: 7 gives "07". Wider numbers are not cut.
QString MesEntidade::mesTexto() const { return QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')); }

QString MesEntidade::entidadeTexto() const { return QStringLiteral("%1").arg(entidade, 2, 10, QLatin1Char('0')); }

QString terminalText(const QString &text)
{
    QString t = text;
    // "\r\n" is replaced first, so it becomes one newline rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The icon is ignored. lastText keeps the most recent message text.
void StderrMessages::show(MessageIcon, const QString &title, const QString &text)
{
    lastText = text;
    err() << title << ": " << terminalText(text) << "\n";
    err().flush();
}

// Reads no input: it prints the assumed answer and returns true unless defaultNo is set.
bool StderrMessages::question(const QString &title, const QString &text, bool defaultNo)
{
    err() << title << ": " << terminalText(text) << (defaultNo ? " [Não]" : " [Sim]") << "\n";
    err().flush();
    return !defaultNo;
}

QString iniPathOption(const ParsedOptions &options)
{
    const QString path = options.value(QStringLiteral("ini"));
    return path.isEmpty() ? ZeltIni::defaultPath() : QFileInfo(path).absoluteFilePath();
}

// A missing ini file fails before any connection is tried. Exceptions from construction, create()
// or the job become ExitFailure, with stdout flushed first so partial output comes before the
// error.
int withDatabase(const ParsedOptions &options, const std::function<int(Database &)> &job)
{
    const QString iniPath = iniPathOption(options);
    if (!QFileInfo(iniPath).isFile()) {
        err() << "Arquivo de configuração não encontrado: " << iniPath << "\n";
        err().flush();
        return ExitFailure;
    }
    try {
        Database db{ZeltIni(iniPath)};
        db.create();
        return job(db);
    } catch (const std::exception &e) {
        out().flush();
        err() << "Erro: " << terminalText(errorMessage(e)) << "\n";
        err().flush();
        return ExitFailure;
    }
}

// Compares every TABEMPRESA code as an integer, so "07" and "7" match. When no row matches, it
// prints the two-digit code on stderr before returning false.
bool entityExists(Database &db, qint64 code)
{
    for (const QVariantMap &row : db.rows(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA")))
        if (row.value(QStringLiteral("EMPRESA")).toLongLong() == code)
            return true;
    err() << "Entidade " << QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'))
          << " não encontrada no cadastro de entidades (TABEMPRESA).\n";
    err().flush();
    return false;
}

} // namespace sigap::cli
