// "balancete": recomputes a trial balance period into CONPLA_TCE_MES as the window's
// "Recalcular" does, or lists the trial balance already computed ("--visualizar").
#include "cli/balanceoptions.h"
#include "cli/clipdf.h"
#include "cli/clisupport.h"
#include "cli/command.h"
#include "cli/csv.h"

#include "balance/titlepostings.h"
#include "balance/trialbalance.h"
#include "balance/trialbalancereports.h"
#include "data/database.h"
#include "reports/print/reportrender.h"
#include "reports/publicacao.h"
#include "sigap/messages.h"

#include <QFileInfo>
#include <QTextStream>


namespace sigap::cli {
namespace {

void help(QTextStream &out)
{
    out << "Uso: sigap-ro-cli balancete --periodo N --tipo 0|1|2 [--entidade E] [--mesmo-codigo] [--ini ARQUIVO]\n"
           "     sigap-ro-cli balancete --visualizar --periodo N --tipo 0|1|2 [--entidade E] [--mesmo-codigo]\n"
           "                            [--pdf ARQUIVO [--publicar]] [--ini ARQUIVO]\n"
           "\n"
           "Sem --visualizar, recalcula o balancete de verificação do período na tabela\n"
           "CONPLA_TCE_MES: antes verifica os lançamentos em contas que não estão no plano de\n"
           "contas (se houver, lista-os e não calcula nada); depois do cálculo mostra as linhas\n"
           "gravadas (MES, UG, BALCO, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL) e avisa na saída\n"
           "de erros quando há lançamentos em contas sintéticas (veja \"sigap-ro-cli titulos\").\n"
           "\n"
           "Com --visualizar, não calcula: lista em CSV o balancete já calculado, como a janela o\n"
           "mostra (CONTA;UG;TP;TITULO;GR;SALDO_ANTERIOR;DEBITO;CREDITO;SALDO_ATUAL;DC;CC).\n"
           "\n"
           "Opções:\n"
        << kBalanceOptionsHelp
        << "  --visualizar     lista o balancete calculado em vez de recalculá-lo\n"
           "  --pdf ARQUIVO    com --visualizar, grava também o balancete impresso em PDF\n"
           "  --publicar       com --pdf, publica o balancete impresso no Portal da Transparência\n"
           "                   (tabela TAB_TRANSP_WEB), quando a publicação está ativa\n"
           "  --ini ARQUIVO    arquivo Zelt.ini a usar (padrão: procurado como diz sigap-ro-cli --help)\n"
           "  --help           mostra esta ajuda\n"
           "\n"
           "Saída: 0 calculado ou listado; 1 nada calculado para o período (--visualizar);\n"
           "2 cálculo recusado ou cancelado com mensagem, ou argumentos inválidos; 3 falha.\n";
}

// Refusals use the shared format, which ends with the hint to run "balancete --help".
int usageError(const QString &message) { return refuseArguments(QStringLiteral("balancete"), message); }

// Order matters: the missing-account check comes before computing, so nothing is written when it
// fails. The stored rows are printed after the computation, and the synthetic-account warning
// comes last.
int recalcular(Database &db, const BalanceOptions &bal)
{
    // Messages from the computation go to stderr, and any question is answered with its default
    // without waiting for input.
    StderrMessages messages;
    // Postings in accounts missing from the chart would be left out: nothing is computed.
    BalanceWorkspace ws(db);
    const QStringList missing = ws.missingAccountLines(bal.sel);
    if (!missing.isEmpty()) {
        for (const QString &line : missing)
            out() << line << "\n";
        out().flush();
        err() << "Balancete não calculado: há lançamentos em contas que não estão no plano de contas.\n";
        err().flush();
        // The exit code the help describes as a refused calculation.
        return ExitNotStarted;
    }

    TrialBalance balance(db, messages);
    // Filled in by applySameCode. Without --mesmo-codigo they keep BalanceSelection's defaults.
    balance.TODAS_MESMO_COD = bal.sel.todasMesmoCod;
    balance.COD_AUDESP_ENTIDADE = bal.sel.codAudesp;
    const int mes = bal.sel.mes;
    const int kind = bal.sel.tipo;
    // A false result means the computation stopped and already explained why through messages.
    if (!balance.CALCULA_BALANCETE(mes, kind, bal.sel.entidade))
        return ExitNotStarted; // cancelled with a message

    // Rows are read back for the same period, kind and entity, so the listing shows what was
    // stored.
    const QList<BalanceRow> rows = balance.storedRows(mes, kind, bal.sel.entidade);
    QTextStream &o = out();
    // tipo and mes index the label lists directly; balanceOptions has already limited them to 0..2
    // and 0..14.
    o << TrialBalance::kindLabels().at(kind) << " - " << TrialBalance::periodLabels().at(mes) << "\n";
    // Fixed-width columns: amounts are right-justified to 20 characters in Brazilian format.
    // Longer text is not cut, so it pushes the rest of the line right.
    o << QStringLiteral("MES").rightJustified(3) << ' ' << QStringLiteral("UG").rightJustified(4) << ' '
      << QStringLiteral("BALCO").leftJustified(18) << ' ' << QStringLiteral("SALDO_INICIAL").rightJustified(20) << ' '
      << QStringLiteral("DEBIT").rightJustified(20) << ' ' << QStringLiteral("CREDI").rightJustified(20) << ' '
      << QStringLiteral("SALDO_FINAL").rightJustified(20) << "\n";
    for (const BalanceRow &r : rows) {
        o << QString::number(r.MES).rightJustified(3) << ' ' << QString::number(r.UG).rightJustified(4) << ' '
          << r.BALCO.leftJustified(18) << ' ' << r.SALDO_INICIAL.toBrazilian().rightJustified(20) << ' '
          << r.DEBIT.toBrazilian().rightJustified(20) << ' ' << r.CREDI.toBrazilian().rightJustified(20) << ' '
          << r.SALDO_FINAL.toBrazilian().rightJustified(20) << "\n";
    }
    // Singular for exactly one row, plural otherwise, including zero.
    o << rows.size() << (rows.size() == 1 ? " linha gravada.\n" : " linhas gravadas.\n");
    o.flush();

    // Postings on synthetic accounts distort the trial balance: a warning, not a failure.
    const int titulos = int(lancamentosEmTitulos(db).size());
    if (titulos > 0) {
        err() << "ERRO NA CHECAGEM: Os lançamentos mostrados anteriormente em contas títulos podem prejudicar o "
                 "balancete!\n"
              << titulos << (titulos == 1 ? " lançamento" : " lançamentos")
              << " em contas sintéticas (títulos); veja \"sigap-ro-cli titulos\".\n";
        err().flush();
    }
    return ExitOk;
}

// Reads the trial balance already computed and never recomputes it. It optionally prints it to PDF
// and publishes that PDF.
int visualizar(Database &db, const BalanceOptions &bal, const QString &pdf, bool publicarPdf)
{
    BalanceWorkspace ws(db);
    const int mostrado = ws.displayPeriod(bal.sel).mes; // the opening when both exist
    // Rows, and later the PDF totals, are read for the period displayPeriod chose. The PDF title
    // uses the label of the requested period.
    const QList<DisplayRow> rows = ws.rows(bal.sel, mostrado);
    if (rows.isEmpty()) {
        err() << "Clique em recalcular! Pois nada foi encontrado para o mês escolhido!\n";
        err().flush();
        // Nothing computed for that period: the help's exit 1, with the window's message.
        return ExitWithDefects;
    }
    QTextStream &o = out();
    writeCsv(o, {QStringLiteral("CONTA"), QStringLiteral("UG"), QStringLiteral("TP"), QStringLiteral("TITULO"),
                 QStringLiteral("GR"), QStringLiteral("SALDO_ANTERIOR"), QStringLiteral("DEBITO"), QStringLiteral("CREDITO"),
                 QStringLiteral("SALDO_ATUAL"), QStringLiteral("DC"), QStringLiteral("CC")});
    for (const DisplayRow &r : rows)
        writeCsv(o, {r.BALCO, QString::number(r.UG), r.TIPO, r.TITCO, r.GRUPO, r.SALDO_INICIAL.toBrazilian(),
                     r.DEBIT.toBrazilian(), r.CREDI.toBrazilian(), r.SALDO_FINAL.toBrazilian(), r.D_C, r.CC()});
    o.flush();
    // The CSV is already written and flushed, so a PDF failure still leaves it on stdout while
    // exiting with failure.
    if (!pdf.isEmpty()) {
        const QString titulo = TrialBalance::kindLabels().at(bal.sel.tipo);
        const QString mes = TrialBalance::periodLabels().at(bal.sel.mes);
        // The report header and fiscal year come from the database. The totals are for the
        // displayed period, matching the rows.
        const report::Definition def =
            balanceteReport(readReportHeader(db), db.anoExercicio(), titulo, mes, ws.totals(bal.sel, mostrado));
        const report::Document document = printedDocument(def, balanceteRows(rows));
        QString error;
        // A relative --pdf path is resolved against the current directory.
        if (!writeReportPdf(document, QFileInfo(pdf).absoluteFilePath(), &error)) {
            err() << "Erro: " << error << "\n";
            err().flush();
            return ExitFailure;
        }
        // Publishing happens only after the PDF file was written successfully.
        if (publicarPdf) {
            // Publication switched off is not an error: a note on stderr and exit 0.
            if (!PUBLICA_WEB_ATIVO(db)) {
                err() << "Publicação no Portal da Transparência desativada (CADCLI.TRANSP_WEB diferente de \"S\"): "
                         "nada foi publicado.\n";
                err().flush();
                return ExitOk;
            }
            StderrMessages messages;
            // publicar is given a callback that renders the same document as a PDF into whatever
            // file it names. The document is captured by reference and outlives the call.
            const bool stored = publicar(db, messages, balancetePublicacao(bal.sel.tipo, bal.sel.mes, bal.sel.entidade),
                                         [&](const QString &file) {
                                             return report::CONFIGURA_RELATORIO(document, QStringLiteral("PDF"), file);
                                         });
            // publicar reports its own reasons through messages, so only the exit code is set
            // here.
            if (!stored)
                return ExitFailure;
        }
    }
    return ExitOk;
}

// All argument checks happen before the database is opened. Database-dependent checks (entity
// exists, AUDESP code) then run inside withDatabase.
int run(const QStringList &args)
{
    // The first list holds options taking a value, the second holds flags.
    const ParsedOptions options = parseOptions(
        args,
        {QStringLiteral("periodo"), QStringLiteral("tipo"), QStringLiteral("entidade"), QStringLiteral("ini"),
         QStringLiteral("pdf")},
        {QStringLiteral("mesmo-codigo"), QStringLiteral("visualizar"), QStringLiteral("publicar")});
    // Help is tested before the parse error. So --help still prints help when it comes before a
    // bad argument, since parsing stops at the first error.
    if (options.help) {
        help(out());
        out().flush();
        return ExitOk;
    }
    if (!options.error.isEmpty())
        return usageError(options.error);
    const bool verOnly = options.has(QStringLiteral("visualizar"));
    const QString pdf = options.value(QStringLiteral("pdf"));
    // Refuses --pdf without --visualizar, and also "--pdf=" with an empty value.
    if (options.has(QStringLiteral("pdf")) && (!verOnly || pdf.isEmpty()))
        return usageError(QStringLiteral("--pdf vale só com --visualizar e precisa do nome do arquivo"));
    const bool publicarPdf = options.has(QStringLiteral("publicar"));
    // A non-empty pdf here already implies --visualizar, by the check above.
    if (publicarPdf && pdf.isEmpty())
        return usageError(QStringLiteral("--publicar vale só com --visualizar --pdf ARQUIVO"));
    BalanceOptions bal;
    QString error;
    if (!balanceOptions(options, &bal, &error))
        return usageError(error);

    return withDatabase(options, [&](Database &db) {
        // entityExists prints its own message when the entity is missing. The code was already
        // checked as numeric, so toLongLong succeeds.
        if (bal.sel.tipo == TrialBalance::Isolado && !entityExists(db, bal.sel.entidade.trimmed().toLongLong()))
            return int(ExitFailure);
        QString refusal;
        // The refusal is reported like an argument error, with the help hint and the refused-exit
        // code.
        if (!applySameCode(db, bal, &refusal))
            return usageError(refusal);
        return verOnly ? visualizar(db, bal, pdf, publicarPdf) : recalcular(db, bal);
    });
}

// A static object built at program start with the command's name, one-line description and entry
// point.
const Registrar registrar({QStringLiteral("balancete"),
                           QStringLiteral("recalcula ou lista o balancete de verificação de um período"), &run});

} // namespace
} // namespace sigap::cli
