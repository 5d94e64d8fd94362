// The demo municipality's coat of arms: a small shield drawn pixel by pixel and encoded as
// PNG without any image library (the demo builds on QtCore only).
#include "demo/logo.h"

#include <QtEndian>

namespace sigap::demo {

namespace {

quint32 crc32(const QByteArray &data)
{
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    quint32 c = 0xFFFFFFFFu;
    for (char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    png.append(body);
    char crc[4];
    qToBigEndian<quint32>(crc32(body), crc);
    png.append(crc, 4);
}

struct Rgb
{
    quint8 r, g, b;
};

// The colour of pixel (x, y) of a size x size shield: a blue field with a white band and a
// yellow sun, a dark border, white outside.
Rgb shieldPixel(int x, int y, int size)
{
    const Rgb outside{255, 255, 255}, border{20, 60, 90}, field{0, 110, 150}, band{255, 255, 255},
        sun{240, 190, 30};
    const int margin = size / 12;
    const int left = margin, right = size - 1 - margin, top = margin;
    const int straightBottom = size * 11 / 20; // the sides run straight down to here
    const int tip = size - 1 - margin;
    const int cx = size / 2;
    auto inside = [&](int px, int py, int inset) {
        if (py < top + inset || px < left + inset || px > right - inset)
            return false;
        if (py <= straightBottom)
            return true;
        // below, the sides close towards the tip along a parabola
        const int depth = tip - inset - straightBottom;
        if (depth <= 0 || py > tip - inset)
            return false;
        const qint64 half = (right - left) / 2 - inset;
        const qint64 dy = py - straightBottom;
        const qint64 allowed = half * half * (depth - dy) / depth; // squared half-width at this row
        const qint64 dx = px - cx;
        return dx * dx <= allowed;
    };
    if (!inside(x, y, 0))
        return outside;
    const int thickness = qMax(2, size / 24);
    if (!inside(x, y, thickness))
        return border;
    const int sunY = top + size / 4;
    const int sunR = size / 8;
    if ((x - cx) * (x - cx) + (y - sunY) * (y - sunY) <= sunR * sunR)
        return sun;
    const int diagonal = x - y; // a band from the upper left to the lower right
    if (diagonal > -size / 10 - size / 16 && diagonal < -size / 10 + size / 16 && y > sunY + sunR)
        return band;
    return field;
}

} // namespace

QByteArray demoLogoPng(int size)
{
    QByteArray raw;
    raw.reserve((size * 3 + 1) * size);
    for (int y = 0; y < size; ++y) {
        raw.append(char(0)); // no filter
        for (int x = 0; x < size; ++x) {
            const Rgb p = shieldPixel(x, y, size);
            raw.append(char(p.r));
            raw.append(char(p.g));
            raw.append(char(p.b));
        }
    }
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size), header.data());
    qToBigEndian<quint32>(quint32(size), header.data() + 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering
    header[12] = 0; // no interlace

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", qCompress(raw, 9).mid(4)); // qCompress prefixes the length to a zlib stream
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace sigap::demo
