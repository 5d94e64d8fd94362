// Printing a report to a PDF file from the headless program.
#pragma once

#include "reports/report.h"

namespace sigap::cli {

// Lays the rows out as they are printed (pages numbered "N de M"). The program runs with a
// graphical application object when a command writes a PDF (see main.cpp).
report::Document printedDocument(const report::Definition &definition, const QList<QVariantMap> &rows);

// Writes the printed document as a PDF file. On failure returns false with a Portuguese
// message in *error.
bool writeReportPdf(const report::Document &document, const QString &file, QString *error);

} // namespace sigap::cli
