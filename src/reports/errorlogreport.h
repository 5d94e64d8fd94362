// The report of the last generation run's error log ("Último Log de Erros").
#pragma once

#include "reports/report.h"
#include "reports/reportheader.h"
#include "sigap/errorlog.h"

namespace sigap {

// Rows for the report: ARQUIVO, LINHA, DESCRICAO, RESOLVER, DATA, HORA, in log order.
QList<QVariantMap> errorLogRows(const QList<LogRecord> &records);

// A4; header with logo, client, CNPJ, page, title and the log's date and time; a group per
// file, per line and per problem, the problem and its remedy side by side.
report::Definition errorLogReport(const ReportHeaderData &header);

} // namespace sigap
