#include "reports/print/reportrender.h"

#include "reports/print/glyphtext.h"
#include "reports/print/pdfwriter.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QGlyphRun>
#include <QTextLayout>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sigap::report {

namespace {
const int kMeasureDpi = 1200;

double mmToDots(double mm, double dpi) { return mm * dpi / 25.4; }

// Greedy word wrap on glyph advances: breaks at blanks, and inside a word wider than the line.
QStringList wrapByAdvances(const QString &paragraph, const QList<QPointF> &advances, double width)
{
    QStringList lines;
    const int n = int(paragraph.size());
    int start = 0;
    while (start < n) {
        while (start < n && paragraph.at(start) == QLatin1Char(' '))
            ++start;
        if (start >= n)
            break;
        double w = 0;
        int lastBreak = -1; // index of a blank where the line may end
        int i = start;
        for (; i < n; ++i) {
            const QChar c = paragraph.at(i);
            if (c == QLatin1Char(' '))
                lastBreak = i;
            w += advances.at(i).x();
            if (w > width + 1e-6 && c != QLatin1Char(' '))
                break;
        }
        int end;
        if (i >= n)
            end = n;
        else if (lastBreak > start)
            end = lastBreak;
        else
            end = std::max(i, start + 1); // a word wider than the line
        lines << paragraph.mid(start, end - start).trimmed();
        start = end;
    }
    return lines;
}

} // namespace

QtTextMeasure::QtTextMeasure()
    : m_device(1, 1, QImage::Format_ARGB32)
{
    const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
}

QStringList QtTextMeasure::wrap(const QString &text, const Font &font, double widthMm) const
{
    QStringList lines;
    if (text.trimmed().isEmpty())
        return lines;
    const double width = mmToDots(widthMm, kMeasureDpi);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // Most texts are one paragraph: they skip the split.
    const bool breaksLines = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    const QStringList paragraphs = breaksLines ? text.split(breaks) : QStringList{text};
    for (const QString &paragraph : paragraphs) {
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        const GlyphText &glyphs = GlyphText::get(font, kMeasureDpi);
        QList<quint32> indexes;
        QList<QPointF> advances;
        if (glyphs.glyphs(paragraph, &indexes, &advances)) {
            lines << wrapByAdvances(paragraph, advances, width);
            continue;
        }
        QTextLayout layout(paragraph, toQFont(font), const_cast<QImage *>(&m_device));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

double QtTextMeasure::lineHeight(const Font &font) const
{
    // Asked for every multi-line text of every row: the few fonts of a report are measured once.
    for (const auto &known : m_lineHeights)
        if (known.first.pointSize == font.pointSize && known.first.bold == font.bold
            && known.first.italic == font.italic && known.first.family == font.family)
            return known.second;
    const QFontMetricsF fm(toQFont(font), const_cast<QImage *>(&m_device));
    const double height = fm.lineSpacing() * 25.4 / kMeasureDpi;
    m_lineHeights.push_back({font, height});
    return height;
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

    // Boxes, lines and pictures first, in their order; the texts over them. Texts of one font
    // and colour are drawn as one run of glyphs per page: a PDF page then costs a few text
    // objects instead of one per field.
    struct Batch
    {
        const GlyphText *glyphs;
        quint32 color;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    QList<Batch> batches;
    QList<const Item *> shaped; // texts with characters the font lacks
    QList<quint32> indexes;
    QList<QPointF> advances;
    for (const Item &item : page.items) {
        const QRectF rect = toDevice(item.rect);
        switch (item.kind) {
        case Element::Kind::Box:
            painter.fillRect(rect, QColor::fromRgba(item.color));
            break;
        case Element::Kind::Line: {
            QPen pen(QColor::fromRgba(item.color));
            pen.setWidthF(mmToDots(0.25, dpi));
            painter.setPen(pen);
            painter.drawLine(rect.topLeft(), QPointF(rect.right(), rect.top()));
            break;
        }
        case Element::Kind::Image: {
            const QImage image = QImage::fromData(item.image);
            if (image.isNull())
                break;
            const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(rect.topLeft(), size), image);
            break;
        }
        case Element::Kind::Text: {
            if (item.text.isEmpty())
                break;
            const GlyphText &glyphs = GlyphText::get(item.font, dpi);
            if (!glyphs.glyphs(item.text, &indexes, &advances)) {
                shaped << &item;
                break;
            }
            double width = 0;
            for (const QPointF &a : advances)
                width += a.x();
            double x = rect.left();
            if (item.align == Align::Right)
                x = rect.right() - width;
            else if (item.align == Align::Center)
                x = rect.center().x() - width / 2;
            const double baseline = rect.top() + glyphs.raw().ascent();
            Batch *batch = nullptr;
            for (Batch &b : batches)
                if (b.glyphs == &glyphs && b.color == item.color)
                    batch = &b;
            if (!batch) {
                batches.append(Batch{&glyphs, item.color, {}, {}});
                batch = &batches.last();
            }
            // Blanks only move the pen: they are left out of the run, which keeps the
            // page's content stream shorter.
            for (int i = 0; i < indexes.size(); ++i) {
                if (!item.text.at(i).isSpace()) {
                    batch->indexes << indexes.at(i);
                    batch->positions << QPointF(x, baseline);
                }
                x += advances.at(i).x();
            }
            break;
        }
        }
    }
    for (const Batch &b : batches) {
        QGlyphRun run;
        run.setRawFont(b.glyphs->raw());
        run.setGlyphIndexes(b.indexes);
        run.setPositions(b.positions);
        painter.setPen(QColor::fromRgba(b.color));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    for (const Item *item : shaped) {
        painter.setPen(QColor::fromRgba(item->color));
        painter.setFont(toQFont(item->font));
        int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
        flags |= item->align == Align::Right ? Qt::AlignRight
               : item->align == Align::Center ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
        painter.drawText(toDevice(item->rect), flags, item->text);
    }
    painter.restore();
}

bool paintDocument(QPagedPaintDevice &device, const Document &document)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, document.pages[i]);
    }
    return painter.end();
}

