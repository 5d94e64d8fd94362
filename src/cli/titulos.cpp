// "titulos": the postings on synthetic accounts (titles) of the court's chart, as CSV.
#include "cli/clipdf.h"
#include "cli/clisupport.h"
#include "cli/command.h"
#include "cli/csv.h"

#include "balance/titlepostings.h"
#include "balance/trialbalancereports.h"
#include "data/database.h"

#include <QFileInfo>

namespace sigap::cli {
namespace {

// The help text is printed as given, and its exit-status list (0, 1, 2, 3) is the contract that
// run's return values are read against.
const char *kHelp =
    "Uso: sigap-ro-cli titulos [--pdf ARQUIVO] [--ini ARQUIVO]\n"
    "\n"
    "Lista os lançamentos do exercício (todas as entidades e datas) feitos em contas\n"
    "sintéticas (títulos) do plano do Tribunal, que prejudicam o balancete de verificação:\n"
    "CSV com UG;SEQUENCIA;DATA;CONTA;HISTORICO;CREDITO;DEBITO, por entidade e controle.\n"
    "\n"
    "Opções:\n"
    "  --pdf ARQUIVO   grava também o relatório \"ERROS NOS LANÇAMENTOS\" em PDF\n"
    "  --ini ARQUIVO   arquivo Zelt.ini a usar (padrão: procurado como diz sigap-ro-cli --help)\n"
    "  --help          mostra esta ajuda\n"
    "\n"
    "Saída: 0 nenhum lançamento em título; 1 há lançamentos em títulos; 2 argumentos\n"
    "inválidos; 3 falha.\n";

int run(const QStringList &args)
{
    const ParsedOptions options = parseOptions(args, {QStringLiteral("pdf"), QStringLiteral("ini")});
    // Help is tested before any argument error, so --help wins even when other arguments are
    // invalid.
    if (options.help)
        return printHelp(kHelp);
    // A parser error is reported in preference to the empty-value message. A --pdf given without a
    // value is refused here, before any database work, because the PDF step needs a file name.
    if (!options.error.isEmpty() || (options.has(QStringLiteral("pdf")) && options.value(QStringLiteral("pdf")).isEmpty())) {
        return refuseArguments(QStringLiteral("titulos"),
                               options.error.isEmpty() ? QStringLiteral("A opção --pdf precisa de um valor.") : options.error);
    }
    return withDatabase(options, [&](Database &db) {
        // The postings are read once and feed both the CSV and the PDF, so the two outputs list
        // the same rows.
        const QList<TituloPosting> postings = lancamentosEmTitulos(db);
        QTextStream &o = out();
        // The header row is written even when there are no postings, so an empty result is the
        // header alone.
        writeCsv(o, {QStringLiteral("UG"), QStringLiteral("SEQUENCIA"), QStringLiteral("DATA"), QStringLiteral("CONTA"),
                     QStringLiteral("HISTORICO"), QStringLiteral("CREDITO"), QStringLiteral("DEBITO")});
        for (const TituloPosting &p : postings)
            writeCsv(o, {QString::number(p.UG), QString::number(p.SEQUENCIA), p.DATAE.toString(QStringLiteral("dd/MM/yyyy")),
                         p.BALCO, p.DISCRI, p.CREDI.toBrazilian(), p.DEBIT.toBrazilian()});
        // Flushed before the PDF is attempted, so the CSV is complete on standard output even when
        // the PDF then fails and the command exits with failure.
        o.flush();
        if (options.has(QStringLiteral("pdf"))) {
            QString error;
            // A relative --pdf name is resolved against the current directory.
            const QString file = QFileInfo(options.value(QStringLiteral("pdf"))).absoluteFilePath();
            if (!writeReportPdf(printedDocument(relatorio1Report(), tituloRows(postings)), file, &error)) {
                err() << "Erro: " << error << "\n";
                err().flush();
                return int(ExitFailure);
            }
        }
        // Reached only after any requested PDF was written. A non-empty list yields the defects
        // status, which the help text gives as 1.
        return int(postings.isEmpty() ? ExitOk : ExitWithDefects);
    });
}

// Constructed at static initialisation, this object registers the command under "titulos" with its
// summary and run.
const Registrar registrar({QStringLiteral("titulos"),
                           QStringLiteral("lista os lançamentos feitos em contas sintéticas (títulos)"), &run});

} // namespace
} // namespace sigap::cli
