// Drawing laid-out report pages with QPainter (on a printer or in a preview), and writing them
// into PDF files with the program's own PDF writer, which places every glyph where the painter
// does. Usage: layoutForPrinting(definition, rows) gives the pages for a preview; savePdf() writes a
// laid-out document, or lays out and writes a large report page by page. Needs a
// QGuiApplication (the headless program creates one on the offscreen platform for --pdf).
#pragma once

#include "reports/report.h"

#include <QFont>
#include <QImage>

#include <utility>
#include <vector>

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
    mutable std::vector<std::pair<Font, double>> m_lineHeights;
};

// Lays rows out with QtTextMeasure.
Document layoutForPrinting(const Definition &definition, const QList<QVariantMap> &rows,
                           const QDateTime &printed = QDateTime::currentDateTime());

// Paints one page; the painter's device must use the page's full area (no margins).
void paintPage(QPainter &painter, const Page &page);

// Paints every page on a paged device (a printer or a PDF writer) that is not yet begun.
// Returns false when the device cannot be painted on.
bool paintDocument(QPagedPaintDevice &device, const Document &document);

// Document information of a PDF file.
struct PdfInfo
{
    QString title;
    QString author; // empty: none
};

// Writes the document as a PDF file (the fonts are embedded). On failure returns false and
// sets *error to a message for the user.
bool savePdf(const Document &document, const QString &fileName, QString *error = nullptr);
bool savePdf(const Document &document, const QString &fileName, const PdfInfo &info, QString *error = nullptr);

// Lays the rows out and writes each page into the PDF file as soon as it is complete, so
// that a report of thousands of pages never has to be held in memory.
bool savePdf(const Definition &definition, const RowSource &rows, const QString &fileName,
             QString *error = nullptr, const QDateTime &printed = QDateTime::currentDateTime());

// Exports a printed report to a file for publishing: device "PDF", document title "ZELT",
// author "Quarvell". False (with *error) when the file could not be written.
bool CONFIGURA_RELATORIO(const Document &document, const QString &device, const QString &fileName,
                         QString *error = nullptr);

} // namespace sigap::report
