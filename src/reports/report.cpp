/*
 * Lays out a report definition as pages of positioned items. The Element factories build the
 * contents of the bands. Layouter walks the rows once and compares each row's group keys with the
 * previous row to print footers and headers; it places each band whole or moves it to a new page,
 * and hands each finished page to a PageSink. layout() either collects the pages into a Document
 * or streams them; with twoPasses set, it buffers the rows and lays them out twice, so the page
 * count is known on the second pass. Element rectangles are in mm, relative to the band's top and
 * the left margin.
 */
#include "reports/report.h"

#include <algorithm>
#include <cmath>

namespace sigap::report {

QVariant Context::value(const QString &field) const
{
    // Without a row (the no-data page) every field reads as an invalid QVariant, so field() texts
    // come out empty.
    return row ? row->value(field) : QVariant();
}

QString Context::text(const QString &field) const
{
    return value(field).toString();
}

Element Element::text(QRectF rect, ValueFn value, Font font, Align align)
{
    Element e;
    e.rect = rect;
    e.value = std::move(value);
    e.font = std::move(font);
    e.align = align;
    return e;
}

Element Element::label(QRectF rect, const QString &text, Font font, Align align)
{
    // The text is captured by value, and the same text is returned on every row.
    return Element::text(rect, [text](const Context &) { return text; }, std::move(font), align);
}

Element Element::memo(QRectF rect, ValueFn value, Font font)
{
    Element e = Element::text(rect, std::move(value), std::move(font));
    // wrap makes the element a multi-line memo: prepare() splits its text into lines and grows the
    // band to hold them.
    e.wrap = true;
    return e;
}

Element Element::line(double y, double x1, double x2, quint32 color)
{
    Element e;
    e.kind = Kind::Line;
    // A line is a zero-height rectangle at y from x1 to x2; line(15, 0, 203.2) is a rule 203.2 mm
    // wide at 15 mm.
    e.rect = QRectF(x1, y, x2 - x1, 0);
    e.color = color;
    return e;
}

Element Element::box(QRectF rect, quint32 fill)
{
    Element e;
    e.kind = Kind::Box;
    e.rect = rect;
    e.color = fill;
    return e;
}

Element Element::picture(QRectF rect, const QByteArray &encoded)
{
    Element e;
    e.kind = Kind::Image;
    e.rect = rect;
    e.image = encoded;
    return e;
}

QStringList Page::texts() const
{
    QStringList out;
    // Only text items are collected; lines, boxes and images are skipped.
    for (const Item &item : items)
        if (item.kind == Element::Kind::Text)
            out << item.text;
    return out;
}

Font font(double pointSize, bool bold, bool italic)
{
    Font f;
    f.pointSize = pointSize;
    f.bold = bold;
    f.italic = italic;
    return f;
}

ValueFn field(const QString &name)
{
    // A field that is missing from the row gives an empty text.
    return [name](const Context &c) { return c.text(name); };
}

namespace {

// An element of a band as it is about to be placed for one row: its evaluated text, wrapped lines
// and the band's final height.
struct Prepared
{
    const Element *element = nullptr;
    QString text;
    QStringList lines; // multi-line texts only
    double lineHeight = 0;
    double bandHeight = 0; // the band's height as laid out (stretching boxes)
};

class Layouter
{
public:
    Layouter(const Definition &def, const TextMeasure &measure, const QDateTime &printed, PageSink onPage,
             int totalPages = 0)
        : m_def(def), m_measure(measure), m_printed(printed), m_onPage(std::move(onPage)), m_totalPages(totalPages)
    {
        // The lowest y the body may reach, where the page footer is placed; for the ledger that is
        // 279.4 - 6.35 - 3 = 270.05 mm.
        m_bottom = def.pageSize.height() - def.marginBottom - def.pageFooter.height;
    }

