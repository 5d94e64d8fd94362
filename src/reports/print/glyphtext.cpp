/*
 * Gives report texts their glyph indexes and advances straight from a QRawFont, with no text
 * shaping. get() keeps one GlyphText per font and resolution in a per-thread cache. glyphs() takes
 * Latin-1 characters from a 256-entry table built on first use. A text holding any other character
 * goes through the font's own lookup, and a missing glyph makes glyphs() return false so the
 * caller can shape the text instead.
 */
#include "reports/print/glyphtext.h"

#include <QFont>

#include <memory>
#include <vector>

namespace sigap::report {

QFont toQFont(const Font &font)
{
    // Hinting is switched off, so outlines and advances are not snapped to the device's pixel
    // grid.
    QFont f(font.family);
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

const GlyphText &GlyphText::get(const Font &font, double dpi)
{
    struct Entry
    {
        Font font;
        double dpi;
        std::unique_ptr<GlyphText> glyphs;
    };
    // The cache is a move-to-front list: a hit is swapped to index 0, so the fonts asked for most
    // often are found after one or two comparisons.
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
    // The raw font's pixel size becomes point size × dpi / 72, e.g. 10 pt at 1200 dpi gives about
    // 166.7 pixels.
    qfont.setPixelSize(1000); // resolved once, then sized for the resolution
    QRawFont raw = QRawFont::fromFont(qfont);
    raw.setPixelSize(font.pointSize * dpi / 72.0);
    // Each GlyphText is held by a unique_ptr, so the returned reference stays valid when the
    // vector reallocates or its entries are swapped.
    cache.insert(cache.begin(), Entry{font, dpi, std::unique_ptr<GlyphText>(new GlyphText(raw))});
    return *cache[0].glyphs;
}

bool GlyphText::glyphs(const QString &text, QList<quint32> *indexes, QList<QPointF> *advances) const
{
    if (!m_raw.isValid())
        return false;
    const qsizetype n = text.size();
    indexes->resize(n);
    advances->resize(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        // A single character at or above 256 sends the whole text to glyphsFromFont(), which
        // refills both lists from the start.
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

const GlyphText::Latin1Glyph &GlyphText::latin1(char16_t c) const
{
    // The first call fills all 256 entries at once from a single lookup of the whole Latin-1
    // range.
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
    // c is always below 256 here, because glyphs() calls this only for such characters.
    return m_latin1[c];
}

bool GlyphText::glyphsFromFont(const QString &text, QList<quint32> *indexes, QList<QPointF> *advances) const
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

} // namespace sigap::report
