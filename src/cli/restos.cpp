// "restos": the remaining payables without the window: the corrections report, the list with
// its marks, and the completion of sub-elements with 99.
#include "cli/clisupport.h"
#include "cli/command.h"
#include "cli/csv.h"

#include "data/database.h"
#include "registers/relatoriorestos.h"
#include "registers/restospagar.h"
#include "reports/reportheader.h"
#include "reports/print/reportrender.h"

#include <QGuiApplication>


namespace sigap::cli {
namespace {

// Help text printed by --help. It describes three mutually exclusive modes, and run enforces that
// exclusivity.
const char *kHelp =
    "Uso: sigap-ro-cli restos (--relatorio [--pdf ARQUIVO] | --listar | --corrigir-99) [--ini ARQUIVO]\n"
    "\n"
    "Restos a pagar: empenhos de exercícios anteriores e a classificação de origem deles.\n"
    "\n"
    "Opções (uma das três):\n"
    "  --relatorio      grava o relatório de correções RPAUDESP.TXT na pasta de dados e\n"
    "                   mostra o caminho do arquivo\n"
    "  --pdf ARQUIVO    com --relatorio: grava também o relatório impresso em PDF\n"
    "  --listar         lista os restos a pagar (valor zero ou maior) em CSV, com \";\":\n"
    "                   PKEMP;NEMPG;DATA;NOME;VALOR;CODLO_ANT;CFPRO_ANT;CATEC_ANT;\n"
    "                   ERRO_CODLO;ERRO_CFPRO;ERRO_CATEC (marcas S/N)\n"
    "  --corrigir-99    completa com 99 o desdobro das categorias sem desdobro (e põe 99\n"
    "                   nas vazias), copia a classificação de cada empenho gravado para os\n"
    "                   lançamentos negativos dele e mostra quantos empenhos foram alterados\n"
    "  --ini ARQUIVO    arquivo Zelt.ini a usar (padrão: procurado como diz sigap-ro-cli --help)\n"
    "  --help           mostra esta ajuda\n"
    "\n"
    "Saída: --relatorio 0 nada a corrigir, 1 há correções no arquivo, 3 falha (a linha\n"
    "\"FALHA-> \" fica no arquivo); --listar e --corrigir-99 0 feito, 3 falha;\n"
    "2 argumentos inválidos.\n";

// Marks are S for true and N for false in the listing's ERRO_ columns.
QString mark(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

int listar(Database &db, Messages &messages)
{
    // The reference data is loaded before the rows, in the same order that corrigir99 uses.
    RestosPagar restos(db, messages);
    restos.loadReference();
    restos.load();
    QTextStream &o = out();
    writeCsv(o, {"PKEMP", "NEMPG", "DATA", "NOME", "VALOR", "CODLO_ANT", "CFPRO_ANT", "CATEC_ANT", "ERRO_CODLO",
                 "ERRO_CFPRO", "ERRO_CATEC"});
    for (const RestoPagar &r : restos.rows()) {
        const QStringList fields = {QString::number(r.PKEMP),
                                    QString::number(r.NEMPG),
                                    r.DATAE.date().toString(QStringLiteral("dd/MM/yyyy")),
                                    r.NOME,
                                    r.VADEM.toBrazilian(),
                                    r.CODLO_ANT,
                                    r.CFPRO_ANT,
                                    r.CATEC_ANT,
                                    mark(restos.ERROCODLO(r)),
                                    mark(RestosPagar::ERROCFPRO(r)),
                                    mark(RestosPagar::ERROCATEC(r))};
        writeCsv(o, fields);
    }
    o.flush();
    return ExitOk;
}

int corrigir99(Database &db, Messages &messages)
{
    RestosPagar restos(db, messages);
    restos.loadReference();
    restos.load();
    bool failed = false;
    // Each commitment saved takes its negative entries along; one that cannot be saved (changed
    // or locked by another user) stops the run with a message, and the rest stays as it was.
    const int changed = restos.corrigir99(false, &failed);
    // The count is printed even when the run stopped on a failure, so it shows what was saved
    // before the stop. Exactly 1 takes the singular form.
    out() << changed << (changed == 1 ? " empenho alterado.\n" : " empenhos alterados.\n");
    out().flush();
    return failed ? ExitFailure : ExitOk;
}

int relatorio(Database &db, Messages &messages, const QString &pdf)
{
    // The file path is printed before the failure check, so the user can find the "FALHA-> " line
    // that the help says stays in the file.
    const RelatorioRestosResult result = RelatorioRestos(db).run(messages);
    out() << result.file << "\n";
    out().flush();
    if (result.failed)
        return ExitFailure;
    if (!pdf.isEmpty()) {
        const ReportHeaderData header = readReportHeader(db);
        // The document is laid out with a single empty row map; the report's content comes from
        // the header name and result.lines.
        const report::Document document =
            report::layoutForPrinting(relatorioRestosReport(header.clnt1, result.lines), {QVariantMap()});
        QString error;
        if (!report::savePdf(document, pdf, &error)) {
            err() << "Erro: " << error << "\n";
            err().flush();
            return ExitFailure;
        }
    }
    // The status is decided after the optional PDF: a failure comes first, then a failed PDF, then
    // any findings give ExitWithDefects.
    return result.findings > 0 ? ExitWithDefects : ExitOk;
}

int run(const QStringList &args)
{
    auto usageError = [](const QString &message) { return refuseArguments(QStringLiteral("restos"), message); };
    const ParsedOptions options =
        parseOptions(args, {QStringLiteral("ini"), QStringLiteral("pdf")},
                     {QStringLiteral("relatorio"), QStringLiteral("listar"), QStringLiteral("corrigir-99")});
    if (options.help)
        return printHelp(kHelp);
    if (!options.error.isEmpty())
        return usageError(options.error);
    // Each present flag counts as 1, so having none or having two or more modes is refused.
    const int modes = int(options.has(QStringLiteral("relatorio"))) + int(options.has(QStringLiteral("listar")))
        + int(options.has(QStringLiteral("corrigir-99")));
    if (modes != 1)
        return usageError(QStringLiteral("informe uma (e só uma) das opções --relatorio, --listar e --corrigir-99"));
    const QString pdf = options.value(QStringLiteral("pdf"));
    if (options.has(QStringLiteral("pdf")) && !options.has(QStringLiteral("relatorio")))
        return usageError(QStringLiteral("--pdf vale só com --relatorio"));
    if (options.has(QStringLiteral("pdf")) && pdf.trimmed().isEmpty())
        return usageError(QStringLiteral("--pdf exige o nome do arquivo"));
    // A PDF needs the QGuiApplication that main creates only when --pdf appears on the command
    // line; under a plain QCoreApplication the request is refused.
    if (!pdf.isEmpty() && !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return usageError(QStringLiteral("o PDF não pode ser gerado neste ambiente"));

    // Messages go to stderr. Since exactly one mode was allowed, reaching the last line means
    // --relatorio.
    return withDatabase(options, [&](Database &db) {
        StderrMessages messages;
        if (options.has(QStringLiteral("listar")))
            return listar(db, messages);
        if (options.has(QStringLiteral("corrigir-99")))
            return corrigir99(db, messages);
        return relatorio(db, messages, pdf);
    });
}

// This registers "restos" with main's command list at static initialization.
const Registrar registrar({QStringLiteral("restos"),
                           QStringLiteral("restos a pagar: relatório de correções, lista e correção p/ 99"), &run});

} // namespace
} // namespace sigap::cli
