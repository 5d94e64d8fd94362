/*
 * Turns parsed command-line options into a BalanceSelection and checks them. applySameCode then
 * completes the selection from the open database with the entity's AUDESP code. balanceOptions
 * must run first, since applySameCode reads the entidade and mesmoCodigo it fills in.
 */
#include "cli/balanceoptions.h"

#include "balance/trialbalance.h"
#include "data/database.h"
#include "sigap/entitycode.h"

namespace sigap::cli {

const char *const kBalanceOptionsHelp =
    "  --periodo N      0 Saldo Abertura, 1 a 12 os meses, 13 Encerramento Parcial,\n"
    "                   14 Encerramento Final\n"
    "  --tipo T         0 isolado (exige --entidade), 1 conjunto, 2 consolidado\n"
    "  --entidade E     código da entidade (TABEMPRESA.EMPRESA) do balancete isolado\n"
    "  --mesmo-codigo   no balancete isolado, inclui todas as entidades com o mesmo\n"
    "                   código Audesp da entidade informada\n";

// Checks run in order: period, kind, entity. The first refusal returns, possibly leaving *out
// partly filled.
bool balanceOptions(const ParsedOptions &options, BalanceOptions *out, QString *error)
{
    bool ok = false;
    // An absent option gives empty text, and toInt fails on it, so --periodo is effectively
    // required. The same holds for --tipo.
    out->sel.mes = options.value(QStringLiteral("periodo")).toInt(&ok);
    if (!ok || out->sel.mes < TrialBalance::kFirstPeriod || out->sel.mes > TrialBalance::kLastPeriod) {
        *error = QStringLiteral("--periodo deve ser um número de 0 a 14");
        return false;
    }
    out->sel.tipo = options.value(QStringLiteral("tipo")).toInt(&ok);
    if (!ok || out->sel.tipo < 0 || out->sel.tipo > 2) {
        *error = QStringLiteral("--tipo deve ser 0, 1 ou 2");
        return false;
    }
    out->sel.entidade = options.value(QStringLiteral("entidade")).trimmed();
    out->mesmoCodigo = options.has(QStringLiteral("mesmo-codigo"));
    if (out->sel.tipo == TrialBalance::Isolado) {
        if (out->sel.entidade.isEmpty()) {
            *error = QStringLiteral("Especifique a Entidade Contabil!");
            return false;
        }
        // Only checks that the code is numeric. sel.entidade keeps the trimmed text as typed, so
        // "07" stays "07".
        out->sel.entidade.toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("--entidade deve ser o código numérico da entidade");
            return false;
        }
    } else if (out->mesmoCodigo) {
        *error = QStringLiteral("--mesmo-codigo vale só para o balancete isolado");
        return false;
    }
    return true;
}

bool applySameCode(Database &db, BalanceOptions &options, QString *error)
{
    // Without the flag the selection is left untouched.
    if (!options.mesmoCodigo)
        return true;
    bool ok = false;
    // An empty or non-numeric AUDESP code counts as no code and refuses the command.
    const int cod = entityCourtCode(db, options.sel.entidade).toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("A entidade %1 não tem código Audesp.").arg(options.sel.entidade);
        return false;
    }
    options.sel.todasMesmoCod = true;
    options.sel.codAudesp = cod;
    return true;
}

} // namespace sigap::cli
