// Printing a report to a PDF file from the headless program.
#pragma once

#include "reports/report.h"

namespace sigap::cli {

// Lays the rows out and writes the PDF (pages numbered "N de M"). On failure returns false
// with a Portuguese message in *error.
bool writeReportPdf(const report::Definition &definition, const QList<QVariantMap> &rows, const QString &file,
                    QString *error);

// The headless program draws reports only when asked for a PDF: it then needs a graphical
// application object (on the offscreen platform when there is no display).
bool wantsPdf(const QStringList &args);

} // namespace sigap::cli
