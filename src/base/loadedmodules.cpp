/*
 * Lists the modules mapped into the running process and, for each one that is a regular file,
 * reads its soname and the library names its ELF dynamic section requires. collect gathers the
 * names through dl_iterate_phdr. loadedModules then hands each file to readElfDynamic, which maps
 * or reads it and passes the bytes to parse. parse reads every field through Image, so offsets and
 * sizes taken from a malformed file yield 0 or an empty string rather than reads past the buffer.
 * ok is set only once parsing gets that far.
 */
#include "base/loadedmodules.h"

#include <QFile>
#include <QFileInfo>

#include <elf.h>
#include <link.h>

#include <cstring>

namespace sigap {

namespace {

// Reads integers of the file's byte order from a mapped image, refusing anything outside it.
class Image
{
public:
    Image(const uchar *data, qint64 size, bool bigEndian) : m_data(data), m_size(size), m_big(bigEndian) {}

    bool has(quint64 offset, quint64 length) const
    {
        // Checking offset first and then comparing length with size - offset means a huge offset
        // plus length cannot wrap past 2^64 and pass the check.
        return offset <= quint64(m_size) && length <= quint64(m_size) - offset;
    }
    // 0 for bytes outside the image.
    quint64 get(quint64 offset, int bytes) const
    {
        if (!has(offset, quint64(bytes)))
            return 0;
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i) {
            // Builds the value most significant byte first. For little-endian bytes 0x34 0x12 with
            // bytes=2, i=0 reads index 1 (0x12) and i=1 reads index 0, giving 0x1234.
            const quint64 b = m_data[offset + (m_big ? i : bytes - 1 - i)];
            v = (v << 8) | b;
        }
        return v;
    }
    QString string(quint64 offset, quint64 limit) const
    {
        if (offset >= limit || limit > quint64(m_size))
            return {};
        const char *s = reinterpret_cast<const char *>(m_data + offset);
        // strnlen stops at limit, so a string table entry with no terminating zero is cut at the
        // table's end.
        const size_t len = strnlen(s, size_t(limit - offset));
        return QString::fromLocal8Bit(s, qsizetype(len));
    }

private:
    const uchar *m_data;
    qint64 m_size;
    bool m_big;
};

ElfDynamic parse(const uchar *data, qint64 size)
{
    ElfDynamic out;
    if (size < EI_NIDENT || std::memcmp(data, ELFMAG, SELFMAG) != 0)
        return out;
    const bool is64 = data[EI_CLASS] == ELFCLASS64;
    if (!is64 && data[EI_CLASS] != ELFCLASS32)
        return out;
    const Image img(data, size, data[EI_DATA] == ELFDATA2MSB);
    const int word = is64 ? 8 : 4;
    if (!img.has(0, is64 ? 0x40 : 0x34))
        return out; // shorter than the ELF header
    // Header fields: e_phoff, e_phentsize, e_phnum. A program header entry is at least as
    // long as the fields read from it.
    const quint64 phoff = img.get(is64 ? 0x20 : 0x1c, word);
    const quint64 phentsize = img.get(is64 ? 0x36 : 0x2a, 2);
    const quint64 phnum = img.get(is64 ? 0x38 : 0x2c, 2);
    // Both factors come from 2-byte fields, so phentsize * phnum cannot overflow.
    if (phentsize < (is64 ? 0x28u : 0x14u) || !img.has(phoff, phentsize * phnum))
        return out;

    struct Segment { quint64 type, offset, vaddr, filesz; };
    QList<Segment> segments;
    for (quint64 i = 0; i < phnum; ++i) {
        const quint64 ph = phoff + i * phentsize;
        Segment s;
        s.type = img.get(ph, 4);
        if (is64) {
            s.offset = img.get(ph + 0x08, 8);
            s.vaddr = img.get(ph + 0x10, 8);
            s.filesz = img.get(ph + 0x20, 8);
        } else {
            s.offset = img.get(ph + 0x04, 4);
            s.vaddr = img.get(ph + 0x08, 4);
            s.filesz = img.get(ph + 0x10, 4);
        }
        segments << s;
    }
    // Maps a virtual address to a file offset through the first PT_LOAD segment whose file-backed
    // range holds it. Addresses lying only in a segment's memory beyond filesz are not found.
    auto fileOffset = [&](quint64 vaddr, quint64 *offset) {
        for (const Segment &s : segments)
            if (s.type == PT_LOAD && vaddr >= s.vaddr && vaddr - s.vaddr < s.filesz) {
                *offset = s.offset + (vaddr - s.vaddr);
                return true;
            }
        return false;
    };

    for (const Segment &dyn : segments) {
        if (dyn.type != PT_DYNAMIC)
            continue;
        // A dynamic section the file does not hold whole (a file cut short) cannot be read:
        // the object is refused, not taken for one that requires nothing.
        if (!img.has(dyn.offset, dyn.filesz))
            return out;
        QList<quint64> needed;
        // ~0ull marks that no DT_SONAME entry was seen, since 0 is a valid string table offset.
        quint64 soname = ~0ull, strtab = 0, strsz = 0;
        const int entry = word * 2;
        // Each entry is a tag word followed by a value word. The loop stops at DT_NULL or after
        // the last whole entry inside the segment.
        for (quint64 off = dyn.offset; off + entry <= dyn.offset + dyn.filesz; off += entry) {
            const quint64 tag = img.get(off, word);
            const quint64 val = img.get(off + word, word);
            if (tag == DT_NULL)
                break;
            if (tag == DT_NEEDED)
                needed << val;
            else if (tag == DT_SONAME)
                soname = val;
            else if (tag == DT_STRTAB)
                strtab = val;
            else if (tag == DT_STRSZ)
                strsz = val;
        }
        quint64 strOffset = 0;
        // DT_STRTAB holds a virtual address, so it is translated to a file offset before the
        // table's bounds are checked.
        if (!fileOffset(strtab, &strOffset) || !img.has(strOffset, strsz))
            return out;
        const quint64 limit = strOffset + strsz;
        for (quint64 n : needed)
            out.needed << img.string(strOffset + n, limit);
        if (soname != ~0ull)
            out.soname = img.string(strOffset + soname, limit);
        out.ok = true;
        // Only the first PT_DYNAMIC segment is read.
        return out;
    }
    out.ok = true; // a static object: no dynamic section, nothing required
    return out;
}

int collect(struct dl_phdr_info *info, size_t, void *data)
{
    auto *list = static_cast<QList<LoadedModule> *>(data);
    LoadedModule m;
    m.fileName = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
    if (list->isEmpty() && m.fileName.isEmpty()) {
        m.executable = true;
        m.fileName = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    }
    // Any later entry with no name is skipped. Returning 0 keeps the iteration going.
    if (m.fileName.isEmpty())
        return 0;
    list->append(m);
    return 0;
}

} // namespace

ElfDynamic readElfDynamic(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return {};
    uchar *data = file.map(0, file.size());
    // When mapping fails, the whole file is read into memory and that copy is parsed instead.
    if (!data) {
        const QByteArray bytes = file.readAll();
        return parse(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
    }
    ElfDynamic result = parse(data, file.size());
    file.unmap(data);
    return result;
}

ElfDynamic parseElfDynamic(const QByteArray &bytes)
{
    return parse(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
}

QList<LoadedModule> loadedModules()
{
    QList<LoadedModule> list;
    dl_iterate_phdr(collect, &list);
    for (LoadedModule &m : list)
        if (QFileInfo(m.fileName).isFile())
            m.dynamic = readElfDynamic(m.fileName);
    return list;
}

} // namespace sigap
