#include "reports/print/reportrender.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

namespace sigap::report {

namespace {
const int kMeasureDpi = 1200;

double mmToDots(double mm, double dpi) { return mm * dpi / 25.4; }
} // namespace

QFont toQFont(const Font &font)
{
    QFont f(font.family);
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

namespace {

// A font's glyphs and advances straight from the font file, for texts of the scripts the
// reports print (Latin): measuring and drawing them this way skips text shaping, which is
// most of the cost of a long report. A text with a character the font lacks goes the
// shaping way instead.
class GlyphText
{
public:
    // The font at a resolution (dots per inch); cached per thread. A report asks for a few
    // fonts thousands of times, so the lookup compares the font's fields, newest hit first.
    static const GlyphText &get(const Font &font, double dpi)
    {
        struct Entry
        {
            Font font;
            double dpi;
            std::unique_ptr<GlyphText> glyphs;
        };
        thread_local std::vector<Entry> cache;
        for (size_t i = 0; i < cache.size(); ++i) {
            const Entry &e = cache[i];
            if (e.dpi == dpi && e.font.pointSize == font.pointSize && e.font.bold == font.bold
                && e.font.italic == font.italic && e.font.family == font.family) {
                if (i > 0)
                    std::swap(cache[i], cache[0]);
                return *cache[0].glyphs;
            }
        }
        QFont qfont = toQFont(font);
        qfont.setPixelSize(1000); // resolved once, then sized for the resolution
        QRawFont raw = QRawFont::fromFont(qfont);
        raw.setPixelSize(font.pointSize * dpi / 72.0);
        cache.insert(cache.begin(), Entry{font, dpi, std::unique_ptr<GlyphText>(new GlyphText(raw))});
        return *cache[0].glyphs;
    }

    bool isValid() const { return m_raw.isValid(); }
    const QRawFont &raw() const { return m_raw; }

    // Glyph indexes and advances (dots) of a text; false when a character has no glyph.
    // Latin-1 characters come from a table filled on first use; others from the font.
    bool glyphs(const QString &text, QList<quint32> *indexes, QList<QPointF> *advances) const
    {
        if (!m_raw.isValid())
            return false;
        const qsizetype n = text.size();
        indexes->resize(n);
        advances->resize(n);
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c >= 256)
                return glyphsFromFont(text, indexes, advances);
            const Latin1Glyph &g = latin1(c);
            if (g.index == 0 && !QChar::isSpace(c))
                return false;
            (*indexes)[i] = g.index;
            (*advances)[i] = QPointF(g.advance, 0);
        }
        return true;
    }

private:
    struct Latin1Glyph
    {
        quint32 index = 0;
        double advance = 0;
    };

    explicit GlyphText(QRawFont raw) : m_raw(std::move(raw)) {}

    const Latin1Glyph &latin1(char16_t c) const
    {
        if (!m_latin1Ready) {
            QString all;
            for (int i = 0; i < 256; ++i)
                all.append(QChar(char16_t(i)));
            const QList<quint32> idx = m_raw.glyphIndexesForString(all);
            const QList<QPointF> adv = m_raw.advancesForGlyphIndexes(idx);
            for (int i = 0; i < 256 && i < idx.size(); ++i)
                m_latin1[i] = Latin1Glyph{idx.at(i), adv.at(i).x()};
            m_latin1Ready = true;
        }
        return m_latin1[c];
    }

    bool glyphsFromFont(const QString &text, QList<quint32> *indexes, QList<QPointF> *advances) const
    {
        *indexes = m_raw.glyphIndexesForString(text);
        if (indexes->size() != text.size())
            return false; // surrogate pairs: leave them to the shaper
        for (int i = 0; i < indexes->size(); ++i)
            if (indexes->at(i) == 0 && !text.at(i).isSpace())
                return false;
        *advances = m_raw.advancesForGlyphIndexes(*indexes);
        return true;
    }

    QRawFont m_raw;
    mutable Latin1Glyph m_latin1[256];
    mutable bool m_latin1Ready = false;
};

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
    const QFont qfont = toQFont(font);
    const double width = mmToDots(widthMm, kMeasureDpi);
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList paragraphs = text.split(breaks);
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
        QTextLayout layout(paragraph, qfont, const_cast<QImage *>(&m_device));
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
    const QFontMetricsF fm(toQFont(font), const_cast<QImage *>(&m_device));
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

// Passes the PDF engine's output through to the file, writing the document's author into
// the information dictionary: the engine writes only a title there, so the title is given as
// a placeholder of the same length as the title and author together, and the placeholder is
// replaced on its way out (the engine's byte offsets stay right).
class PdfInfoDevice : public QIODevice
{
public:
    PdfInfoDevice(QIODevice *target, const PdfInfo &info) : m_target(target)
    {
        if (info.author.isEmpty())
            return;
        auto pdfString = [](const QString &text) {
            QByteArray out("(\xfe\xff", 3);
            for (const QChar c : text) {
                const char bytes[2] = {char(c.unicode() >> 8), char(c.unicode() & 0xff)};
                for (const char b : bytes) {
                    if (b == '(' || b == ')' || b == '\\')
                        out.append('\\');
                    out.append(b);
                }
            }
            out.append(')');
            return out;
        };
        m_replacement = pdfString(info.title) + " /Author " + pdfString(info.author);
        const int letters = int(m_replacement.size() - 4) / 2 + 1;
        m_placeholder = QStringLiteral("Q").repeated(letters);
        m_encodedPlaceholder = pdfString(m_placeholder);
        m_replacement = m_replacement.leftJustified(m_encodedPlaceholder.size(), ' ');
        open(QIODevice::WriteOnly);
    }

