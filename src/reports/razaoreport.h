// The printed general ledger: one account per page group, the opening balance, every posting
// with its running balance, the period's movement and the current balance.
//
// Usage:
//     RazaoCabecalho h{db.anoExercicio(), linhaVinculo(...), primeiraPagina};
//     report::Definition def = razaoReport(h);
//     razao.percorrer([&](const RazaoLancamento &l) { rows << razaoLinhaRelatorio(l); });
//     then report::layoutForPrinting(def, rows) for the preview, or report::savePdf(def, source,
//     file) to stream a large ledger straight into a PDF (reports/print/reportrender.h).
#pragma once

#include "reports/razao.h"
#include "reports/report.h"

namespace sigap {

struct RazaoCabecalho
{
    QString exercicio;      // CADCLI.MEXER
    QString linhaVinculo;   // the link filter line (linhaVinculo())
    int primeiraPagina = 1; // number printed on the first page
};

// The link filter line under the title: "Vingrupo: " + the group's name + "  " when the
// group has a name, then "Vincodigo: " + the code's name when the code has one; empty when
// neither the group nor the code restricts the ledger.
QString linhaVinculo(const QString &vingrupo, const QString &vincodigo, const QString &nomeGrupo,
                     const QString &nomeCodigo);

// The name of a resource-link group (VINGRUPO.VINGRUPONOME); empty when there is none.
QString nomeVingrupo(Database &db, const QString &vingrupo);

// Amounts as the ledger prints them: debits, credits and sums signed ("-1.234,56"),
// balances as absolute values (their side is the D/C letter).
QString valorRazao(Money valor);
QString saldoRazao(Money saldo);

// The account with the mask's dots ("1.1.1.1.1.01.00.00.00.00").
QString contaComMascara(const QString &digits);

// Letter paper, 6.35 mm margins.
report::Definition razaoReport(const RazaoCabecalho &cabecalho);

// A posting as the report's row.
QVariantMap razaoLinhaRelatorio(const RazaoLancamento &l);

} // namespace sigap