    void run(const RowSource &nextRow)
    {
        // Two row buffers: the row being printed and the one before it (group breaks compare
        // them; footers print with the previous row's values).
        QVariantMap buffers[2];
        // cur indexes the row just read; after each row is printed it flips, so the next read
        // overwrites the older buffer and the previous row stays intact.
        int cur = 0;
        // With no rows at all, one page is still produced, with the page header, the noData band
        // and the summary.
        if (!nextRow(buffers[cur])) {
            Context ctx = context(nullptr);
            startPage(ctx);
            printBand(m_def.noData, ctx);
            printBand(m_def.summary, ctx);
            finishPage();
            return;
        }
        const int groupCount = int(m_def.groups.size());
        bool first = true;
        do {
            const QVariantMap &row = buffers[cur];
            const QVariantMap &previous = buffers[1 - cur];
            Context ctx = context(&row);
            int level = 0;
            // The first row opens the first page and every group header (level 0).
            if (first) {
                startPage(ctx);
                first = false;
            } else {
                // level becomes the outermost group whose key changed, or groupCount when none
                // did, in which case only the detail band prints.
                level = groupCount;
                for (int g = 0; g < groupCount; ++g)
                    if (key(m_def.groups[g], previous) != key(m_def.groups[g], row)) {
                        level = g;
                        break;
                    }
                Context prev = context(&previous);
                // Footers close from the innermost group outward, with the previous row's values;
                // lowering m_openGroups as each one closes means a page break inside a footer
                // reprints only the headers of groups still open.
                for (int g = groupCount - 1; g >= level; --g) {
                    printBand(m_def.groups[g].footer, prev);
                    m_openGroups = g;
                }
            }
            m_openGroups = level;
            for (int g = level; g < groupCount; ++g) {
                // m_openGroups is set to g so the new page repeats only the outer groups' headers,
                // not the header about to be printed.
                if (m_def.groups[g].newPage && !m_pageEmpty) {
                    m_openGroups = g;
                    newPage(ctx);
                }
                // The reserve keeps this header on the same page as the first line that follows
                // it.
                printBand(m_def.groups[g].header, ctx, reserveAfterGroupHeader(g, ctx));
                m_openGroups = g + 1;
            }
            printBand(m_def.detail, ctx);
            cur = 1 - cur;
        } while (nextRow(buffers[cur]));
        // The read that failed went into buffers[cur], so the last printed row is the other
        // buffer.
        Context last = context(&buffers[1 - cur]);
        for (int g = groupCount - 1; g >= 0; --g)
            printBand(m_def.groups[g].footer, last);
        printBand(m_def.summary, last);
        finishPage();
    }

private:
    Context context(const QVariantMap *row) const
    {
        Context c;
        c.row = row;
        c.page = m_pageCount;
        c.pageCount = m_totalPages;
        c.printed = m_printed;
        return c;
    }

    static QString key(const Group &group, const QVariantMap &row)
    {
        QStringList parts;
        for (const QString &f : group.fields)
            parts << row.value(f).toString();
        // Fields are joined with the 0x1f separator, so ("ab","c") and ("a","bc") give different
        // keys.
        return parts.join(QChar(0x1f));
    }

    // A group header is kept with the first line of what follows it.
    double reserveAfterGroupHeader(int g, const Context &ctx) const
    {
        // Without keepWithNext nothing is reserved; otherwise the reserve is the first line of the
        // next inner group header that has elements or, failing that, of the detail band.
        if (!m_def.groups[g].header.keepWithNext)
            return 0;
        for (int next = g + 1; next < m_def.groups.size(); ++next)
            if (!m_def.groups[next].header.isEmpty())
                return firstLineHeight(m_def.groups[next].header, ctx);
        return m_def.detail.isEmpty() ? 0 : firstLineHeight(m_def.detail, ctx);
    }

    double firstLineHeight(const Band &band, const Context &ctx) const
    {
        // The room needed to show a band's first line: its declared height, or for a visible
        // non-empty memo its top plus one line, whichever is larger.
        double h = band.height;
        for (const Element &e : band.elements)
            if (e.kind == Element::Kind::Text && e.wrap && e.value && (!e.visible || e.visible(ctx))
                && !e.value(ctx).isEmpty())
                h = std::max(h, e.rect.top() + m_measure.lineHeight(e.font));
        return h;
    }

    QList<Prepared> prepare(const Band &band, const Context &ctx, double *height) const
    {
        QList<Prepared> out;
        double h = band.height;
        for (const Element &e : band.elements) {
            if (e.visible && !e.visible(ctx))
                continue;
            Prepared p;
            p.element = &e;
            if (e.kind == Element::Kind::Text && e.value)
                p.text = e.value(ctx);
            if (e.kind == Element::Kind::Text && e.wrap) {
                p.lines = m_measure.wrap(p.text, e.font, e.rect.width());
                p.lineHeight = m_measure.lineHeight(e.font);
                // The padding keeps the space the band has below the element. Example with a line
                // height of 3.5: band 4.5, memo top 0.3, bottom 4.5, padding 0; three lines give
                // 0.3 + 10.5 = 10.8.
                const double padding = std::max(0.0, band.height - e.rect.bottom());
                h = std::max(h, e.rect.top() + p.lines.size() * p.lineHeight + padding);
            }
            out << p;
        }
        *height = h;
        // Every Prepared keeps the final height so that stretching boxes can fill it.
        for (Prepared &p : out)
            p.bandHeight = h;
        return out;
    }

