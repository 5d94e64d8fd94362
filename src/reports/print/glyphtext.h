// A font's glyphs and advances straight from the font file, shared by the painter and the
// PDF writer so that both put every glyph at the same place.
#pragma once

#include "reports/print/reportrender.h"

#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

namespace sigap::report {

// For texts of the scripts the reports print (Latin): measuring and drawing them this way
// skips text shaping, which is most of the cost of a long report. A text with a character
// the font lacks goes the shaping way instead.
class GlyphText
{
public:
    // The font at a resolution (dots per inch); cached per thread. A report asks for a few
    // fonts thousands of times, so the lookup compares the font's fields, newest hit first.
    // The object stays where it is for the life of the thread.
    static const GlyphText &get(const Font &font, double dpi);

    bool isValid() const { return m_raw.isValid(); }
    const QRawFont &raw() const { return m_raw; }

    // Glyph indexes and advances (dots) of a text; false when a character has no glyph.
    // Blanks the font has no glyph for come with index 0 and their advance.
    // Latin-1 characters come from a table filled on first use; others from the font.
    bool glyphs(const QString &text, QList<quint32> *indexes, QList<QPointF> *advances) const;

private:
    struct Latin1Glyph
    {
        quint32 index = 0;
        double advance = 0;
    };

    explicit GlyphText(QRawFont raw) : m_raw(std::move(raw)) {}
    const Latin1Glyph &latin1(char16_t c) const;
    bool glyphsFromFont(const QString &text, QList<quint32> *indexes, QList<QPointF> *advances) const;

    QRawFont m_raw;
    mutable Latin1Glyph m_latin1[256];
    mutable bool m_latin1Ready = false;
};

} // namespace sigap::report
