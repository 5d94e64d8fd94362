/*
 * Reads the TrueType tables of a QRawFont, checks that they hold together, and builds a smaller
 * font file that keeps the original glyph numbering. The constructor reads and validates the
 * tables and fills the metrics. subset() may be called only after that, and on a valid font. It
 * closes the set of used glyphs over the parts of composite glyphs, rebuilds glyf and loca with
 * 32-bit offsets, and writes a sorted table directory whose checksums it computes itself.
 */
#include "reports/print/truetypesubset.h"

#include <QtEndian>

#include <algorithm>

namespace sigap::report {

namespace {

// Big-endian integers of a font table; 0 outside it. Read byte by byte: the compiler cannot
// see that the bounds test keeps a block copy inside the table.
quint32 bigEndian(const QByteArray &t, int at, int bytes)
{
    // An out-of-range read gives 0, so a short or missing table reads as zeros instead of failing.
    // For example, an empty OS/2 table makes its version read as 0.
    if (at < 0 || at + bytes > t.size())
        return 0;
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(t.at(at + i));
    return v;
}
quint16 u16(const QByteArray &t, int at) { return quint16(bigEndian(t, at, 2)); }
qint16 s16(const QByteArray &t, int at) { return qint16(u16(t, at)); }
quint32 u32(const QByteArray &t, int at) { return bigEndian(t, at, 4); }

void put16(QByteArray &t, int at, quint16 v) { qToBigEndian<quint16>(v, t.data() + at); }
void put32(QByteArray &t, int at, quint32 v) { qToBigEndian<quint32>(v, t.data() + at); }
void append16(QByteArray &t, quint16 v)
{
    const char b[2] = {char(v >> 8), char(v)};
    t.append(b, 2);
}
void append32(QByteArray &t, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    t.append(b, 4);
}

// Sum of the table as big-endian 32-bit words, the last one padded with zeros.
quint32 checksum(const QByteArray &t)
{
    quint32 sum = 0;
    // For a 6-byte table, whole is 4: one full word is summed, and the last two bytes are summed
    // as a word padded with two zero bytes.
    const int whole = int(t.size()) & ~3;
    for (int i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(t.constData() + i);
    if (whole < t.size()) {
        char last[4] = {0, 0, 0, 0};
        std::copy(t.constData() + whole, t.constData() + t.size(), last);
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

// The PostScript name (name id 6) from the name table, in Windows or Macintosh encoding.
QByteArray postScriptNameOf(const QByteArray &name)
{
    // The record count is at byte 2 and the string storage offset at byte 4. The 12-byte records
    // start at byte 6.
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    QByteArray found;
    for (int i = 0; i < count; ++i) {
        const int rec = 6 + 12 * i;
        const int platform = u16(name, rec), nameId = u16(name, rec + 6);
        const int length = u16(name, rec + 8), offset = u16(name, rec + 10);
        if (nameId != 6 || strings + offset + length > name.size())
            continue;
        QByteArray text;
        if (platform == 3 || platform == 0) {
            // These are two-byte units; only the low seven bits of each one are kept as a
            // character.
            for (int k = 0; k + 1 < length; k += 2)
                text.append(char(u16(name, strings + offset + k) & 0x7f));
        } else if (platform == 1) {
            text = name.mid(strings + offset, length);
        } else {
            continue;
        }
        found = text;
        // A platform 3 name is taken at once. Otherwise the last matching platform 0 or 1 name
        // wins.
        if (platform == 3)
            break;
    }
    QByteArray clean;
    for (const char c : found)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            clean.append(c);
    return clean;
}

} // namespace

TrueTypeFont::TrueTypeFont(const QRawFont &raw)
{
    if (!raw.isValid())
        return;
    m_head = raw.fontTable("head");
    m_hhea = raw.fontTable("hhea");
    m_maxp = raw.fontTable("maxp");
    m_hmtx = raw.fontTable("hmtx");
    m_loca = raw.fontTable("loca");
    m_glyf = raw.fontTable("glyf");
    m_cvt = raw.fontTable("cvt ");
    m_fpgm = raw.fontTable("fpgm");
    m_prep = raw.fontTable("prep");
    // Each of these minimum sizes covers the highest offset read from that table below.
    if (m_head.size() < 54 || m_hhea.size() < 36 || m_maxp.size() < 6 || m_hmtx.isEmpty() || m_loca.isEmpty()
        || m_glyf.isEmpty())
        return;
    m_glyphCount = u16(m_maxp, 4);
    m_unitsPerEm = u16(m_head, 18);
    // A value of 1 selects 32-bit loca entries. Any other value is read as 16-bit entries.
    m_longLoca = s16(m_head, 50) == 1;
    if (m_glyphCount == 0 || m_unitsPerEm == 0)
        return;
    // loca needs one more entry than there are glyphs. For example, 100 glyphs with short entries
    // need 202 bytes.
    if (m_loca.size() < (m_glyphCount + 1) * (m_longLoca ? 4 : 2))
        return;
    // Offsets must ascend and stay inside glyf, so that subset() can copy each glyph's bytes
    // without further checks.
    for (int g = 0; g < m_glyphCount; ++g)
        if (glyphOffset(g) > glyphOffset(g + 1) || glyphOffset(g + 1) > quint32(m_glyf.size()))
            return;
    m_xMin = s16(m_head, 36);
    m_yMin = s16(m_head, 38);
    m_xMax = s16(m_head, 40);
    m_yMax = s16(m_head, 42);
    m_ascender = s16(m_hhea, 4);
    m_descender = s16(m_hhea, 6);
    const QByteArray os2 = raw.fontTable("OS/2");
    // An OS/2 table older than version 2, or shorter than 90 bytes, has no cap height here, so the
    // ascender is used instead.
    m_capHeight = u16(os2, 0) >= 2 && os2.size() >= 90 ? s16(os2, 88) : m_ascender;
    const QByteArray post = raw.fontTable("post");
    if (post.size() >= 16) {
        // A 16.16 fixed-point value; for example, 0xFFF40000 gives -12.0.
        m_italicAngle = qint32(u32(post, 4)) / 65536.0;
        m_fixedPitch = u32(post, 12) != 0;
    }
    m_postScriptName = postScriptNameOf(raw.fontTable("name"));
    m_valid = true;
}

quint32 TrueTypeFont::glyphOffset(int glyph) const
{
    // Short entries store half the offset: a stored 100 means byte 200.
    return m_longLoca ? u32(m_loca, 4 * glyph) : quint32(u16(m_loca, 2 * glyph)) * 2;
}

QByteArray TrueTypeFont::subset(std::vector<bool> &used) const
{
    if (!m_valid)
        return QByteArray();
    // A shorter vector grows to glyphCount with the new entries false. A longer one keeps its
    // extra entries.
    used.resize(std::max<size_t>(used.size(), size_t(m_glyphCount)), false);
    used[0] = true; // .notdef stays drawable

    // Composite glyphs are drawn from other glyphs: keep those too, at any depth.
    std::vector<int> pending;
    for (int g = 0; g < m_glyphCount; ++g)
        if (used[g])
            pending.push_back(g);
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        const int start = int(glyphOffset(g)), end = int(glyphOffset(g + 1));
        // A glyph shorter than its 10-byte header, or with a non-negative contour count, has no
        // components to follow.
        if (end - start < 10 || s16(m_glyf, start) >= 0)
            continue;
        int at = start + 10;
        for (;;) {
            if (at + 4 > end)
                break;
            const quint16 flags = u16(m_glyf, at);
            const int part = u16(m_glyf, at + 2);
            // Only unmarked parts are pushed, so each glyph is expanded at most once and nested
            // composites terminate. Part numbers at or beyond glyphCount are ignored.
            if (part < m_glyphCount && !used[part]) {
                used[part] = true;
                pending.push_back(part);
            }
            at += 4 + ((flags & 0x0001) ? 4 : 2); // arguments as words or bytes
            if (flags & 0x0008)
                at += 2; // one scale
            else if (flags & 0x0040)
                at += 4; // x and y scales
            else if (flags & 0x0080)
                at += 8; // a 2 by 2 matrix
            if (!(flags & 0x0020))
                break; // no more components
        }
    }

    QByteArray glyf, loca;
    loca.reserve((m_glyphCount + 1) * 4);
    for (int g = 0; g < m_glyphCount; ++g) {
        // Every glyph gets an entry. An unused glyph has the same offset as the next one, so its
        // length is zero.
        append32(loca, quint32(glyf.size()));
        if (!used[g])
            continue;
        const quint32 start = glyphOffset(g), end = glyphOffset(g + 1);
        glyf.append(m_glyf.constData() + start, end - start);
        // Each copied glyph is padded to a 4-byte boundary, which keeps every loca offset a
        // multiple of 4.
        while (glyf.size() % 4)
            glyf.append('\0');
    }
    append32(loca, quint32(glyf.size()));
    if (glyf.isEmpty())
        glyf.append(4, '\0'); // some readers refuse an empty table

    QByteArray head = m_head;
    // The field is zeroed before any checksum is taken, so it counts as zero both in the head
    // table's checksum and in the file sum below.
    put32(head, 8, 0);  // checkSumAdjustment, set below
    put16(head, 50, 1); // long offsets in loca

    struct Table
    {
        const char *tag;
        QByteArray data;
    };
    std::vector<Table> tables = {{"cvt ", m_cvt}, {"fpgm", m_fpgm}, {"glyf", glyf}, {"head", head},
                                 {"hhea", m_hhea}, {"hmtx", m_hmtx}, {"loca", loca}, {"maxp", m_maxp},
                                 {"prep", m_prep}};
    // Absent tables (cvt, fpgm and prep are optional) are left out of the directory.
    tables.erase(std::remove_if(tables.begin(), tables.end(), [](const Table &t) { return t.data.isEmpty(); }),
                 tables.end());
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return qstrcmp(a.tag, b.tag) < 0; });

    const int count = int(tables.size());
    // power is the largest power of two not above count. With 9 tables, power is 8 and log2 is 3,
    // giving a search range of 128 and a range shift of 144 - 128 = 16.
    int power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, quint16(count));
    append16(out, quint16(power * 16));
    append16(out, quint16(log2));
    append16(out, quint16(count * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte directory entry per table.
    quint32 offset = quint32(12 + 16 * count);
    int headOffset = -1;
    for (const Table &t : tables) {
        out.append(t.tag, 4);
        append32(out, checksum(t.data));
        append32(out, offset);
        append32(out, quint32(t.data.size()));
        if (qstrcmp(t.tag, "head") == 0)
            headOffset = int(offset);
        offset += quint32((t.data.size() + 3) & ~3);
    }
    for (const Table &t : tables) {
        out.append(t.data);
        while (out.size() % 4)
            out.append('\0');
    }
    if (headOffset >= 0)
        put32(out, headOffset + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

} // namespace sigap::report