    // The title to give the PDF writer.
    QString title(const QString &title) const { return m_placeholder.isEmpty() ? title : m_placeholder; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_done && !m_encodedPlaceholder.isEmpty()) {
            QByteArray chunk(data, size);
            const qsizetype at = chunk.indexOf(m_encodedPlaceholder);
            if (at >= 0) {
                chunk.replace(at, m_encodedPlaceholder.size(), m_replacement);
                m_done = true;
                return m_target->write(chunk) == size ? size : -1;
            }
        }
        return m_target->write(data, size);
    }

private:
    QIODevice *m_target;
    QString m_placeholder;
    QByteArray m_encodedPlaceholder;
    QByteArray m_replacement;
    bool m_done = false;
};

QString cannotWrite(const QString &fileName, const QString &reason = QString())
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    return reason.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path)
                            : QStringLiteral("Não foi possível gravar o arquivo %1:\n%2").arg(path, reason);
}

// Pages on their way from the layout to the painting thread. Holds a few pages at most, so
// that a long report never waits in memory; a page's lists are shared, not copied.
class PageQueue
{
public:
    // Waits for room; false once the painting side has stopped taking pages.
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

    // The painting side takes no more pages (it failed).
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

// Writes pages into a PDF file as they come. The PDF engine's work (drawing the glyphs and
// compressing each page) runs on a thread of its own while the next pages are laid out, so
// the two take turns on different processors instead of one after the other. The file is
// written beside the target first, so a failed save never leaves half a file behind.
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
        PdfInfoDevice device(&file, info);
        QPdfWriter writer(info.author.isEmpty() ? static_cast<QIODevice *>(&file) : &device);
        writer.setTitle(device.title(info.title));
        writer.setCreator(QStringLiteral("sigap-ro"));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(pageSize, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));

        PageQueue queue;
        std::thread painting([&] {
            QPainter painter;
            bool begun = false;
            Page page;
            while (ok && queue.pop(&page)) {
                if (!begun)
                    ok = begun = painter.begin(&writer);
                else
                    ok = writer.newPage();
                if (ok)
                    paintPage(painter, page);
            }
            if (!ok)
                queue.stop();
            else if (!begun) // no page at all: still a valid (blank) document
                ok = begun = painter.begin(&writer);
            if (begun)
                ok = painter.end() && ok;
        });
        // The painting thread is always ended and joined, also when the layout throws.
        struct Join
        {
            PageQueue &queue;
            std::thread &thread;
            ~Join()
            {
                queue.close();
                thread.join();
            }
        } join{queue, painting};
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
