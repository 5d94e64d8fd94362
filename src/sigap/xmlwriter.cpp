#include "sigap/xmlwriter.h"

#include "sigap/messages.h"
#include "sigap/outputtable.h"
#include "sigap/runstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace sigap {

QString tituloAplicacao() { return QStringLiteral("TCE - RO (SIGAP)"); }

namespace {

const QChar CR(13);

// Appends a value in UTF-8 with "&", "<" and ">" escaped, without temporary strings.
void appendValue(QByteArray &out, QStringView value)
{
    const qsizetype n = value.size();
    const QChar *p = value.data();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case '&': out.append("&amp;", 5); break;
            case '<': out.append("&lt;", 4); break;
            case '>': out.append("&gt;", 4); break;
            default: out.append(char(c));
            }
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), p[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

// The file being written: one large buffer in front of an unbuffered file, so that a
// record costs no system call and no allocation.
class SigapFile
{
public:
    explicit SigapFile(const QString &path) : m_file(path) { m_buffer.reserve(kFlushAt + 4096); }

    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered); }
    QByteArray &buffer() { return m_buffer; }

    bool flushIfFull() { return m_buffer.size() < kFlushAt || flush(); }
    bool flush()
    {
        if (m_buffer.isEmpty())
            return true;
        const qint64 written = m_file.write(m_buffer);
        const bool ok = written == m_buffer.size();
        m_buffer.clear();
        return ok;
    }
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
        if (m_file.error() == QFileDevice::OpenError || !m_file.isOpen())
            return QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(path, m_file.errorString());
        return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, m_file.errorString());
    }

private:
    static constexpr qsizetype kFlushAt = 1 << 20;
    QFile m_file;
    QByteArray m_buffer;
};

QByteArray utf8Line(const QString &text) { return text.toUtf8() + "\r\n"; }

} // namespace

QString arquivoDestino(const QString &pastaDestino, const QString &fileName)
{
    QString folder = pastaDestino;
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    const QString exact = folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

QByteArray xmlValue(const QString &value)
{
    QByteArray out;
    out.reserve(value.size() + 8);
    appendValue(out, value);
    return out;
}

bool GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages)
{
    return GERA_XML(name, table, state, messages, {});
}

bool GERA_XML(const QString &name, const OutputTable &table, RunState &state, Messages &messages,
              const std::function<void()> &afterRecord)
{
    state.RegistrosGravados = 0;
    if (state.cancelled())
        return false;

    // The in-memory table is the refreshed dataset: there is nothing to fetch that could fail.

    SigapFile file(arquivoDestino(state.PastaDestino, name + QStringLiteral(".xml")));
    auto fail = [&]() {
        const QString error = file.errorText();
        file.close();
        messages.error(tituloAplicacao(), QStringLiteral("Ocorreu um erro ao gerar o arquivo XML para ") + name
                                              + QStringLiteral("!") + CR + QStringLiteral("Erro: ") + error + CR
                                              + QStringLiteral("Arquivo será ignorado!"));
        return false;
    };
    if (!file.open())
        return fail();

    const QByteArray rootOpen = utf8Line(QStringLiteral("<%1>").arg(name));
    const QByteArray rootClose = utf8Line(QStringLiteral("</%1>").arg(name));
    const QByteArray elemOpen = utf8Line(QStringLiteral("<Elem%1>").arg(name));
    const QByteArray elemClose = utf8Line(QStringLiteral("</Elem%1>").arg(name));
    std::vector<QByteArray> fieldOpen, fieldClose;
    for (const FieldDef &f : table.fields()) {
        fieldOpen.push_back(QStringLiteral("<%1>").arg(f.name).toUtf8());
        fieldClose.push_back(utf8Line(QStringLiteral("</%1>").arg(f.name)));
    }

    QByteArray &out = file.buffer();
    out.append(kDeclaracaoXml).append("\r\n").append(rootOpen);

    std::vector<QStringView> cells;
    cells.reserve(fieldOpen.size());
    const int rows = table.rowCount();
    for (int row = 0; row < rows; ++row) {
        ++state.RegistrosGravados;
        if (state.cancelled()) {
            if (!file.close())
                return fail();
            return false;
        }
        out.append(elemOpen);
        table.rowCells(row, cells);
        for (size_t f = 0; f < cells.size(); ++f) {
            if (state.cancelled()) {
                if (!file.close())
                    return fail();
                return false;
            }
            out.append(fieldOpen[f]);
            appendValue(out, cells[f]);
            out.append(fieldClose[f]);
        }
        out.append(elemClose);
        if (!file.flushIfFull())
            return fail();
        if (afterRecord)
            afterRecord();
    }
    out.append(rootClose);
    if (!file.close())
        return fail();
    return true;
}

} // namespace sigap