    void startPage(const Context &rowContext)
    {
        m_page = Page();
        ++m_pageCount;
        m_y = m_def.marginTop;
        m_pageEmpty = true;
        // The row's context is kept so that finishPage() evaluates the page footer with it.
        m_lastContext = rowContext;
        Context ctx = rowContext;
        ctx.page = m_pageCount;
        double h = 0;
        const QList<Prepared> prepared = prepare(m_def.pageHeader, ctx, &h);
        placeWhole(prepared, m_y);
        m_y += h;
        // The body starts below the page header; printBand() measures whether a band is taller
        // than a page from here.
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        Context ctx = m_lastContext;
        ctx.page = m_pageCount;
        double h = 0;
        const QList<Prepared> prepared = prepare(m_def.pageFooter, ctx, &h);
        // The page footer always goes at m_bottom, whatever m_y has reached.
        placeWhole(prepared, m_bottom);
        // The page is moved to the sink, and m_page is reset so that nothing is left in the
        // moved-from object.
        m_onPage(std::move(m_page));
        m_page = Page();
    }

    void newPage(const Context &ctx)
    {
        finishPage();
        startPage(ctx);
        // Groups that go on over the page break show their headers again.
        for (int g = 0; g < m_openGroups && g < m_def.groups.size(); ++g) {
            const Group &group = m_def.groups[g];
            if (!group.reprintHeader || group.header.isEmpty())
                continue;
            Context c = ctx;
            c.page = m_pageCount;
            double h = 0;
            const QList<Prepared> prepared = prepare(group.header, c, &h);
            placeWhole(prepared, m_y);
            m_y += h;
        }
        m_bodyTop = m_y;
    }

    void placeItem(const Element &e, const QRectF &rect, const QString &text)
    {
        Item item;
        item.kind = e.kind;
        item.rect = rect;
        item.text = text;
        item.font = e.font;
        item.align = e.align;
        item.image = e.image;
        item.color = e.color;
        m_page.items.append(item);
    }

    QRectF at(const Element &e, double top) const
    {
        return e.rect.translated(m_def.marginLeft, top);
    }

    void placeWhole(const QList<Prepared> &prepared, double top)
    {
        for (const Prepared &p : prepared) {
            const Element &e = *p.element;
            // An image with no data is not placed.
            if (e.kind == Element::Kind::Image && e.image.isEmpty())
                continue;
            if (e.kind == Element::Kind::Box && e.stretch) {
                QRectF r = at(e, top);
                // A stretching box reaches from its own top to the bottom of the band as laid out.
                r.setHeight(std::max(0.0, p.bandHeight - e.rect.top()));
                placeItem(e, r, p.text);
            } else if (e.kind == Element::Kind::Text && e.wrap) {
                for (int i = 0; i < p.lines.size(); ++i)
                    placeItem(e,
                              QRectF(m_def.marginLeft + e.rect.left(),
                                     top + e.rect.top() + i * p.lineHeight, e.rect.width(),
                                     p.lineHeight),
                              p.lines[i]);
            } else {
                placeItem(e, at(e, top), p.text);
            }
        }
    }

    void printBand(const Band &band, const Context &rowContext, double reserve = 0)
    {
        if (band.isEmpty())
            return;
        Context ctx = rowContext;
        ctx.page = m_pageCount;
        double h = 0;
        QList<Prepared> prepared = prepare(band, ctx, &h);
        // A band is printed whole: one that does not fit moves to the next page. Only a band
        // with multi-line texts taller than a whole page's body starts here and continues on
        // the next pages, as long as its first line fits.
        const bool splittable = std::any_of(band.elements.begin(), band.elements.end(), [](const Element &e) {
            return e.kind == Element::Kind::Text && e.wrap;
        });
        // Compared with the room between this page's body top and m_bottom; the 1e-6 absorbs
        // rounding in the sums of heights.
        const bool tallerThanAPage = h > m_bottom - m_bodyTop + 1e-6;
        // Splitting at once, on a page already in use, needs all of these: the band does not fit,
        // the page is not empty, it has memos, it is taller than a page, no header reserve
        // applies, and its first line fits.
        if (m_y + h + reserve > m_bottom + 1e-6 && !m_pageEmpty && splittable && tallerThanAPage && reserve <= 0
            && m_y + firstLineHeight(band, ctx) <= m_bottom + 1e-6) {
            m_lastContext = rowContext;
            placeSplit(band, prepared, rowContext);
            return;
        }
        // Otherwise the band moves to a new page and is prepared again, since the page number in
        // its context has changed.
        if (m_y + h + reserve > m_bottom + 1e-6 && !m_pageEmpty) {
            newPage(rowContext);
            ctx.page = m_pageCount;
            prepared = prepare(band, ctx, &h);
        }
        m_lastContext = rowContext;
        // A band that still does not fit, even on a fresh page, falls through to splitting.
        if (m_y + h <= m_bottom + 1e-6) {
            placeWhole(prepared, m_y);
            m_y += h;
            m_pageEmpty = false;
            return;
        }
        placeSplit(band, prepared, rowContext);
    }

