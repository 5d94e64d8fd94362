// "verificar": whether the month is ready to send, every check at once and read-only.
#include "cli/clipdf.h"
#include "cli/clisupport.h"
#include "cli/command.h"
#include "cli/csv.h"

#include "data/database.h"
#include "data/termination.h"
#include "generation/verificacao.h"
#include "generation/verificacaoreports.h"
#include "reports/reportheader.h"

#include <QFileInfo>

namespace sigap::cli {
namespace {

const char *kHelp =
    "Uso: sigap-ro-cli verificar --mes MM [--entidade E] [--pdf ARQUIVO] [--ini ARQUIVO]\n"
    "\n"
    "Verifica se o mês pode ser enviado ao Tribunal, reunindo de uma vez as verificações\n"
    "da geração, do balancete e dos cadastros. Não grava nada no banco de dados, não\n"
    "substitui o ERROLOG.XML e não grava arquivo algum além do PDF pedido: a geração de\n"
    "ensaio é feita numa pasta temporária que é apagada.\n"
    "\n"
    "Saída (CSV com \";\"): VERIFICACAO;SITUACAO;QUANTIDADE;DETALHE;ONDE_CORRIGIR, uma linha\n"
    "por verificação, sempre todas e nesta ordem:\n"
    "  PAGAMENTOS_SEM_RATEIO     pagamentos até o mês sem rateio para os empenhos\n"
    "  CONFERENCIA_RECEITA       1 quando a receita do mês não confere com o diário\n"
    "  CONFERENCIA_DESPESA       1 quando a despesa empenhada não confere com o diário\n"
    "  RESTOS_SEM_UNIDADE        restos a pagar sem CODLO_ANT\n"
    "  RESTOS_SEM_CATEGORIA      restos a pagar sem CATEC_ANT\n"
    "  RESTOS_SEM_FUNCIONAL      restos a pagar sem CFPRO_ANT\n"
    "  CONTAS_FORA_DO_PLANO      lançamentos em contas fora do plano do Tribunal\n"
    "  LANCAMENTOS_EM_TITULOS    lançamentos em contas sintéticas (ATENCAO)\n"
    "  INCONSISTENCIAS_IMPEDITIVAS  inconsistências \"(IMPEDITIVO)\" e dos totais no balancete\n"
    "                            isolado do mês, recalculado para cada entidade\n"
    "  INCONSISTENCIAS_INDICATIVAS  inconsistências \"(INDICATIVO)\" do mesmo balancete (ATENCAO)\n"
    "  BALANCETE_DESATUALIZADO   linhas do balancete gravado que diferem do recalculado (ATENCAO)\n"
    "  DEFEITOS_NOS_ARQUIVOS     defeitos que a geração de todos os arquivos registraria (ATENCAO)\n"
    "Depois, uma linha DEFEITOS:<ARQUIVO>;ATENCAO;<defeitos> por arquivo com defeitos, na\n"
    "ordem da geração.\n"
    "SITUACAO é OK, ATENCAO ou IMPEDITIVO.\n"
    "\n"
    "Opções:\n"
    "  --mes MM          mês de referência, 01 a 12 (obrigatório)\n"
    "  --entidade E      código da entidade; 0 (padrão) verifica todas\n"
    "  --pdf ARQUIVO     grava também o relatório da verificação em PDF\n"
    "  --ini ARQUIVO     arquivo Zelt.ini a usar (padrão: procurado como diz sigap-ro-cli --help)\n"
    "  --help            mostra esta ajuda\n"
    "\n"
    "Saída: 0 todas as verificações OK; 1 a pior é ATENCAO; 2 alguma é IMPEDITIVO (ou\n"
    "argumentos inválidos); 3 falha; 128 + sinal quando interrompida (Ctrl+C, SIGTERM).\n";

// A signal stops the verification at its next step.
class SignalObserver : public VerificationObserver
{
public:
    // Null until run links it to the verifier built beside this observer, so a call made before
    // then does nothing.
    MonthVerifier *verifier = nullptr;
    void processEvents() override
    {
        // A non-zero pending value means a termination signal arrived. Cancelling is the only
        // thing done here; the verifier decides where it stops.
        if (termination::pending() != 0 && verifier)
            verifier->cancel();
    }
};

int run(const QStringList &args)
{
    const ParsedOptions options = parseOptions(
        args, {QStringLiteral("mes"), QStringLiteral("entidade"), QStringLiteral("pdf"), QStringLiteral("ini")});
    if (options.help)
        return printHelp(kHelp);
    // Errors are collected in order, so only the first one found is reported: the parser's, then
    // the month and entity's, then the empty --pdf.
    QString error = options.error;
    MesEntidade me;
    // The month and entity are parsed only when the generic parsing succeeded.
    if (error.isEmpty()) {
        me = parseMesEntidade(options);
        error = me.error;
    }
    if (error.isEmpty() && options.has(QStringLiteral("pdf")) && options.value(QStringLiteral("pdf")).isEmpty())
        error = QStringLiteral("A opção --pdf precisa de um valor.");
    if (!error.isEmpty())
        return refuseArguments(QStringLiteral("verificar"), error);

    return withDatabase(options, [&](Database &db) {
        // An explicit entity code must exist in the database; 0 means all entities and skips the
        // check.
        if (me.entidade != 0 && !entityExists(db, me.entidade))
            return int(ExitFailure);
        // The temporary folder of the dry generation goes away even on Ctrl+C.
        termination::Deferral deferral;
        StderrMessages messages;
        SignalObserver observer;
        // The observer is handed to the verifier before it can point back at it, hence the link
        // set on the next line. Both live on this stack frame for the whole verification.
        MonthVerifier verifier(db, messages, &observer);
        observer.verifier = &verifier;
        MonthVerification v;
        try {
            v = verifier.verify(me.mes, me.entidadeTexto());
        } catch (const VerificationError &e) {
            // A VerificationError is reported like invalid arguments, so it shares their message
            // format and exit status.
            return refuseArguments(QStringLiteral("verificar"), e.message());
        }
        if (v.cancelled) {
            err() << "Verificação interrompida.\n";
            err().flush();
            // The pending signal is read again here. A cancellation with no pending signal still
            // gets its own exit status.
            const int signal = termination::pending();
            // With a signal, the status follows the help text's 128 + signal rule. For example,
            // SIGTERM (15) gives 143.
            return signal != 0 ? termination::exitStatus(signal) : int(ExitCancelled);
        }

        QTextStream &o = out();
        writeCsv(o, {QStringLiteral("VERIFICACAO"), QStringLiteral("SITUACAO"), QStringLiteral("QUANTIDADE"),
                     QStringLiteral("DETALHE"), QStringLiteral("ONDE_CORRIGIR")});
        // One row per check, in the order the verification returns them. SITUACAO is the text form
        // of the check's situation.
        for (const MonthCheck &c : v.checks)
            writeCsv(o, {c.verificacao, checkSituationText(c.situacao), QString::number(c.quantidade), c.detalhe,
                         c.ondeCorrigir});
        // Flushed before the PDF step, so the CSV is complete even if writing the PDF fails.
        o.flush();

        if (options.has(QStringLiteral("pdf"))) {
            QString pdfError;
            const QString file = QFileInfo(options.value(QStringLiteral("pdf"))).absoluteFilePath();
            // The report header is read from the database, and the same verification result feeds
            // both the PDF and the CSV.
            if (!writeReportPdf(printedDocument(verificacaoReport(readReportHeader(db), v), verificacaoRows(v)), file,
                                &pdfError)) {
                err() << "Erro: " << pdfError << "\n";
                err().flush();
                return int(ExitFailure);
            }
        }
        // The exit status follows the worst situation among all the checks.
        switch (v.worst()) {
        case CheckSituation::Ok:
            return int(ExitOk);
        case CheckSituation::Atencao:
            return int(ExitWithDefects);
        case CheckSituation::Impeditivo:
            // Impeditivo leaves the switch and takes the final return below.
            break;
        }
        // Reached only for Impeditivo, the case the help text gives as status 2.
        return int(ExitNotStarted);
    });
}

// Registers the command under "verificar" at static initialisation.
const Registrar registrar({QStringLiteral("verificar"),
                           QStringLiteral("verifica se o mês pode ser enviado (somente leitura)"), &run});

} // namespace
} // namespace sigap::cli
