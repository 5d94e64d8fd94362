// "log": the error log of the last complete generation run, one defect per line.
#include "cli/clisupport.h"
#include "cli/command.h"

#include "config/zeltini.h"
#include "sigap/errorlog.h"

#include <QFileInfo>

namespace sigap::cli {

namespace {

const char *kHelp =
    "Uso: sigap-ro-cli log [--ini ARQUIVO]\n"
    "\n"
    "Mostra o log de erros da última geração completa (ERROLOG.XML da pasta de dados):\n"
    "um erro por linha, com arquivo, linha, problema e onde corrigir, separados por\n"
    "tabulação.\n"
    "\n"
    "Opções:\n"
    "  --ini ARQUIVO   arquivo Zelt.ini da instalação (padrão: procurado como diz sigap-ro-cli --help)\n"
    "  --help          mostra esta ajuda\n"
    "\n"
    "Situação de saída: 0 log mostrado; 2 argumentos inválidos; 3 log não encontrado ou\n"
    "ilegível.\n";

// One field of a line: tabs and line breaks inside a text would break the columns.
QString field(const QString &text)
{
    // Each tab or line break becomes a space, and the result is trimmed, so "a\tb\n" becomes "a
    // b".
    QString t = text;
    for (QChar &c : t)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return t.trimmed();
}

int runLog(const QStringList &args)
{
    const ParsedOptions options = parseOptions(args, {QStringLiteral("ini")});
    if (options.help)
        return printHelp(kHelp);
    if (!options.error.isEmpty()) {
        return refuseArguments(QStringLiteral("log"), options.error);
    }

    QList<LogRecord> records;
    QString file;
    try {
        // A failure in reading the ini, finding the path or loading the log all land in the same
        // catch. A missing file is thrown so that it takes that path too.
        const ZeltIni ini(iniPathOption(options));
        file = errorLogPath(ini);
        if (!QFileInfo(file).isFile())
            throw std::runtime_error("missing");
        records = loadErrorLog(file);
    } catch (const std::exception &e) {
        err() << "Arquivo de Log não Econtrado!\n";
        // If the file exists, loading it failed, so the exception's message is shown. If it is
        // missing, its path is shown. If no path was found, only the heading line is printed.
        if (!file.isEmpty() && QFileInfo(file).isFile())
            err() << errorMessage(e) << "\n";
        else if (!file.isEmpty())
            err() << file << "\n";
        err().flush();
        return ExitFailure;
    }

    out() << "ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS\n";
    // An empty log is a success with status 0, not a missing log.
    if (records.isEmpty()) {
        out() << "Nenhum erro registrado na última geração.\n";
        out().flush();
        return ExitOk;
    }
    // The date and time in the heading come only from the first record.
    const LogRecord &first = records.first();
    out() << "DATA/HORA DA GERAÇÃO: " << first.DATA.toString(QStringLiteral("dd/MM/yyyy")) << ' '
          << first.HORA.toString(QStringLiteral("hh:mm:ss")) << "\n";
    out() << "Arquivo\tLinha\tProblema\tComo Resolver\n";
    for (const LogRecord &r : records)
        out() << field(r.ARQUIVO) << '\t' << r.LINHA << '\t' << field(r.DESCRICAO) << '\t' << field(r.RESOLVER)
              << "\n";
    out().flush();
    return ExitOk;
}

const Registrar registrar({QStringLiteral("log"), QStringLiteral("mostra o log de erros da última geração"),
                           &runLog});

} // namespace

} // namespace sigap::cli
