// The ELF reader behind the package information window: what a loaded module contains and
// requires, and the refusal of files it cannot read whole.
#include "base/loadedmodules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sigap;

// The offset and size of the PT_DYNAMIC segment of a little-endian 64-bit ELF image.
namespace {

bool dynamicSegment(const QByteArray &elf, qint64 *offset, qint64 *size)
{
    auto get = [&](qint64 at, int bytes) {
        quint64 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(elf.at(at + i));
        return qint64(v);
    };
    const qint64 phoff = get(0x20, 8), phentsize = get(0x36, 2), phnum = get(0x38, 2);
    for (qint64 i = 0; i < phnum; ++i) {
        const qint64 ph = phoff + i * phentsize;
        if (get(ph, 4) == 2) { // PT_DYNAMIC
            *offset = get(ph + 0x08, 8);
            *size = get(ph + 0x20, 8);
            return true;
        }
    }
    return false;
}

} // namespace

// Files that are not ELF objects, or are cut short, are refused without reading past them.
TEST(ElfReader, RefusesWhatItCannotRead)
{
    QTemporaryDir dir;
    QFile lib(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly));
    const QByteArray elf = lib.readAll();
    qint64 dynamic = 0, dynamicSize = 0;
    ASSERT_TRUE(dynamicSegment(elf, &dynamic, &dynamicSize));
    ASSERT_GT(dynamicSize, 32);
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {{"empty", QByteArray()},
                          {"text", QByteArray("not an elf file at all, just text")},
                          {"header-only", elf.left(64)},
                          // Cut short before or inside its dynamic section: the libraries it
                          // requires cannot be known, so it is not taken for one that
                          // requires none.
                          {"cut-before-dynamic", elf.left(dynamic)},
                          {"cut-inside-dynamic", elf.left(dynamic + dynamicSize / 2)},
                          // A 32-bit header cut short after 37 bytes, whose length must be
                          // checked before it is read.
                          {"header-32-cut", QByteArray::fromBase64("f0VMRgEBAQAAAAAAAAAAAAMAAwAFAAAAABAAAAAAEAAAAQABAA==")},
                          // Program header entries of one byte each, shorter than the fields read
                          // from them.
                          {"entry-of-one-byte", elf.left(0x36) + QByteArray("\x01\x00\x01\x00", 4) + elf.mid(0x3a, 256)}};
    for (const Case &c : cases) {
        QFile f(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        const ElfDynamic d = readElfDynamic(f.fileName());
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_TRUE(d.needed.isEmpty()) << c.name;
    }
    const ElfDynamic self = readElfDynamic(QStringLiteral("/proc/self/exe"));
    EXPECT_TRUE(self.ok);
    EXPECT_TRUE(self.needed.contains(QStringLiteral("libQt6Core.so.6")));
}