    // A band taller than an empty page: its multi-line texts continue on the next pages,
    // starting at the top of the body.
    void placeSplit(const Band &band, const QList<Prepared> &prepared, const Context &rowContext)
    {
        // consumed[i] counts the lines of prepared[i] that have already been placed.
        QList<int> consumed(prepared.size(), 0);
        bool first = true;
        for (;;) {
            const double avail = m_bottom - m_y;
            double used = 0;
            bool remaining = false;
            for (int i = 0; i < prepared.size(); ++i) {
                const Prepared &p = prepared[i];
                const Element &e = *p.element;
                const bool multi = e.kind == Element::Kind::Text && e.wrap;
                if (!multi) {
                    // Elements that are not memos are placed only on the split's first page.
                    if (first && !(e.kind == Element::Kind::Image && e.image.isEmpty())) {
                        placeItem(e, at(e, m_y), p.text);
                        used = std::max(used, e.rect.bottom());
                    }
                    continue;
                }
                // On continuation pages the lines start at the body top, without the element's
                // offset.
                const double top = first ? e.rect.top() : 0;
                int fit = int(std::floor((avail - top) / p.lineHeight + 1e-6));
                // At least one line goes on each page, so the loop always advances, even when a
                // line is taller than the room left.
                fit = std::max(fit, 1);
                const int end = std::min(int(p.lines.size()), consumed[i] + fit);
                for (int l = consumed[i]; l < end; ++l)
                    placeItem(e,
                              QRectF(m_def.marginLeft + e.rect.left(),
                                     m_y + top + (l - consumed[i]) * p.lineHeight,
                                     e.rect.width(), p.lineHeight),
                              p.lines[l]);
                // used tracks the height this page takes, for advancing m_y on the last page.
                used = std::max(used, top + (end - consumed[i]) * p.lineHeight);
                consumed[i] = end;
                if (end < p.lines.size())
                    remaining = true;
            }
            m_pageEmpty = false;
            if (!remaining) {
                // On the last page m_y advances by the height used, and on a single-page split by
                // at least the band's height.
                m_y += std::max(used, first ? band.height : 0.0);
                return;
            }
            // The new page repeats the open group headers before the remaining lines continue.
            newPage(rowContext);
            first = false;
        }
    }

    const Definition &m_def;
    const TextMeasure &m_measure;
    QDateTime m_printed;
    PageSink m_onPage;
    int m_totalPages = 0; // the report's page count, known on a second pass
    Page m_page;       // the page being filled
    int m_pageCount = 0; // pages started so far (the current page's number)
    // Current position on the page, in mm from the paper's top.
    double m_y = 0;
    double m_bottom = 0;
    double m_bodyTop = 0; // where the body of the current page begins, below its headers
    bool m_pageEmpty = true;
    int m_openGroups = 0; // group headers printed for the current row, outermost first
    Context m_lastContext;
};

// The rows of a list, one per call, from the first.
RowSource listSource(const QList<QVariantMap> &rows)
{
    // The list is captured by reference and must outlive the source; next advances by one per
    // call.
    return [&rows, next = 0](QVariantMap &row) mutable {
        if (next >= rows.size())
            return false;
        row = rows[next++];
        return true;
    };
}

} // namespace

Document layout(const Definition &definition, const QList<QVariantMap> &rows,
                const TextMeasure &measure, const QDateTime &printed)
{
    Document doc;
    doc.title = definition.title;
    doc.pageSize = definition.pageSize;
    doc.previewZoom = definition.previewZoom;
    // Pages are appended in the order the layouter finishes them.
    layout(definition, listSource(rows), measure, printed,
           [&](Page &&page) { doc.pages.append(std::move(page)); });
    return doc;
}

void layout(const Definition &definition, const RowSource &nextRow, const TextMeasure &measure,
            const QDateTime &printed, const PageSink &onPage)
{
    // A single pass streams the rows without buffering them; pageCount then stays 0 in every
    // Context.
    if (!definition.twoPasses) {
        Layouter(definition, measure, printed, onPage).run(nextRow);
        return;
    }
    // The first pass counts the pages; texts showing the count have a fixed width, so the
    // second pass breaks the pages where the first did.
    QList<QVariantMap> rows;
    QVariantMap row;
    // Both passes need the same rows, so all of them are buffered first.
    while (nextRow(row))
        rows << row;
    int pages = 0;
    // The first pass drops its pages and only counts them.
    Layouter(definition, measure, printed, [&pages](Page &&) { ++pages; }).run(listSource(rows));
    // The count from the first pass is given as the total for texts showing the page count.
    Layouter(definition, measure, printed, onPage, pages).run(listSource(rows));
}

} // namespace sigap::report
