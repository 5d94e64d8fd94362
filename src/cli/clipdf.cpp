/*
 * Lays a report definition and its rows out for printing and numbers the pages, then saves a
 * laid-out document as a PDF. printedDocument's result is what writeReportPdf takes.
 */
#include "cli/clipdf.h"

#include "balance/trialbalancereports.h"
#include "reports/print/reportrender.h"

namespace sigap::cli {

report::Document printedDocument(const report::Definition &definition, const QList<QVariantMap> &rows)
{
    report::Document document = report::layoutForPrinting(definition, rows);
    numberPages(document);
    return document;
}

bool writeReportPdf(const report::Document &document, const QString &file, QString *error)
{
    return report::savePdf(document, file, error);
}

} // namespace sigap::cli