namespace {

QString cannotWrite(const QString &fileName, const QString &reason = QString())
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    return reason.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path)
                            : QStringLiteral("Não foi possível gravar o arquivo %1:\n%2").arg(path, reason);
}

// Pages on their way from the layout to the writing thread. Holds a few pages at most, so
// that a long report never waits in memory; a page's lists are shared, not copied.
class PageQueue
{
public:
    // Waits for room; false once the writing side has stopped taking pages.
    bool push(const Page &page)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [&] { return m_pages.size() < kCapacity || m_stopped; });
        if (m_stopped)
            return false;
        m_pages.push_back(page);
        m_ready.notify_one();
        return true;
    }

    // The next page; false when the layout has finished and every page has been taken.
    bool pop(Page *page)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_pages.empty() || m_closed; });
        if (m_pages.empty())
            return false;
        *page = std::move(m_pages.front());
        m_pages.pop_front();
        m_room.notify_one();
        return true;
    }

    // No more pages will come (the layout ended, normally or by an exception).
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_ready.notify_all();
    }

    // The writing side takes no more pages (it failed).
    void stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_pages.clear();
        m_room.notify_all();
    }

private:
    static constexpr size_t kCapacity = 8;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<Page> m_pages;
    bool m_closed = false;
    bool m_stopped = false;
};

// Writes pages into a PDF file as they come. Writing a page runs on a thread of its own
// while the next pages are laid out, so the two take turns on different processors instead
// of one after the other. The file is written beside the target first, so a failed save
// never leaves half a file behind.
bool writePdf(const QString &fileName, const QSizeF &pageSize, const PdfInfo &info,
              const std::function<void(const std::function<void(const Page &)> &)> &producePages,
              QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = cannotWrite(fileName, file.errorString());
        return false;
    }
    bool ok = true;
    {
        PageQueue queue;
        std::thread writing([&] {
            PdfWriter writer(&file, pageSize, info);
            Page page;
            while (writer.ok() && queue.pop(&page))
                writer.addPage(page);
            if (!writer.ok())
                queue.stop(); // the layout need not go on
            ok = writer.finish();
        });
        // The writing thread is always ended and joined, also when the layout throws.
        struct Join
        {
            PageQueue &queue;
            std::thread &thread;
            ~Join()
            {
                queue.close();
                thread.join();
            }
        } join{queue, writing};
        producePages([&](const Page &page) { queue.push(page); });
    }
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    if (!ok && error)
        *error = cannotWrite(fileName);
    return ok;
}

} // namespace

bool savePdf(const Document &document, const QString &fileName, QString *error)
{
    return savePdf(document, fileName, PdfInfo{document.title, QString()}, error);
}

bool savePdf(const Document &document, const QString &fileName, const PdfInfo &info, QString *error)
{
    return writePdf(
        fileName, document.pageSize, info,
        [&](const std::function<void(const Page &)> &emit) {
            for (const Page &page : document.pages)
                emit(page);
        },
        error);
}

bool savePdf(const Definition &definition, const RowSource &rows, const QString &fileName, QString *error,
             const QDateTime &printed)
{
    const QtTextMeasure measure;
    return writePdf(
        fileName, definition.pageSize, PdfInfo{definition.title, QString()},
        [&](const std::function<void(const Page &)> &emit) {
            layout(definition, rows, measure, printed, [&](Page &&page) { emit(page); });
        },
        error);
}

bool CONFIGURA_RELATORIO(const Document &document, const QString &device, const QString &fileName,
                         QString *error)
{
    if (device.compare(QLatin1String("PDF"), Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("Dispositivo de saída desconhecido: %1.").arg(device);
        return false;
    }
    return savePdf(document, fileName, PdfInfo{QStringLiteral("ZELT"), QStringLiteral("Quarvell")}, error);
}

} // namespace sigap::report
