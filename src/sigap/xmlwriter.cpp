/*
 * Writes an OutputTable as one XML file: a declaration, a root element named after the file, one
 * Elem element per row, and one line per field with its escaped value. Every line ends with CR LF.
 * SigapFile gathers bytes in a one-megabyte buffer and hands them to an unbuffered QFile when the
 * buffer fills or the file closes, so a write failure shows up at a flush. GERA_XML checks
 * RunState's cancel flag before each row and each field. Open and write failures go to Messages
 * and leave written false.
 */
#include "sigap/xmlwriter.h"

#include "config/zeltini.h"
#include "sigap/messages.h"
#include "sigap/outputtable.h"
#include "sigap/runstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <vector>

namespace sigap {

QString tituloAplicacao() { return QStringLiteral("TCE - RO (SIGAP)"); }

namespace {

const QChar CR(13);

// Writes a UTF-8 value with "&", "<" and ">" escaped at out, which has room for 5 bytes per
// byte of the value; returns the end of what was written.
char *encodeValue(char *out, QByteArrayView value)
{
    // Works byte by byte on UTF-8: every byte of a multi-byte character is 0x80 or above, so it
    // never matches the three escaped signs and passes through unchanged.
    for (const char c : value) {
        switch (c) {
        case '&': std::memcpy(out, "&amp;", 5); out += 5; break;
        case '<': std::memcpy(out, "&lt;", 4); out += 4; break;
        case '>': std::memcpy(out, "&gt;", 4); out += 4; break;
        default: *out++ = c;
        }
    }
    return out;
}

// This is the longest replacement, so n bytes of value never need more than 5n bytes once escaped.
constexpr qsizetype kMaxBytesPerByte = 5; // "&amp;"

// The file being written: one large buffer in front of an unbuffered file, so that a
// record costs no system call and no allocation.
class SigapFile
{
public:
    explicit SigapFile(const QString &path) : m_file(path), m_buffer(kCapacity) {}

    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered); }

    void append(const QByteArray &bytes)
    {
        char *at = room(bytes.size());
        std::memcpy(at, bytes.constData(), size_t(bytes.size()));
        m_used += bytes.size();
    }
    void appendValue(QByteArrayView value)
    {
        // Reserves the worst case, then takes the true end from the pointer encodeValue returns
        // rather than adding a length.
        char *at = room(value.size() * kMaxBytesPerByte);
        m_used = encodeValue(at, value) - m_buffer.data();
    }

    // Writes what is buffered; false once a write failed.
    bool flush()
    {
        // m_used returns to zero even when the write fails, and after one failure later flushes
        // write nothing and keep returning false.
        if (m_used > 0 && m_ok)
            m_ok = m_file.write(m_buffer.data(), m_used) == m_used;
        m_used = 0;
        return m_ok;
    }
    bool ok() const { return m_ok; }
    // Writes what is buffered and closes; false when a write failed.
    bool close()
    {
        const bool ok = flush();
        m_file.close();
        return ok && m_file.error() == QFileDevice::NoError;
    }

    QString errorText() const
    {
        const QString path = QDir::toNativeSeparators(m_file.fileName());
        // A file that never opened, or one already closed, is reported as not created; only an
        // open file with an error is reported as not written.
        if (m_file.error() == QFileDevice::OpenError || !m_file.isOpen())
            return QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(path, m_file.errorString());
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, m_file.errorString());
    }

private:
    static constexpr qsizetype kCapacity = 1 << 20;

    // Room for n more bytes: the buffer goes to the file first when it is too full, and
    // grows only for a value larger than itself.
    char *room(qsizetype n)
    {
        // Example: with 1,048,000 bytes used, a 1,000-byte request flushes first. A value larger
        // than the capacity then also grows the buffer, which keeps that size.
        if (m_used + n > qsizetype(m_buffer.size())) {
            flush();
            if (n > qsizetype(m_buffer.size()))
                m_buffer.resize(size_t(n));
        }
        return m_buffer.data() + m_used;
    }

    QFile m_file;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
    bool m_ok = true;
};

QByteArray utf8Line(const QString &text) { return text.toUtf8() + "\r\n"; }

} // namespace

QString arquivoDestino(const QString &pastaDestino, const QString &fileName)
{
    QString folder = pastaDestino;
    // Trailing "/" or "\" are dropped but a one-character folder is kept, so "C:\saida\" becomes
    // "C:\saida".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    const QString exact = folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
    // An existing file at the exact path is used. Otherwise findFile is asked with the folder and
    // name, and an empty answer falls back to the exact path.
    if (QFileInfo::exists(exact))
        return exact;
    const QString found = findFile(folder, fileName);
    return found.isEmpty() ? exact : found;
}

QByteArray xmlValue(const QString &value)
{
    const QByteArray utf8 = fileUtf8(value);
    // Allocates five bytes per byte without initialising them, then cuts back to what encodeValue
    // wrote.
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
    WriteResult result;
    if (state.cancelled())
        return result;

    // The in-memory table is the refreshed dataset: there is nothing to fetch that could fail.

    SigapFile file(arquivoDestino(state.PastaDestino, name + QStringLiteral(".xml")));
    // The error text is read before close, since a closed file would always get the "not created"
    // wording. The result keeps the records counted so far, with written false.
    auto fail = [&]() {
        const QString error = file.errorText();
        file.close();
        messages.error(tituloAplicacao(), QStringLiteral("Ocorreu um erro ao gerar o arquivo XML para ") + name
                                              + QStringLiteral("!") + CR + QStringLiteral("Erro: ") + error + CR
                                              + QStringLiteral("Arquivo será ignorado!"));
        return result;
    };
    if (!file.open())
        return fail();

    // Tags are built once per file. Field opening tags have no line end, so each field comes out
    // as one line: the opening tag, the value, then the closing tag.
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
        // records counts every row reached, including the one at which a cancel is seen.
        ++result.records;
        // On cancel the buffered bytes are still written and the file is closed without its
        // closing tags, and written stays false.
        if (state.cancelled()) {
            if (!file.close())
                return fail();
            return result;
        }
        file.append(elemOpen);
        // The loop indexes fieldOpen and fieldClose by cell position, so rowCells must give one
        // cell per field, in field order.
        table.rowCells(row, cells);
        for (size_t f = 0; f < cells.size(); ++f) {
            if (state.cancelled()) {
                if (!file.close())
                    return fail();
                return result;
            }
            file.append(fieldOpen[f]);
            file.appendValue(cells[f]);
            file.append(fieldClose[f]);
        }
        file.append(elemClose);
        // ok() changes only when room() flushes, so a failed write surfaces at the end of the
        // record that filled the buffer.
        if (!file.ok())
            return fail();
        if (afterRecord)
            afterRecord();
    }
    file.append(rootClose);
    if (!file.close())
        return fail();
    // written becomes true only after the root is closed and the final flush and close succeeded.
    result.written = true;
    return result;
}

} // namespace sigap
