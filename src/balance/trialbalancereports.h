// The printed reports of the trial balance: the trial balance itself, its inconsistency
// report and the list of postings on synthetic accounts.
#pragma once

#include "balance/balanceworkspace.h"
#include "reports/publicacao.h"
#include "reports/report.h"
#include "reports/reportheader.h"

namespace sigap {

// Page numbers "Página: N de M": the layout knows M only at its end, so the heading carries
// a placeholder that this replaces.
void numberPages(report::Document &document);

// Rows of the trial balance report, in the order shown (the record number in _LINHA).
QList<QVariantMap> balanceteRows(const QList<DisplayRow> &rows);

// A4: client heading, title (the kind) and month label; one line per row with alternate
// grey; synthetic titles bold and further left; negatives in parentheses; the totals.
report::Definition balanceteReport(const ReportHeaderData &header, const QString &exercicio,
                                   const QString &titulo, const QString &mes, const BalanceTotals &totals);

// How the printed trial balance is published: its code and description per kind, the
// period as "12-Dezembro", the entity for the isolated kind only (the others are stored
// under the main entity). Throws BalanceError for a kind or period outside the lists.
Publicacao balancetePublicacao(int tipo, int mes, const QString &entidade);

// The inconsistency report: the client heading and the lines of the checks (one row whose
// MEMO field holds them).
report::Definition inconsistenciasReport(const ReportHeaderData &header, const QString &exercicio,
                                         const QString &titulo, const QString &mes);
QList<QVariantMap> inconsistenciasRows(const QStringList &lines);

// Letter paper: the postings on synthetic accounts (rows from tituloRows()).
report::Definition relatorio1Report();

} // namespace sigap
