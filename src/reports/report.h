// A small band report engine: a report is a page header, nested groups with header and
// footer bands, a detail band and a page footer, laid out over rows of named values.
// Layout happens here, in millimetres; measuring text with real fonts and drawing belong to
// the print library (reports/print), which hands a TextMeasure in and draws the pages.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace sigap::report {

struct Font
{
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
};

enum class Align { Left, Center, Right };

// What an element sees when its value is computed.
struct Context
{
    const QVariantMap *row = nullptr; // the row being printed (null on an empty report)
    int page = 1;                     // 1-based page number
    int pageCount = 0;                // pages of the whole report (0 unless the definition asks for two passes)
    QDateTime printed;                // moment of printing

    QVariant value(const QString &field) const;
    QString text(const QString &field) const;
};

using ValueFn = std::function<QString(const Context &)>;

// The reports' font at a size.
Font font(double pointSize, bool bold = false, bool italic = false);
// A row's field as its text.
ValueFn field(const QString &name);

struct Element
{
    enum class Kind { Text, Image, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect;           // mm, relative to the band's top-left corner
    ValueFn value;         // Text: what is printed
    Font font;
    Align align = Align::Left;
    bool wrap = false;     // multi-line: the band stretches to hold every line
    QByteArray image;      // Image: encoded picture (PNG, JPEG, BMP, ...)
    quint32 color = 0xff000000; // ARGB: text and line colour, Box fill
    // Printed only when this returns true for the row (null: always printed); alternate
    // shading and per-row variants of a field use it.
    std::function<bool(const Context &)> visible;
    bool stretch = false;  // Box: as tall as its band, however far the band grows

    static Element text(QRectF rect, ValueFn value, Font font = {}, Align align = Align::Left);
    static Element label(QRectF rect, const QString &text, Font font = {}, Align align = Align::Left);
    static Element memo(QRectF rect, ValueFn value, Font font = {});
    static Element line(double y, double x1, double x2, quint32 color = 0xff000000);
    static Element box(QRectF rect, quint32 fill);
    static Element picture(QRectF rect, const QByteArray &encoded);
};

struct Band
{
    double height = 0;      // mm; a band with multi-line texts may grow beyond it
    QList<Element> elements;
    bool keepWithNext = false; // never the last thing on a page (group headers)
    bool isEmpty() const { return height <= 0 && elements.isEmpty(); }
};

struct Group
{
    QStringList fields;   // a new group starts when any of these values changes
    Band header;
    bool reprintHeader = false; // header printed again at the top of each page the group continues on
    bool newPage = false;       // each group starts on a page of its own
    Band footer;
};

struct Definition
{
    QString title;                       // document title (PDF metadata, preview caption)
    QSizeF pageSize{210, 297};           // mm (A4 portrait)
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    Band pageHeader;
    QList<Group> groups;                 // outermost first
    Band detail;
    Band summary;                        // after the last row
    Band noData;                         // printed instead of groups and detail when there are no rows
    Band pageFooter;
    bool twoPasses = false;              // lay out twice so that texts can show the page count

    double bodyWidth() const { return pageSize.width() - marginLeft - marginRight; }
};

// One positioned item of a laid-out page, in mm from the page's top-left corner. Texts are
// single lines (multi-line texts have been broken into lines already).
struct Item
{
    Element::Kind kind = Element::Kind::Text;
    QRectF rect;
    QString text;
    Font font;
    Align align = Align::Left;
    QByteArray image;
    quint32 color = 0xff000000;
};

struct Page
{
    QList<Item> items;
    QStringList texts() const; // the text items in order (for checks and search)
};

struct Document
{
    QString title;
    QSizeF pageSize;
    QList<Page> pages;
};

// Measures text as the output device will draw it.
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;
    // Breaks text into the lines that fit widthMm (explicit line breaks kept; a word longer
    // than the width is broken inside). An empty text gives no lines.
    virtual QStringList wrap(const QString &text, const Font &font, double widthMm) const = 0;
    virtual double lineHeight(const Font &font) const = 0; // mm
};

// Lays the rows out on pages. Nothing is dropped: a multi-line text longer than a page
// continues on the next pages.
Document layout(const Definition &definition, const QList<QVariantMap> &rows,
                const TextMeasure &measure, const QDateTime &printed = QDateTime::currentDateTime());

// The same layout for reports too large to hold at once: rows are pulled one at a time
// (nextRow fills the map and returns false after the last row) and every page is handed to
// onPage as soon as it is complete; only the current page and two rows are kept.
using RowSource = std::function<bool(QVariantMap &row)>;
using PageSink = std::function<void(Page &&page)>;
void layout(const Definition &definition, const RowSource &nextRow, const TextMeasure &measure,
            const QDateTime &printed, const PageSink &onPage);

} // namespace sigap::report
