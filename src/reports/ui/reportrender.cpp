/*
 * Connects the device-independent report layout to Qt. QtTextMeasure measures and wraps text at a
 * fixed 1200 dpi, so line breaks do not depend on the screen, and layoutForPrinting passes it to
 * layout. paintPage and paintDocument draw the resulting pages on any paged device, converting
 * millimetres with that device's own logical dpi at paint time. savePdf sends the same drawing
 * into a PDF written through QSaveFile.
 */
#include "reports/ui/reportrender.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>

namespace sigap::report {

namespace {
const int kMeasureDpi = 1200;

// There are 25.4 mm per inch, so 10 mm at 1200 dpi is 472.4 dots.
double mmToDots(double mm, double dpi) { return mm * dpi / 25.4; }
} // namespace

QFont toQFont(const Font &font)
{
    QFont f(font.family);
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    // No hinting keeps glyph widths proportional to resolution, so widths measured at 1200 dpi
    // still hold when drawn at the printer's or the PDF's dpi.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

QtTextMeasure::QtTextMeasure()
    : m_device(1, 1, QImage::Format_ARGB32)
{
    // 1200 / 0.0254 = 47244.09, rounded to 47244 dots per metre. The 1x1 image serves only as a
    // device whose dpi the font metrics use.
    const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
}

QStringList QtTextMeasure::wrap(const QString &text, const Font &font, double widthMm) const
{
    QStringList lines;
    // Whitespace-only text yields no lines at all, not one empty line.
    if (text.trimmed().isEmpty())
        return lines;
    const QFont qfont = toQFont(font);
    const double width = mmToDots(widthMm, kMeasureDpi);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList paragraphs = text.split(breaks);
    for (const QString &paragraph : paragraphs) {
        // A blank paragraph keeps its place as an empty line: "a\n\nb" gives "a", "", "b".
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, qfont, const_cast<QImage *>(&m_device));
        QTextOption option;
        // Breaks at spaces, but a word wider than the column is cut anywhere instead of
        // overflowing it.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // Each line is cut from the paragraph by its start and length and then trimmed, so
            // spaces at the break are dropped.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    // Drops trailing blank lines, such as those left by line breaks at the end of the text.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

double QtTextMeasure::lineHeight(const Font &font) const
{
    const QFontMetricsF fm(toQFont(font), const_cast<QImage *>(&m_device));
    // Converts line spacing from 1200-dpi dots back to millimetres: 56.7 dots gives 1.2 mm.
    return fm.lineSpacing() * 25.4 / kMeasureDpi;
}

Document layoutForPrinting(const Definition &definition, const QList<QVariantMap> &rows,
                           const QDateTime &printed)
{
    const QtTextMeasure measure;
    return layout(definition, rows, measure, printed);
}

void paintPage(QPainter &painter, const Page &page)
{
    const double dpi = painter.device()->logicalDpiX();
    const double dpiY = painter.device()->logicalDpiY();
    auto toDevice = [&](const QRectF &r) {
        return QRectF(mmToDots(r.left(), dpi), mmToDots(r.top(), dpiY), mmToDots(r.width(), dpi),
                      mmToDots(r.height(), dpiY));
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Item &item : page.items) {
        const QRectF rect = toDevice(item.rect);
        switch (item.kind) {
        case Element::Kind::Box:
            painter.fillRect(rect, QColor::fromRgba(item.color));
            break;
        case Element::Kind::Line: {
            QPen pen(QColor::fromRgba(item.color));
            // Lines are a quarter millimetre thick and run along the item's top edge; the
            // rectangle's height is ignored.
            pen.setWidthF(mmToDots(0.25, dpi));
            painter.setPen(pen);
            painter.drawLine(rect.topLeft(), QPointF(rect.right(), rect.top()));
            break;
        }
        case Element::Kind::Image: {
            const QImage image = QImage::fromData(item.image);
            if (image.isNull())
                break;
            // Scaled to fit inside the rectangle without distortion and anchored at its top-left.
            // Bytes that do not decode skip the item entirely.
            const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(rect.topLeft(), size), image);
            break;
        }
        case Element::Kind::Text: {
            if (item.text.isEmpty())
                break;
            painter.setFont(toQFont(item.font));
            painter.setPen(QColor::fromRgba(item.color));
            // Single line without clipping: text wider than its rectangle spills over rather than
            // being cut or wrapped.
            int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
            flags |= item.align == Align::Right ? Qt::AlignRight
                   : item.align == Align::Center ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
            painter.drawText(rect, flags, item.text);
            break;
        }
        }
    }
    painter.restore();
}

bool paintDocument(QPagedPaintDevice &device, const Document &document)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < document.pages.size(); ++i) {
        // begin already opened the first page, so newPage is called only between pages.
        if (i > 0)
            device.newPage();
        paintPage(painter, document.pages[i]);
    }
    // The result of end is returned, so a failure to finish the output counts as failure.
    return painter.end();
}

bool savePdf(const Document &document, const QString &fileName, QString *error)
{
    // Written beside the target first, so a failed save never leaves half a file behind.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1:\n%2")
                         .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString());
        return false;
    }
    bool ok;
    {
        // Scoped so the writer is destroyed before the file is committed or cancelled.
        QPdfWriter writer(&file);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("sigap-ro"));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        ok = paintDocument(writer, document);
    }
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    if (!ok && error)
        *error = QStringLiteral("Não foi possível gravar o arquivo %1.")
                     .arg(QFileInfo(fileName).absoluteFilePath());
    return ok;
}

} // namespace sigap::report
