// Drawing laid-out report pages with QPainter: on a printer, in a preview, or into a PDF file.
#pragma once

#include "reports/report.h"

#include <QFont>
#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace sigap::report {

QFont toQFont(const Font &font);

// Measures text at a fixed high resolution, the way the PDF and the printer draw it.
class QtTextMeasure : public TextMeasure
{
public:
    QtTextMeasure();
    QStringList wrap(const QString &text, const Font &font, double widthMm) const override;
    double lineHeight(const Font &font) const override;

private:
    QImage m_device; // only its resolution is used
};

// Lays rows out with QtTextMeasure.
Document layoutForPrinting(const Definition &definition, const QList<QVariantMap> &rows,
                           const QDateTime &printed = QDateTime::currentDateTime());

// Paints one page; the painter's device must use the page's full area (no margins).
void paintPage(QPainter &painter, const Page &page);

// Paints every page on a paged device (a printer or a PDF writer) that is not yet begun.
// Returns false when the device cannot be painted on.
bool paintDocument(QPagedPaintDevice &device, const Document &document);

// Writes the document as a PDF file (the fonts are embedded). On failure returns false and
// sets *error to a message for the user.
bool savePdf(const Document &document, const QString &fileName, QString *error = nullptr);

} // namespace sigap::report
