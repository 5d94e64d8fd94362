#include "cli/clisupport.h"

#include "config/zeltini.h"
#include "sigap/run.h"

#include <QFileInfo>

#include <cstdio>

namespace sigap::cli {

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

ParsedOptions parseOptions(const QStringList &args, const QStringList &withValue, const QStringList &flags)
{
    ParsedOptions parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.help = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            parsed.error = QStringLiteral("Argumento inesperado: %1").arg(arg);
            return parsed;
        }
        QString name = arg.mid(2);
        QString value;
        bool inlineValue = false;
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
            value = args.at(++i);
        }
        parsed.values.insert(name, value);
    }
    return parsed;
}

QString terminalText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void StderrMessages::show(MessageIcon, const QString &title, const QString &text)
{
    lastText = text;
    err() << title << ": " << terminalText(text) << "\n";
    err().flush();
}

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

} // namespace sigap::cli
