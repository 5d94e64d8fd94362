// Windows-1252 <-> Unicode. Bytes 0x80..0x9F carry the code page's typographic characters;
// the five bytes the code page leaves undefined map to the C1 control of the same value, so
// that every byte survives a decode/encode round trip.
#include "base/win1252.h"

#include <array>

namespace sigap {

namespace {

const char16_t highControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

std::array<char16_t, 256> makeDecodeTable()
{
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = (b >= 0x80 && b < 0xA0) ? highControls[b - 0x80] : char16_t(b);
    return table;
}

const std::array<char16_t, 256> decodeTable = makeDecodeTable();

// The byte of a character, or -1 when the code page has none.
int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (highControls[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString decode1252(const char *data, int size)
{
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    const auto *in = reinterpret_cast<const unsigned char *>(data);
    for (int i = 0; i < size; ++i)
        out[i] = QChar(decodeTable[in[i]]);
    return text;
}

QByteArray encode1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    for (; p < end; ++p) {
        const int b = byteOf(p->unicode());
        if (b >= 0) {
            bytes.append(char(b));
        } else {
            // A character outside the code page (a surrogate pair counts as one) becomes "?".
            if (p->isHighSurrogate() && p + 1 < end && (p + 1)->isLowSurrogate())
                ++p;
            bytes.append('?');
        }
    }
    return bytes;
}

bool representable1252(const QString &text)
{
    for (const QChar c : text)
        if (byteOf(c.unicode()) < 0)
            return false;
    return true;
}

} // namespace sigap
