// "inconsistencias": the court's consistency checks of a computed trial balance, one report
// line per output line.
#include "cli/balanceoptions.h"
#include "cli/clisupport.h"
#include "cli/command.h"

#include "balance/inconsistencychecks.h"
#include "balance/trialbalance.h"
#include "data/database.h"

namespace sigap::cli {
namespace {

// Printed on stderr when the period to show has no computed rows; that case exits like found
// inconsistencies.
const QString kNadaEncontrado =
    QStringLiteral("Clique em recalcular! Pois nada foi encontrado para o mês escolhido!");

void help(QTextStream &out)
{
    out << "Uso: sigap-ro-cli inconsistencias --periodo N --tipo 0|1|2 [--entidade E] [--mesmo-codigo] [--ini ARQUIVO]\n"
           "\n"
           "Verifica o balancete de verificação já calculado do período (CONPLA_TCE_MES) pelas\n"
           "regras de validação do Tribunal e mostra as linhas do relatório de inconsistências,\n"
           "uma por linha, na ordem das verificações.\n"
           "\n"
           "Opções:\n"
        << kBalanceOptionsHelp
        << "  --ini ARQUIVO    arquivo Zelt.ini a usar (padrão: procurado como diz sigap-ro-cli --help)\n"
           "  --help           mostra esta ajuda\n"
           "\n"
           "No Saldo Abertura (período 0) com o encerramento carregado (período -1) e a abertura\n"
           "calculada, verifica a abertura.\n"
           "\n"
           "Saída: 0 nenhuma inconsistência; 1 inconsistências encontradas (ou nada calculado\n"
           "para o período); 2 argumentos inválidos; 3 falha.\n";
}

int run(const QStringList &args)
{
    const ParsedOptions options =
        parseOptions(args, {QStringLiteral("periodo"), QStringLiteral("tipo"), QStringLiteral("entidade"), QStringLiteral("ini")},
                     {QStringLiteral("mesmo-codigo")});
    if (options.help) {
        help(out());
        out().flush();
        return ExitOk;
    }
    // balanceOptions runs only when parsing succeeded, so the first error found is the one that
    // gets reported.
    BalanceOptions bal;
    QString error = options.error;
    if (error.isEmpty())
        balanceOptions(options, &bal, &error);
    if (!error.isEmpty()) {
        return refuseArguments(QStringLiteral("inconsistencias"), error);
    }
    return withDatabase(options, [&](Database &db) {
        QString refusal;
        // A refusal from applySameCode is reported as an argument error, even though the database
        // is already open at this point.
        if (!applySameCode(db, bal, &refusal))
            return refuseArguments(QStringLiteral("inconsistencias"), refusal);
        BalanceWorkspace ws(db);
        // The month checked for computed rows and totalled below is this displayed one, not
        // necessarily bal.sel.mes.
        const int mostrado = ws.displayPeriod(bal.sel).mes; // the opening when both exist
        if (!ws.hasRows(bal.sel, mostrado)) {
            err() << kNadaEncontrado << "\n";
            err().flush();
            return int(ExitWithDefects);
        }
        InconsistencyChecks checks(db);
        // The checks receive the selected month, type and entity, but the totals come from the
        // displayed period.
        const InconsistencyChecks::Result r =
            checks.INCONSISTENCIAS(bal.sel.mes, bal.sel.tipo, bal.sel.entidade, ws.totals(bal.sel, mostrado));
        for (const QString &line : r.lines)
            out() << line << "\n";
        out().flush();
        // The status comes only from r.found; the printed lines do not change it.
        return int(r.found ? ExitWithDefects : ExitOk);
    });
}

const Registrar registrar({QStringLiteral("inconsistencias"),
                           QStringLiteral("verifica o balancete calculado pelas regras do Tribunal"), &run});

} // namespace
} // namespace sigap::cli
