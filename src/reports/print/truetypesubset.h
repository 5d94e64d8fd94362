// TrueType font files cut down to the glyphs a document uses, for embedding in PDF files.
#pragma once

#include <QByteArray>
#include <QRawFont>

#include <vector>

namespace sigap::report {

class TrueTypeFont
{
public:
    // Reads the tables of the font's file. A font without TrueType outlines (or with tables
    // that do not hold together) is not valid.
    explicit TrueTypeFont(const QRawFont &raw);

    bool isValid() const { return m_valid; }
    int glyphCount() const { return m_glyphCount; }
    int unitsPerEm() const { return m_unitsPerEm; }
    // Metrics for the font descriptor, in font units.
    int xMin() const { return m_xMin; }
    int yMin() const { return m_yMin; }
    int xMax() const { return m_xMax; }
    int yMax() const { return m_yMax; }
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; }
    int capHeight() const { return m_capHeight; }
    double italicAngle() const { return m_italicAngle; }
    bool fixedPitch() const { return m_fixedPitch; }
    // The font's PostScript name (letters, digits and '-' only); empty when it has none.
    QByteArray postScriptName() const { return m_postScriptName; }

    // A font file with the same glyph numbering that holds only the outlines of the glyphs
    // marked in used (and of glyph 0 and the parts of composite glyphs); every other glyph
    // is empty. Marks the parts of composite glyphs in used as well.
    QByteArray subset(std::vector<bool> &used) const;

private:
    quint32 glyphOffset(int glyph) const;

    bool m_valid = false;
    int m_glyphCount = 0;
    int m_unitsPerEm = 1000;
    int m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    int m_ascender = 0, m_descender = 0, m_capHeight = 0;
    double m_italicAngle = 0;
    bool m_fixedPitch = false;
    bool m_longLoca = false;
    QByteArray m_postScriptName;
    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_loca, m_glyf, m_cvt, m_fpgm, m_prep;
};

} // namespace sigap::report
