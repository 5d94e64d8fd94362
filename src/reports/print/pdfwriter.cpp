/*
 * Writes a PDF 1.4 document from laid-out report items. Each addPage() writes that page's content
 * stream and page object at once. finish() then writes the fonts, the shared resource dictionary,
 * the page tree, the catalog, the information dictionary and the cross-reference table. Texts use
 * embedded TrueType subsets under Identity-H, so each 2-byte code is a glyph id. A text the report
 * font cannot draw glyph for glyph is shaped with QTextLayout and placed glyph by glyph, or filled
 * as outlines when its font cannot be embedded. Fonts, pictures and alpha values are gathered
 * across pages so each is written once, which is why fonts come after the last page; call
 * addPage() any number of times, then finish() once.
 */
#include "reports/print/pdfwriter.h"

#include "reports/print/glyphtext.h"
#include "reports/print/truetypesubset.h"

#include <QDateTime>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace sigap::report {

namespace {

// Item rectangles are in millimetres, and one millimetre is 72/25.4 ≈ 2.835 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
// Glyph advances come from the font at 1000 pixels: in thousandths of an em, the unit of
// the PDF widths array.
constexpr double kEmPixels = 1000;
// Texts that need shaping are laid out at the resolution the reports are measured at.
constexpr double kShapeDpi = 1200;

// Objects written at the end under fixed numbers, so that pages can refer to them.
constexpr int kCatalog = 1, kPageTree = 2, kResources = 3, kInfo = 4;

const char kHex[] = "0123456789ABCDEF";

// A number with at most `decimals` decimals, without trailing zeros.
void appendNumber(std::string &out, double value, int decimals = 2)
{
    // decimals indexes this table, so it must lie between 0 and 4.
    static const long long scales[] = {1, 10, 100, 1000, 10000};
    const long long scale = scales[decimals];
    // The value is rounded once to a whole count of its last decimal, then printed from that
    // integer, so no locale or exponent form appears. For example, 3.14159 at 2 decimals gives n =
    // 314, whole 3, fraction 14, and prints "3.14". 2.5 gives 250, the trailing zero is dropped,
    // and "2.5" is printed. 7 prints as "7" with no point.
    long long n = std::llround(value * double(scale));
    // The sign is taken from the rounded value, so -0.001 at 2 decimals rounds to 0 and prints
    // "0", not "-0".
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char buf[32];
    int len = 0;
    long long whole = n / scale, frac = n % scale;
    int digits = decimals;
    while (digits > 0 && frac % 10 == 0) {
        frac /= 10;
        --digits;
    }
    // Digits go into buf in reverse order: fraction first, then the point, then the whole part.
    // The last loop turns them the right way round into out.
    for (int i = 0; i < digits; ++i) {
        buf[len++] = char('0' + frac % 10);
        frac /= 10;
    }
    if (digits > 0)
        buf[len++] = '.';
    do {
        buf[len++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (len > 0)
        out += buf[--len];
}

void appendInt(std::string &out, long long value) { appendNumber(out, double(value), 0); }

void appendGlyph(std::string &out, quint32 glyph)
{
    // Writes four upper-case hex digits of the low 16 bits, e.g. glyph 36 gives "0024". This is
    // the 2-byte code form used with Identity-H and in the ToUnicode map.
    const char hex[4] = {kHex[(glyph >> 12) & 15], kHex[(glyph >> 8) & 15], kHex[(glyph >> 4) & 15], kHex[glyph & 15]};
    out.append(hex, 4);
}

// Colour components for rg/RG.
void appendColor(std::string &out, quint32 argb, const char *op)
{
    // Each 0–255 component becomes a value from 0 to 1 with three decimals. The alpha byte is
    // ignored here and handled by setAlpha().
    appendNumber(out, ((argb >> 16) & 0xff) / 255.0, 3);
    out += ' ';
    appendNumber(out, ((argb >> 8) & 0xff) / 255.0, 3);
    out += ' ';
    appendNumber(out, (argb & 0xff) / 255.0, 3);
    out += ' ';
    out += op;
    out += '\n';
}

// A text string for the information dictionary: UTF-16 with its byte order mark, in hex.
std::string textString(const QString &text)
{
    std::string out = "<FEFF";
    // Each UTF-16 code unit is written as four hex digits, so a character outside the BMP goes out
    // as its surrogate pair.
    for (const QChar c : text)
        appendGlyph(out, c.unicode());
    out += '>';
    return out;
}

// One font of the document: the glyphs used, their widths and the characters they stand for.
struct PdfFont
{
    QRawFont em; // at kEmPixels
    std::unique_ptr<TrueTypeFont> file;
    int number = 0; // resource name /F<number>
    int object = 0; // the Type0 font's object, once written
    bool named = false; // set by a page (Tf): written even if no glyph of it was drawn
    std::vector<bool> used;
    std::vector<double> widths;
    std::vector<QString> chars;

    bool embeddable() const { return file->isValid(); }

    // Records a glyph the first time it is drawn, growing the three tables to hold its index.
    // Later calls for the same glyph keep the first width and text.
    void use(quint32 glyph, double width, const QString &text)
    {
        if (glyph >= used.size()) {
            used.resize(glyph + 1, false);
            widths.resize(glyph + 1, 0);
            chars.resize(glyph + 1);
        }
        if (used[glyph])
            return;
        used[glyph] = true;
        widths[glyph] = width;
        chars[glyph] = text;
    }
};

// A report font as it is drawn: its PDF font, size and ascent.
struct FontUse
{
    Font font;
    const GlyphText *em;
    PdfFont *pdf;
    double ascent; // points
};

} // namespace

class PdfWriter::Impl
{
public:
    Impl(QIODevice *device, const QSizeF &pageSize, const PdfInfo &info)
        : m_device(device), m_info(info), m_shapeDevice(1, 1, QImage::Format_ARGB32)
    {
        // An empty size gives A4, 210 × 297 mm, which is about 595.28 × 841.89 points.
        const QSizeF size = pageSize.isEmpty() ? QSizeF(210, 297) : pageSize;
        m_width = size.width() * kPointsPerMm;
        m_height = size.height() * kPointsPerMm;
        // 1200 / 0.0254 + 0.5 truncates to 47244 dots per metre, so QTextLayout measures at
        // kShapeDpi.
        const int dpm = int(kShapeDpi / 0.0254 + 0.5);
        m_shapeDevice.setDotsPerMeterX(dpm);
        m_shapeDevice.setDotsPerMeterY(dpm);
        // Entries 0 to kInfo are reserved so the fixed objects keep their numbers, and newObject()
        // numbers every other object from 5 upward.
        m_offsets.assign(kInfo + 1, 0);
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    void addPage(const Page &page);
    bool finish();
    bool ok() const { return m_ok; }

private:
    struct Image
    {
        QByteArray encoded; // held, so that its data cannot move while compared by address
        int object;         // -1: not a picture
        QSize size;         // pixels
    };

    // ---- output
    void write(const char *data, qint64 size)
    {
        // After the first short write, every later write is skipped and m_pos stops advancing.
        // finish() reports the failure through m_ok.
        if (!m_ok)
            return;
        if (m_device->write(data, size) != size)
            m_ok = false;
        // m_pos is the byte offset of the next write; beginObject() records it for the
        // cross-reference table.
        m_pos += size;
    }
    void write(const std::string &s) { write(s.data(), qint64(s.size())); }
    void write(const char *s) { write(s, qint64(qstrlen(s))); }
    void write(const QByteArray &b) { write(b.constData(), b.size()); }

    int newObject()
    {
        m_offsets.push_back(0);
        return int(m_offsets.size()) - 1;
    }
    void beginObject(int number)
    {
        // The offset is taken before the object's header is written, because the xref entry must
        // point at that header.
        m_offsets[size_t(number)] = m_pos;
        std::string s;
        appendInt(s, number);
        s += " 0 obj\n";
        write(s);
    }
    // A stream object: dict holds the entries besides /Length; data is written as given.
    void writeStream(int number, const std::string &dict, const char *data, qint64 size)
    {
        beginObject(number);
        std::string s = "<<";
        s += dict;
        s += " /Length ";
        appendInt(s, size);
        s += ">>\nstream\n";
        write(s);
        write(data, size);
        write("\nendstream\nendobj\n");
    }
    // Compressed with zlib at its fastest level: the time goes into thousands of pages.
    void writeDeflated(int number, std::string dict, const char *data, qint64 size)
    {
        if (size == 0) {
            writeStream(number, dict, data, 0); // zlib is not asked to pack nothing
            return;
        }
        const QByteArray packed = qCompress(reinterpret_cast<const uchar *>(data), size, 1);
        dict += " /Filter /FlateDecode";
        // qCompress puts the uncompressed length in front of the zlib stream.
        writeStream(number, dict, packed.constData() + 4, packed.size() - 4);
    }
    void writeObject(int number, const std::string &body)
    {
        beginObject(number);
        write(body);
        write("\nendobj\n");
    }

    // ---- page content
    double x(double mm) const { return mm * kPointsPerMm; }
    // PDF's origin is the bottom-left corner while items measure from the top, so y is flipped: 10
    // mm down an A4 page gives 841.89 − 28.35 = 813.54 points.
    double y(double mm) const { return m_height - mm * kPointsPerMm; }
    void setAlpha(int alpha);
    void setFill(quint32 argb);
    void setStroke(quint32 argb);
    void drawImage(const Item &item);
    bool drawText(const Item &item);
    void drawShaped(const Item &item);
    void drawOutlines(const QGlyphRun &run, const QPointF &origin);
    const FontUse &fontUse(const Font &font);
    PdfFont *pdfFont(const QRawFont &raw);
    const Image &image(const QByteArray &encoded);

    // ---- end of the file
    void writeFont(PdfFont &font);

    QIODevice *m_device;
    PdfInfo m_info;
    bool m_ok = true;
    qint64 m_pos = 0;
    std::vector<qint64> m_offsets; // by object number; 0 is the free head of the table
    std::vector<int> m_pages;
    double m_width = 0, m_height = 0; // points

    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    QHash<QByteArray, PdfFont *> m_fontByKey;
    std::vector<FontUse> m_fontUses; // newest hit first
    std::vector<Image> m_images;
    std::vector<int> m_alphas; // alpha values with a graphics state /GA<alpha>

    // State of the page being written.
    std::string m_content;
    // These hold the last colour, alpha, line style, font and size written on the current page, so
    // repeated settings are not written again. addPage() resets them to the PDF defaults.
    quint32 m_fill = 0, m_stroke = 0;
    int m_alpha = 255;
    bool m_lineStyle = false;
    const PdfFont *m_font = nullptr;
    double m_size = 0;

    QImage m_shapeDevice; // only its resolution is used
    QList<quint32> m_indexes;
    QList<QPointF> m_advances;
};

// ---- fonts ------------------------------------------------------------------

const FontUse &PdfWriter::Impl::fontUse(const Font &font)
{
    // Uses the same move-to-front lookup as GlyphText::get(), matching on size, weight, slant and
    // family.
    for (size_t i = 0; i < m_fontUses.size(); ++i) {
        const FontUse &u = m_fontUses[i];
        if (u.font.pointSize == font.pointSize && u.font.bold == font.bold && u.font.italic == font.italic
            && u.font.family == font.family) {
            if (i > 0)
                std::swap(m_fontUses[i], m_fontUses[0]);
            return m_fontUses[0];
        }
    }
    Font emFont = font;
    // The em GlyphText is the font at 1000 points and 72 dpi, i.e. 1000 pixels. Its advances are
    // therefore in thousandths of an em, the unit of the widths array and of TJ offsets.
    emFont.pointSize = kEmPixels;
    const GlyphText &em = GlyphText::get(emFont, 72);
    // The baseline sits where paintPage puts it: the top of the text plus the font's ascent.
    const double ascent = GlyphText::get(font, kShapeDpi).raw().ascent() * 72 / kShapeDpi;
    // An invalid raw font gets no PdfFont, and drawText() then leaves its texts to drawShaped().
    PdfFont *pdf = em.isValid() ? pdfFont(em.raw()) : nullptr;
    m_fontUses.insert(m_fontUses.begin(), FontUse{font, &em, pdf, ascent});
    return m_fontUses[0];
}

// The document's font for a font file, whatever its size.
PdfFont *PdfWriter::Impl::pdfFont(const QRawFont &raw)
{
    // The size is not part of the key, which holds the family, style name, weight, style and the
    // bytes of the head table. Two files that share a name but differ in their head table
    // therefore get separate fonts.
    const QByteArray key = raw.familyName().toUtf8() + '\n' + raw.styleName().toUtf8() + '\n'
                         + QByteArray::number(raw.weight()) + '\n' + QByteArray::number(int(raw.style())) + '\n'
                         + raw.fontTable("head");
    if (PdfFont *found = m_fontByKey.value(key))
        return found;
    auto font = std::make_unique<PdfFont>();
    font->em = raw;
    // The stored raw font is re-sized to 1000 pixels whatever size it was found at, so the
    // advances drawShaped() takes from it are in thousandths of an em.
    font->em.setPixelSize(kEmPixels);
    font->file = std::make_unique<TrueTypeFont>(raw);
    // Resource numbers start at 1 and follow creation order, naming /F1, /F2, … in every page.
    font->number = int(m_fonts.size()) + 1;
    m_fonts.push_back(std::move(font));
    m_fontByKey.insert(key, m_fonts.back().get());
    return m_fonts.back().get();
}

void PdfWriter::Impl::writeFont(PdfFont &font)
{
    // font.used itself is kept for the W and ToUnicode tables below; subset() gets its own vector.
    std::vector<bool> used = font.used;
    const QByteArray subset = font.file->subset(used);

    // The subset's tag: six capitals from the glyphs it holds.
    quint32 hash = 2166136261u + quint32(font.number);
    for (size_t g = 0; g < used.size(); ++g)
        if (used[g])
            hash = (hash ^ quint32(g)) * 16777619u;
    std::string name;
    for (int i = 0; i < 6; ++i) {
        name += char('A' + hash % 26);
        hash /= 26;
    }
    name += '+';
    QByteArray psName = font.file->postScriptName();
    // Without a PostScript name, the family and style are joined with "-" and kept to ASCII
    // letters and digits only.
    if (psName.isEmpty()) {
        for (const QChar c : font.em.familyName() + QLatin1Char('-') + font.em.styleName())
            if (c.isLetterOrNumber() && c.unicode() < 128)
                psName.append(char(c.unicode()));
    }
    name += psName.toStdString();

    const int fileObject = newObject();
    std::string dict = " /Length1 ";
    appendInt(dict, subset.size());
    // Length1 is the subset's uncompressed size; writeDeflated() adds Length and Filter.
    writeDeflated(fileObject, dict, subset.constData(), subset.size());

    const TrueTypeFont &tt = *font.file;
    // Metrics go from font units to thousandths of an em: with 2048 units per em, an ascender of
    // 1854 gives 905.
    const double unit = 1000.0 / tt.unitsPerEm();
    const int descriptor = newObject();
    std::string d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
    // Flag 32 marks the font non-symbolic, 1 marks fixed pitch and 64 marks italic.
    appendInt(d, 32 | (tt.fixedPitch() ? 1 : 0) | (tt.italicAngle() != 0 ? 64 : 0));
    d += " /FontBBox [";
    for (const int v : {tt.xMin(), tt.yMin(), tt.xMax(), tt.yMax()}) {
        appendNumber(d, v * unit, 0);
        d += ' ';
    }
    d += "] /ItalicAngle ";
    appendNumber(d, tt.italicAngle(), 2);
    d += " /Ascent ";
    appendNumber(d, tt.ascender() * unit, 0);
    d += " /Descent ";
    appendNumber(d, tt.descender() * unit, 0);
    d += " /CapHeight ";
    appendNumber(d, tt.capHeight() * unit, 0);
    d += " /StemV 80 /FontFile2 ";
    appendInt(d, fileObject);
    d += " 0 R >>";
    writeObject(descriptor, d);

    // Widths of the glyphs used, as our layout measured them; consecutive glyphs share a list.
    const int cidFont = newObject();
    std::string c = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
                  + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                    " /FontDescriptor ";
    appendInt(c, descriptor);
    c += " 0 R /CIDToGIDMap /Identity /DW 0 /W [";
    // Runs of consecutive used glyphs share one list: glyphs 3, 4, 5 and 10 give "3 [w3 w4 w5 ]"
    // and "10 [w10 ]". Unused glyphs fall back to DW 0.
    for (size_t g = 0; g < font.used.size();) {
        if (!font.used[g]) {
            ++g;
            continue;
        }
        appendInt(c, qint64(g));
        c += " [";
        for (; g < font.used.size() && font.used[g]; ++g) {
            appendNumber(c, font.widths[g], 2);
            c += ' ';
        }
        c += "]\n";
    }
    c += "] >>";
    writeObject(cidFont, c);

    // What each glyph stands for, so that text can be searched and copied.
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<size_t> mapped;
    // Only glyphs with known text are mapped. A glyph drawn for a multi-character cluster maps to
    // all of its characters.
    for (size_t g = 0; g < font.used.size(); ++g)
        if (font.used[g] && !font.chars[g].isEmpty())
            mapped.push_back(g);
    // Entries go in blocks of at most 100, the limit of one beginbfchar section, so 250 mapped
    // glyphs give blocks of 100, 100 and 50.
    for (size_t i = 0; i < mapped.size(); i += 100) {
        const size_t n = std::min<size_t>(100, mapped.size() - i);
        appendInt(cmap, qint64(n));
        cmap += " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            cmap += '<';
            appendGlyph(cmap, quint32(mapped[k]));
            cmap += "> <";
            for (const QChar ch : font.chars[mapped[k]])
                appendGlyph(cmap, ch.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int toUnicode = newObject();
    writeDeflated(toUnicode, std::string(), cmap.data(), qint64(cmap.size()));

    const int type0 = newObject();
    std::string t = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
    appendInt(t, cidFont);
    t += " 0 R] /ToUnicode ";
    appendInt(t, toUnicode);
    t += " 0 R >>";
    writeObject(type0, t);
    // finish() reads this number for the page resources' /F entry.
    font.object = type0;
}

// ---- images ------------------------------------------------------------------

// The image's XObject, written the first time the picture is seen; -1 when the bytes are
// not a picture. Reports print the same logo on every page: it is stored once.
const PdfWriter::Impl::Image &PdfWriter::Impl::image(const QByteArray &encoded)
{
    // The first pass matches the very same bytes by address and size, a cheap hit when every page
    // hands over one shared logo. The second pass compares contents.
    for (const Image &i : m_images)
        if (i.encoded.constData() == encoded.constData() && i.encoded.size() == encoded.size())
            return i;
    for (const Image &i : m_images)
        if (i.encoded == encoded)
            return i;
    // Bytes that do not decode are stored too, with object -1, so the next page does not try to
    // decode them again.
    Image entry{encoded, -1, QSize()};
    const QImage decoded = QImage::fromData(encoded);
    if (!decoded.isNull()) {
        entry.size = decoded.size();
        // Each pixel is converted to one QRgb, then split into an RGB stream and an 8-bit alpha
        // stream.
        const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
        const int w = argb.width(), h = argb.height();
        std::string rgb, alpha;
        rgb.reserve(size_t(w) * size_t(h) * 3);
        alpha.reserve(size_t(w) * size_t(h));
        bool translucent = false;
        for (int row = 0; row < h; ++row) {
            const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(row));
            for (int col = 0; col < w; ++col) {
                const QRgb p = line[col];
                rgb += char(qRed(p));
                rgb += char(qGreen(p));
                rgb += char(qBlue(p));
                alpha += char(qAlpha(p));
                translucent = translucent || qAlpha(p) < 255;
            }
        }
        std::string size = " /Width ";
        appendInt(size, w);
        size += " /Height ";
        appendInt(size, h);
        size += " /BitsPerComponent 8 /Interpolate true";
        int mask = -1;
        // The gray soft mask is written only when some pixel is not fully opaque.
        if (translucent) {
            mask = newObject();
            writeDeflated(mask, " /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, alpha.data(),
                          qint64(alpha.size()));
        }
        // Colours of fully transparent pixels are kept as they are: the mask hides them.
        entry.object = newObject();
        std::string dict = " /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size;
        if (mask > 0) {
            dict += " /SMask ";
            appendInt(dict, mask);
            dict += " 0 R";
        }
        writeDeflated(entry.object, dict, rgb.data(), qint64(rgb.size()));
    }
    m_images.push_back(entry);
    return m_images.back();
}

void PdfWriter::Impl::drawImage(const Item &item)
{
    const Image &picture = image(item.image);
    if (picture.object < 0)
        return;
    const int object = picture.object;
    // Scaled to fit the item's rectangle, keeping its proportions, at its top-left corner.
    const QSizeF size = QSizeF(picture.size).scaled(item.rect.size(), Qt::KeepAspectRatio);
    // Alpha is forced opaque so that a translucent fill earlier on the page does not fade the
    // picture; the picture's own transparency comes from its mask.
    setAlpha(255);
    m_content += "q ";
    appendNumber(m_content, size.width() * kPointsPerMm, 3);
    m_content += " 0 0 ";
    appendNumber(m_content, size.height() * kPointsPerMm, 3);
    m_content += ' ';
    appendNumber(m_content, x(item.rect.left()), 3);
    m_content += ' ';
    // The cm matrix maps the unit square onto the picture from its bottom-left corner, which is
    // the top plus the drawn height, then flipped.
    appendNumber(m_content, y(item.rect.top() + size.height()), 3);
    m_content += " cm /Im";
    // Each XObject is named /Im followed by its object number, matching the names finish() lists
    // in the resources.
    appendInt(m_content, object);
    m_content += " Do Q\n";
}

// ---- graphics state -------------------------------------------------------------

void PdfWriter::Impl::setAlpha(int alpha)
{
    if (alpha == m_alpha)
        return;
    // Each alpha used anywhere is remembered so that finish() can define /GA<alpha> once in the
    // shared resources.
    if (std::find(m_alphas.begin(), m_alphas.end(), alpha) == m_alphas.end())
        m_alphas.push_back(alpha);
    m_content += "/GA";
    appendInt(m_content, alpha);
    m_content += " gs\n";
    m_alpha = alpha;
}

void PdfWriter::Impl::setFill(quint32 argb)
{
    setAlpha(int(argb >> 24));
    // Colours are compared on RGB only, and alpha goes through setAlpha(). Its graphics state sets
    // both ca and CA, so a stroke's alpha also changes the fill's.
    if ((argb & 0xffffff) == m_fill)
        return;
    m_fill = argb & 0xffffff;
    appendColor(m_content, argb, "rg");
}

void PdfWriter::Impl::setStroke(quint32 argb)
{
    setAlpha(int(argb >> 24));
    if ((argb & 0xffffff) == m_stroke)
        return;
    m_stroke = argb & 0xffffff;
    appendColor(m_content, argb, "RG");
}

// ---- texts ------------------------------------------------------------------------

// A text the font can draw glyph for glyph, inside the page's text object. False when the
// font lacks a character (the text is then shaped).
bool PdfWriter::Impl::drawText(const Item &item)
{
    const FontUse &use = fontUse(item.font);
    // Fails before anything is appended, so a text that returns false leaves the content untouched
    // and can be shaped later.
    if (!use.pdf || !use.pdf->embeddable() || !use.em->glyphs(item.text, &m_indexes, &m_advances))
        return false;
    PdfFont &font = *use.pdf;
    const double size = item.font.pointSize;
    double width = 0;
    for (const QPointF &a : m_advances)
        width += a.x();
    // The advances are in thousandths of an em, e.g. a sum of 5000 at 10 pt gives 50 points.
    width *= size / kEmPixels;
    double left = x(item.rect.left());
    if (item.align == Align::Right)
        left = x(item.rect.right()) - width;
    else if (item.align == Align::Center)
        left = x(item.rect.center().x()) - width / 2;
    const double baseline = y(item.rect.top()) - use.ascent;

    setFill(item.color);
    // Tf is written only when the font or size changes. Tm below sets an absolute position for
    // every text, so no relative moves are needed.
    if (m_font != &font || m_size != size) {
        font.named = true;
        m_content += "/F";
        appendInt(m_content, font.number);
        m_content += ' ';
        appendNumber(m_content, size, 2);
        m_content += " Tf\n";
        m_font = &font;
        m_size = size;
    }
    m_content += "1 0 0 1 ";
    appendNumber(m_content, left, 2);
    m_content += ' ';
    appendNumber(m_content, baseline, 2);
    m_content += " Tm";

    // Glyph ids as 2-byte codes; a blank the font has no glyph for moves the pen instead.
    bool gaps = false;
    // Index 0 comes back only for blanks, since glyphs() fails on any other missing glyph.
    for (int i = 0; i < m_indexes.size(); ++i)
        gaps = gaps || m_indexes.at(i) == 0;
    m_content += gaps ? "[<" : "<";
    for (int i = 0; i < m_indexes.size(); ++i) {
        const quint32 g = m_indexes.at(i);
        if (g == 0) {
            m_content += '>';
            // TJ subtracts the number, in thousandths of an em, from the pen position, so the
            // negated advance moves right by the blank's width, e.g. an advance of 278 gives
            // >-278<.
            appendNumber(m_content, -m_advances.at(i).x(), 2);
            m_content += '<';
            continue;
        }
        if (g >= font.used.size() || !font.used[g])
            font.use(g, m_advances.at(i).x(), item.text.at(i));
        appendGlyph(m_content, g);
    }
    m_content += gaps ? ">]TJ\n" : ">Tj\n";
    return true;
}

// A text with characters the report font lacks: shaped by Qt (which picks fonts that have
// them) and written glyph by glyph at the positions the shaping gives.
void PdfWriter::Impl::drawShaped(const Item &item)
{
    // Laid out on the 1200 dpi image, so positions come in dots at kShapeDpi, as one unwrapped
    // line of practically unlimited width.
    QTextLayout layout(item.text, toQFont(item.font), &m_shapeDevice);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A text that yields no line draws nothing.
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(1e7);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    const double scale = 72 / kShapeDpi; // dots to points
    const double width = line.naturalTextWidth() * scale;
    double left = x(item.rect.left());
    if (item.align == Align::Right)
        left = x(item.rect.right()) - width;
    else if (item.align == Align::Center)
        left = x(item.rect.center().x()) - width / 2;
    const double top = y(item.rect.top());

    // The characters behind each glyph: consecutive characters drawn by the same glyphs form
    // one cluster (a ligature stands for all its letters).
    QHash<QPair<PdfFont *, quint32>, QString> chars;
    {
        QString cluster;
        QList<QPair<PdfFont *, quint32>> clusterGlyphs;
        auto flush = [&] {
            for (const auto &g : clusterGlyphs)
                if (!chars.contains(g))
                    chars.insert(g, cluster);
            cluster.clear();
            clusterGlyphs.clear();
        };
        for (int i = 0; i < item.text.size();) {
            // A surrogate pair counts as one character, and a lone high surrogate at the end
            // counts as one unit.
            const int length = item.text.at(i).isHighSurrogate() && i + 1 < item.text.size() ? 2 : 1;
            QList<QPair<PdfFont *, quint32>> glyphs;
            for (const QGlyphRun &run : layout.glyphRuns(i, length)) {
                PdfFont *font = pdfFont(run.rawFont());
                for (const quint32 g : run.glyphIndexes())
                    glyphs << qMakePair(font, g);
            }
            // A character whose glyph list equals the previous one's joins that cluster; "f" and
            // "i" drawn by one ligature glyph give the cluster "fi". flush() gives each glyph the
            // text of the first cluster it appears in.
            if (glyphs != clusterGlyphs)
                flush();
            cluster += item.text.mid(i, length);
            clusterGlyphs = glyphs;
            i += length;
        }
        flush();
    }

    // Each run may use a different fallback font. Its glyphs get their own BT/ET, since this code
    // runs after the page's text object has ended.
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        PdfFont *font = pdfFont(raw);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        setFill(item.color);
        if (!font->embeddable()) {
            drawOutlines(run, QPointF(left, top));
            continue;
        }
        // The widths for the W array come from the font at 1000 pixels, not from the shaped
        // positions.
        const QList<QPointF> advances = font->em.advancesForGlyphIndexes(glyphs);
        // The pixel size at 1200 dpi converts back to points: 166.67 pixels × 72 / 1200 = 10 pt.
        const double size = raw.pixelSize() * scale;
        font->named = true;
        m_content += "BT\n/F";
        appendInt(m_content, font->number);
        m_content += ' ';
        appendNumber(m_content, size, 2);
        m_content += " Tf\n";
        for (int i = 0; i < glyphs.size(); ++i) {
            const quint32 g = glyphs.at(i);
            font->use(g, advances.value(i).x(), chars.value(qMakePair(font, g)));
            // Every glyph gets its own Tm at its shaped position, with y flipped as in y().
            m_content += "1 0 0 1 ";
            appendNumber(m_content, left + positions.at(i).x() * scale, 2);
            m_content += ' ';
            appendNumber(m_content, top - positions.at(i).y() * scale, 2);
            m_content += " Tm<";
            appendGlyph(m_content, g);
            m_content += ">Tj\n";
        }
        m_content += "ET\n";
    }
}

// Glyphs of a font that cannot be embedded (no TrueType outlines), drawn as filled shapes.
void PdfWriter::Impl::drawOutlines(const QGlyphRun &run, const QPointF &origin)
{
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const double scale = 72 / kShapeDpi;
    auto point = [&](const QPointF &p) {
        appendNumber(m_content, origin.x() + p.x() * scale, 2);
        m_content += ' ';
        appendNumber(m_content, origin.y() - p.y() * scale, 2);
        m_content += ' ';
    };
    for (int i = 0; i < glyphs.size(); ++i) {
        // Outlines come in dots from the glyph origin. Each is moved to the glyph's shaped
        // position, then every point is scaled to points and flipped about origin.
        const QPainterPath path = raw.pathForGlyph(glyphs.at(i)).translated(positions.at(i));
        if (path.isEmpty())
            continue;
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element el = path.elementAt(e);
            if (el.isMoveTo()) {
                point(el);
                m_content += "m\n";
            } else if (el.isLineTo()) {
                point(el);
                m_content += "l\n";
            } else if (el.isCurveTo() && e + 2 < path.elementCount()) {
                point(el);
                point(path.elementAt(e + 1));
                point(path.elementAt(e + 2));
                m_content += "c\n";
                e += 2;
            }
        }
        // Each glyph's subpaths are filled together with the non-zero rule.
        m_content += "f\n";
    }
}

// ---- pages --------------------------------------------------------------------------

void PdfWriter::Impl::addPage(const Page &page)
{
    // Each page has its own content stream, which starts from PDF's defaults: black fill and
    // stroke, opaque, and no font.
    m_content.clear();
    m_fill = m_stroke = 0; // black
    m_alpha = 255;
    m_lineStyle = false;
    m_font = nullptr;
    m_size = 0;

    // Boxes, lines and pictures first, in their order; the texts over them.
    for (const Item &item : page.items) {
        switch (item.kind) {
        case Element::Kind::Box:
            setFill(item.color);
            appendNumber(m_content, x(item.rect.left()), 2);
            m_content += ' ';
            // re takes the bottom-left corner, hence the rectangle's bottom edge.
            appendNumber(m_content, y(item.rect.bottom()), 2);
            m_content += ' ';
            appendNumber(m_content, item.rect.width() * kPointsPerMm, 2);
            m_content += ' ';
            appendNumber(m_content, item.rect.height() * kPointsPerMm, 2);
            m_content += " re f\n";
            break;
        case Element::Kind::Line:
            if (!m_lineStyle) {
                // A 0.25 mm pen with square ends, as the painter draws lines.
                appendNumber(m_content, 0.25 * kPointsPerMm, 3);
                m_content += " w 2 J\n";
                m_lineStyle = true;
            }
            setStroke(item.color);
            appendNumber(m_content, x(item.rect.left()), 2);
            m_content += ' ';
            // Lines are horizontal, drawn at the rectangle's top from its left edge to its right
            // edge.
            appendNumber(m_content, y(item.rect.top()), 2);
            m_content += " m ";
            appendNumber(m_content, x(item.rect.right()), 2);
            m_content += ' ';
            appendNumber(m_content, y(item.rect.top()), 2);
            m_content += " l S\n";
            break;
        case Element::Kind::Image:
            drawImage(item);
            break;
        case Element::Kind::Text:
            break;
        }
    }
    // All plain texts go into one text object. Those drawText() refuses are collected and shaped
    // after ET, because drawShaped() opens its own text objects and may draw outline paths.
    QList<const Item *> shaped;
    bool inText = false;
    for (const Item &item : page.items) {
        // Empty texts produce nothing, and a page with no texts gets no BT/ET.
        if (item.kind != Element::Kind::Text || item.text.isEmpty())
            continue;
        if (!inText) {
            m_content += "BT\n";
            inText = true;
        }
        if (!drawText(item))
            shaped << &item;
    }
    if (inText)
        m_content += "ET\n";
    for (const Item *item : shaped)
        drawShaped(*item);

    const int content = newObject();
    writeDeflated(content, std::string(), m_content.data(), qint64(m_content.size()));
    const int pageObject = newObject();
    // Every page shares the one resource dictionary, object 3, that finish() writes.
    std::string p = "<< /Type /Page /Parent 2 0 R /Resources 3 0 R /MediaBox [0 0 ";
    appendNumber(p, m_width, 2);
    p += ' ';
    appendNumber(p, m_height, 2);
    p += "] /Contents ";
    appendInt(p, content);
    p += " 0 R >>";
    writeObject(pageObject, p);
    m_pages.push_back(pageObject);
}

bool PdfWriter::Impl::finish()
{
    if (m_pages.empty())
        addPage(Page()); // a document without pages still opens: one blank page

    std::string fonts;
    // Fonts are written only now that every page has recorded its glyphs. A font never named by
    // Tf, or one that cannot be embedded, is left out.
    for (const auto &font : m_fonts) {
        if (!font->embeddable() || !font->named)
            continue;
        writeFont(*font);
        fonts += " /F";
        appendInt(fonts, font->number);
        fonts += ' ';
        appendInt(fonts, font->object);
        fonts += " 0 R";
    }

    std::string r = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!fonts.empty())
        r += " /Font <<" + fonts + " >>";
    std::string images;
    for (const Image &i : m_images) {
        if (i.object < 0)
            continue;
        images += " /Im";
        appendInt(images, i.object);
        images += ' ';
        appendInt(images, i.object);
        images += " 0 R";
    }
    if (!images.empty())
        r += " /XObject <<" + images + " >>";
    if (!m_alphas.empty()) {
        r += " /ExtGState <<";
        for (const int a : m_alphas) {
            r += " /GA";
            appendInt(r, a);
            r += " << /Type /ExtGState /ca ";
            appendNumber(r, a / 255.0, 3);
            r += " /CA ";
            appendNumber(r, a / 255.0, 3);
            r += " >>";
        }
        r += " >>";
    }
    r += " >>";
    writeObject(kResources, r);

    std::string kids = "<< /Type /Pages /Kids [";
    for (size_t i = 0; i < m_pages.size(); ++i) {
        appendInt(kids, m_pages[i]);
        // Page references are written ten to a line.
        kids += (i + 1) % 10 ? " 0 R " : " 0 R\n";
    }
    kids += "] /Count ";
    appendInt(kids, qint64(m_pages.size()));
    kids += " >>";
    writeObject(kPageTree, kids);
    writeObject(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");

    std::string info = "<< /Creator " + textString(QStringLiteral("sigap-ro"))
                     + " /Producer " + textString(QStringLiteral("sigap-ro"));
    if (!m_info.title.isEmpty())
        info += " /Title " + textString(m_info.title);
    if (!m_info.author.isEmpty())
        info += " /Author " + textString(m_info.author);
    // The creation date is UTC, marked with Z.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    info += " /CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z) >>";
    writeObject(kInfo, info);

    // The table starts here, and startxref at the end points back to this offset.
    const qint64 xref = m_pos;
    std::string x = "xref\n0 ";
    appendInt(x, qint64(m_offsets.size()));
    x += "\n0000000000 65535 f \n";
    char entry[24];
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        // Every entry is exactly 20 bytes: a ten-digit offset, a five-digit generation, n, and a
        // blank plus newline.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(m_offsets[i]));
        x += entry;
    }
    x += "trailer\n<< /Size ";
    appendInt(x, qint64(m_offsets.size()));
    x += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    appendInt(x, xref);
    x += "\n%%EOF\n";
    write(x);
    // Returns false when any write fell short.
    return m_ok;
}

// The public class forwards every call to Impl, which holds all the state.
PdfWriter::PdfWriter(QIODevice *device, const QSizeF &pageSize, const PdfInfo &info)
    : d(std::make_unique<Impl>(device, pageSize, info))
{
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::addPage(const Page &page) { d->addPage(page); }

bool PdfWriter::ok() const { return d->ok(); }

bool PdfWriter::finish() { return d->finish(); }

} // namespace sigap::report
