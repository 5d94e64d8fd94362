#include "cli/clipdf.h"

#include "reports/balancetereports.h"
#include "reports/ui/reportrender.h"

#include <QGuiApplication>

namespace sigap::cli {

bool writeReportPdf(const report::Definition &definition, const QList<QVariantMap> &rows, const QString &file,
                    QString *error)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *error = QStringLiteral("não foi possível preparar a impressão do relatório.");
        return false;
    }
    report::Document document = report::layoutForPrinting(definition, rows);
    numberPages(document);
    return report::savePdf(document, file, error);
}

bool wantsPdf(const QStringList &args)
{
    for (const QString &a : args)
        if (a == QLatin1String("--pdf") || a.startsWith(QLatin1String("--pdf=")))
            return true;
    return false;
}

} // namespace sigap::cli
