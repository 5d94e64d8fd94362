// The printed forms of the month's verification and of the comparison of two generations.
#pragma once

#include "generation/comparacao.h"
#include "generation/verificacao.h"
#include "reports/report.h"
#include "reports/reportheader.h"

namespace sigap {

// A4: the client heading, "VERIFICAÇÃO DO MÊS" with the month and the scope, one line per
// check (situation, quantity, detail, where to correct), the worst situation at the end.
report::Definition verificacaoReport(const ReportHeaderData &header, const MonthVerification &verification);
QList<QVariantMap> verificacaoRows(const MonthVerification &verification);

// A4: the two folders, the summary per file, and, when there are any rows of the second
// kind, the records found in one folder only (section "Registros diferentes").
report::Definition comparacaoReport(const QString &anterior, const QString &nova);
QVariantMap comparacaoSummaryRow(const FileComparison &file);
QVariantMap comparacaoRecordRow(const QString &arquivo, bool anterior, const RecordFields &fields);

// "01 - JANEIRO" ... "12 - DEZEMBRO"
QString monthLabel(int mes);

} // namespace sigap
