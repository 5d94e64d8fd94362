#include "generation/xmlwriter.h"

#include "base/savefile.h"
#include "config/zeltini.h"
#include "generation/outputtable.h"
#include "generation/runstate.h"
#include "generation/stagingfolder.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <vector>

namespace sigap {


namespace {

bool isContinuation(QByteArrayView bytes, qsizetype i)
{
    return i < bytes.size() && (uchar(bytes[i]) & 0xC0) == 0x80;
}

// Writes a UTF-8 value with "&", "<" and ">" escaped at out, which has room for 5 bytes per
// byte of the value; returns the end of what was written. Whatever a value holds, the file
// stays well-formed and one element per line: controlCharRule, the rule of TRATA_CAMPO's free
// text, applies here too, so that it covers values taken as they are.
char *encodeValue(char *out, QByteArrayView value)
{
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = value[i];
        switch (c) {
        case '&': std::memcpy(out, "&amp;", 5); out += 5; break;
        case '<': std::memcpy(out, "&lt;", 4); out += 4; break;
        case '>': std::memcpy(out, "&gt;", 4); out += 4; break;
        default:
            if (uchar(c) < 0x80) {
                if (const char32_t kept = controlCharRule(uchar(c)))
                    *out++ = char(kept);
                break;
            }
            // The rule drops some two-byte (the C1 controls, C2 80 to C2 9F) and three-byte
            // characters (U+FFFE and U+FFFF, EF BF BE and EF BF BF); the others go out whole,
            // byte by byte.
            if (uchar(c) == 0xC2 && isContinuation(value, i + 1) && controlCharRule(uchar(value[i + 1])) == 0) {
                ++i;
                break;
            }
            if (uchar(c) == 0xEF && isContinuation(value, i + 1) && isContinuation(value, i + 2)
                && controlCharRule(0xF000 | char32_t(uchar(value[i + 1]) & 0x3F) << 6
                                   | char32_t(uchar(value[i + 2]) & 0x3F)) == 0) {
                i += 2;
                break;
            }
            *out++ = c;
        }
    }
    return out;
}

constexpr qsizetype kMaxBytesPerByte = 5; // "&amp;"

// The file being written: one large buffer in front of a temporary file in the output
// folder, so that a record costs no system call and no allocation. Only a complete file is
// renamed over the old one (commit); a failed or cancelled write leaves the old file as it
// was and no temporary file behind.
class SigapFile
{
public:
    explicit SigapFile(const QString &path) : m_file(path), m_buffer(kCapacity) {}

    // Creates the temporary file; throws ArquivoError when it cannot.
    void open()
    {
        if (!openSaveFile(m_file))
            fail(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2"));
    }

    void append(const QByteArray &bytes)
    {
        char *at = room(bytes.size());
        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        m_used += bytes.size();
    }
    void appendValue(QByteArrayView value)
    {
        char *at = room(value.size() * kMaxBytesPerByte);
        m_used = encodeValue(at, value) - m_buffer.data();
    }

    // Writes what is buffered; throws ArquivoError when the write fails (a full disk, a
    // size limit): the disk will not free itself, so there is no point going on.
    void flush()
    {
        if (!writeAll(m_file, m_buffer.data(), m_used))
            fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2"));
        m_used = 0;
    }
    // Writes the rest and puts the complete file in place of the old one.
    void commit()
    {
        flush();
        if (!m_file.commit())
            fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2"));
    }
    // Gives up the file: the old one stays, the temporary one goes.
    void discard() { m_file.cancelWriting(); }

private:
    static constexpr qsizetype kCapacity = 1 << 20;

    [[noreturn]] void fail(const QString &pattern)
    {
        const QString reason = m_file.errorString();
        m_file.cancelWriting();
        throw ArquivoError(pattern.arg(QDir::toNativeSeparators(m_file.fileName()), reason));
    }

    // Room for n more bytes: the buffer goes to the file first when it is too full, and
    // grows only for a value larger than itself.
    char *room(qsizetype n)
    {
        if (m_used + n > qsizetype(m_buffer.size())) {
            flush();
            if (n > qsizetype(m_buffer.size()))
                m_buffer.resize(size_t(n));
        }
        return m_buffer.data() + m_used;
    }

    QSaveFile m_file;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
};

QByteArray utf8Line(const QString &text) { return text.toUtf8() + "\r\n"; }

} // namespace

QByteArray xmlValue(const QString &value)
{
    const QByteArray utf8 = fileUtf8(value);
    QByteArray out(utf8.size() * kMaxBytesPerByte, Qt::Uninitialized);
    out.truncate(encodeValue(out.data(), utf8) - out.constData());
    return out;
}

WriteResult GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages)
{
    return GERA_XML(name, table, state, messages, {});
}

WriteResult GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages,
                     const std::function<void()> &afterRecord)
{
    (void)messages; // failures are thrown: the run reports them and stops
    WriteResult result;
    if (state.cancelled())
        return result;

    // The in-memory table is the refreshed dataset: there is nothing to fetch that could fail.

    // The file takes the writer's name; an older file whose name differs only in case is
    // the same file and goes once the new one is in place.
    const QString fileName = name + QStringLiteral(".xml");
    QString folder = state.staging ? state.staging->path(fileName) : state.PastaDestino;
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    const QString path = folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
    SigapFile file(path);
    file.open();

    const QByteArray rootOpen = utf8Line(QStringLiteral("<%1>").arg(name));
    const QByteArray rootClose = utf8Line(QStringLiteral("</%1>").arg(name));
    const QByteArray elemOpen = utf8Line(QStringLiteral("<Elem%1>").arg(name));
    const QByteArray elemClose = utf8Line(QStringLiteral("</Elem%1>").arg(name));
    std::vector<QByteArray> fieldOpen, fieldClose;
    for (const FieldDef &f : table.fields()) {
        fieldOpen.push_back(QStringLiteral("<%1>").arg(f.name).toUtf8());
        fieldClose.push_back(utf8Line(QStringLiteral("</%1>").arg(f.name)));
    }

    file.append(QByteArray(kDeclaracaoXml) + "\r\n");
    file.append(rootOpen);

    std::vector<QByteArrayView> cells;
    cells.reserve(fieldOpen.size());
    const int rows = table.rowCount();
    for (int row = 0; row < rows; ++row) {
        ++result.records;
        // A cancelled file is not put in place: the old one, if any, stays as it was.
        if (state.cancelled()) {
            file.discard();
            return result;
        }
        file.append(elemOpen);
        table.rowCells(row, cells);
        for (size_t f = 0; f < cells.size(); ++f) {
            if (state.cancelled()) {
                file.discard();
                return result;
            }
            file.append(fieldOpen[f]);
            file.appendValue(cells[f]);
            file.append(fieldClose[f]);
        }
        file.append(elemClose);
        if (afterRecord)
            afterRecord();
    }
    file.append(rootClose);
    file.commit();
    for (const QString &other : entriesNamed(folder, fileName)) {
        if (QFileInfo(other).fileName() != fileName && !QFile::remove(other))
            throw ArquivoError(QStringLiteral("Não foi possível substituir o arquivo \"%1\" pelo novo \"%2\".")
                                   .arg(QDir::toNativeSeparators(other), QDir::toNativeSeparators(path)));
    }
    result.written = true;
    return result;
}

} // namespace sigap
