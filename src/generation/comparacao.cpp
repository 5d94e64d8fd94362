// Comparing two generations file by file, record by record, by digest.
#include "generation/comparacao.h"

#include "config/zeltini.h"
#include "generation/generator.h"
#include "generation/generators/generators.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace sigap {

namespace {

// A record's digest: MurmurHash3 (x64, 128 bits) of its canonical form.
struct Digest
{
    // The two 64-bit halves of the hash. Ordering by h1 and then h2 gives the total order that the
    // sorted digest vectors and the binary search in differingRecords rely on.
    quint64 h1 = 0;
    quint64 h2 = 0;
    bool operator<(const Digest &o) const { return h1 != o.h1 ? h1 < o.h1 : h2 < o.h2; }
    bool operator==(const Digest &o) const { return h1 == o.h1 && h2 == o.h2; }
};

// Rotates left by r bits. It is only called with r of 27, 31 or 33, so neither shift is by 64.
inline quint64 rotl64(quint64 x, int r) { return (x << r) | (x >> (64 - r)); }

// The MurmurHash3 finalization mix. Its xor-shifts and multiplies spread every input bit over the
// whole word before the halves are combined.
inline quint64 fmix64(quint64 k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

// Whole 16-byte blocks feed the two halves in turn, the switch folds in the last 0 to 15 bytes,
// and then the length and the finalization mix are applied. Here the key is always the UTF-16 code
// units of a canonical form, so len is even.
Digest murmur3_128(const void *key, size_t len)
{
    const auto *data = static_cast<const unsigned char *>(key);
    // For example, an 80-byte key gives five blocks and no tail, and a 40-byte key gives two
    // blocks and an 8-byte tail handled from case 8 down.
    const size_t nblocks = len / 16;
    quint64 h1 = 0x9e3779b97f4a7c15ULL;
    quint64 h2 = 0x9e3779b97f4a7c15ULL;
    const quint64 c1 = 0x87c37b91114253d5ULL;
    const quint64 c2 = 0x4cf5ad432745937fULL;
    for (size_t i = 0; i < nblocks; ++i) {
        quint64 k1, k2;
        // memcpy reads the 8 bytes at any alignment, in the machine's byte order.
        std::memcpy(&k1, data + i * 16, 8);
        std::memcpy(&k2, data + i * 16 + 8, 8);
        k1 *= c1;
        k1 = rotl64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
        h1 = rotl64(h1, 27);
        h1 += h2;
        h1 = h1 * 5 + 0x52dce729;
        k2 *= c2;
        k2 = rotl64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
        h2 = rotl64(h2, 31);
        h2 += h1;
        h2 = h2 * 5 + 0x38495ab5;
    }
    const unsigned char *tail = data + nblocks * 16;
    quint64 k1 = 0, k2 = 0;
    // Each case falls through to the lower ones. A tail of 11 bytes xors tail[10] to tail[8] into
    // k2 and tail[7] to tail[0] into k1; a tail of 0 leaves both halves as the blocks left them.
    switch (len & 15) {
    case 15: k2 ^= quint64(tail[14]) << 48; [[fallthrough]];
    case 14: k2 ^= quint64(tail[13]) << 40; [[fallthrough]];
    case 13: k2 ^= quint64(tail[12]) << 32; [[fallthrough]];
    case 12: k2 ^= quint64(tail[11]) << 24; [[fallthrough]];
    case 11: k2 ^= quint64(tail[10]) << 16; [[fallthrough]];
    case 10: k2 ^= quint64(tail[9]) << 8; [[fallthrough]];
    case 9:
        k2 ^= quint64(tail[8]);
        k2 *= c2;
        k2 = rotl64(k2, 33);
        k2 *= c1;
        h2 ^= k2;
        [[fallthrough]];
    case 8: k1 ^= quint64(tail[7]) << 56; [[fallthrough]];
    case 7: k1 ^= quint64(tail[6]) << 48; [[fallthrough]];
    case 6: k1 ^= quint64(tail[5]) << 40; [[fallthrough]];
    case 5: k1 ^= quint64(tail[4]) << 32; [[fallthrough]];
    case 4: k1 ^= quint64(tail[3]) << 24; [[fallthrough]];
    case 3: k1 ^= quint64(tail[2]) << 16; [[fallthrough]];
    case 2: k1 ^= quint64(tail[1]) << 8; [[fallthrough]];
    case 1:
        k1 ^= quint64(tail[0]);
        k1 *= c1;
        k1 = rotl64(k1, 31);
        k1 *= c2;
        h1 ^= k1;
        break;
    default:
        break;
    }
    // Mixing in the length keeps apart keys that differ only by trailing zero bytes.
    h1 ^= quint64(len);
    h2 ^= quint64(len);
    h1 += h2;
    h2 += h1;
    h1 = fmix64(h1);
    h2 = fmix64(h2);
    h1 += h2;
    h2 += h1;
    return {h1, h2};
}

// Reads a SIGAP file and hands each record's digest (and, when asked, its fields) to a
// callback. The canonical form of a record is each field's name, U+0000, its text and
// U+0001: neither character can occur in XML, so different records never share a form.
class RecordReader
{
public:
    RecordReader(const QString &path, const QString &arquivo, const QString &pasta, bool withFields,
                 const std::atomic<bool> &cancelled)
        : m_path(path), m_arquivo(arquivo), m_pasta(pasta), m_withFields(withFields), m_cancelled(cancelled)
    {
    }

    // Returns false when cancelled.
    bool read(const std::function<void(const Digest &, const RecordFields &)> &onRecord)
    {
        QFile file(m_path);
        // A file that cannot be opened is an error, not a cancellation, so it throws with the file
        // and folder names instead of returning false.
        if (!file.open(QIODevice::ReadOnly))
            throw ComparisonError(QStringLiteral("Não foi possível ler o arquivo %1 da pasta %2: %3")
                                      .arg(m_arquivo, m_pasta, file.errorString()));
        QXmlStreamReader xml(&file);
        QString canonical;
        canonical.reserve(4096);
        RecordFields fields;
        QString fieldText;
        // Depth 1 is the root, 2 a record and 3 a field; deeper elements only add their text.
        int depth = 0;
        unsigned tokens = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // The flag is loaded once every 4096 tokens, which keeps the atomic load out of most
            // iterations. The caller treats a false result as an incomplete side.
            if ((++tokens & 0xfff) == 0 && m_cancelled.load(std::memory_order_relaxed))
                return false;
            switch (token) {
            case QXmlStreamReader::StartElement:
                ++depth;
                // A new record starts, so the previous record's form and fields are reset; they
                // were already delivered at its end element.
                if (depth == 2) {
                    canonical.clear();
                    fields.clear();
                } else if (depth == 3) {
                    // Only a field's own element name enters the form; names of elements nested
                    // inside it do not.
                    canonical += xml.name();
                    canonical += QChar(0);
                    if (m_withFields) {
                        // The field's text starts empty and is built from the Characters tokens
                        // that follow, since one text can arrive as several tokens.
                        fields.append({xml.name().toString(), QString()});
                    }
                }
                break;
            case QXmlStreamReader::Characters:
                // Text inside a field (elements nested in a field count with their text).
                if (depth >= 3) {
                    canonical += xml.text();
                    if (m_withFields)
                        fields.last().second += xml.text();
                }
                break;
            case QXmlStreamReader::EndElement:
                if (depth == 3) {
                    // Closes the field, so that one field's text cannot run into the next field's
                    // name.
                    canonical += QChar(1);
                } else if (depth == 2) {
                    // The byte length is size() code units times two bytes. fields stays empty
                    // unless m_withFields is set.
                    onRecord(murmur3_128(canonical.constData(), size_t(canonical.size()) * sizeof(QChar)), fields);
                }
                // The depth is decremented only after the checks above, so they see the depth of
                // the element being closed.
                --depth;
                break;
            default:
                break;
            }
        }
        // atEnd() is also true after an error, so the loop stops there. A device failure is
        // reported first, then a truncated document, then any other XML error.
        if (xml.hasError()) {
            if (file.error() != QFileDevice::NoError)
                throw ComparisonError(QStringLiteral("Não foi possível ler o arquivo %1 da pasta %2: %3")
                                          .arg(m_arquivo, m_pasta, file.errorString()));
            const QString why = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                ? QStringLiteral("o arquivo termina antes de fechar seus elementos")
                : QStringLiteral("o XML não está bem formado");
            throw ComparisonError(QStringLiteral("O arquivo %1 da pasta %2 não pode ser comparado: %3 "
                                                 "(linha %4, coluna %5).")
                                      .arg(m_arquivo, m_pasta, why)
                                      .arg(xml.lineNumber())
                                      .arg(xml.columnNumber()));
        }
        return true;
    }

private:
    QString m_path, m_arquivo, m_pasta;
    bool m_withFields;
    // Only a reference is held, so the flag's owner must outlive the reader.
    const std::atomic<bool> &m_cancelled;
};

// One side of a file: its record digests, and whether the file was read to the end (false after a
// cancel).
struct Side
{
    std::vector<Digest> digests;
    bool complete = true;
};

Side readDigests(const QString &path, const QString &arquivo, const QString &pasta, const std::atomic<bool> &cancelled)
{
    Side side;
    // A file absent from its folder gives an empty, complete side, so every record of the other
    // side counts as surplus.
    if (path.isEmpty())
        return side;
    RecordReader reader(path, arquivo, pasta, false, cancelled);
    side.complete = reader.read([&side](const Digest &d, const RecordFields &) { side.digests.push_back(d); });
    // Sorting groups equal digests into runs and lets surplusOf merge both sides in one forward
    // pass.
    std::sort(side.digests.begin(), side.digests.end());
    return side;
}

// Waits for a side read on another thread, letting the caller's idle work run meanwhile.
template <typename T>
T await(std::future<T> &future, const std::function<void()> &idle)
{
    // Without idle, the caller simply blocks in get(). With idle, it runs about every 50 ms until
    // the result or the exception is ready.
    if (idle) {
        while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            idle();
    }
    // get() rethrows here, on the caller's thread, an exception raised on the reading thread.
    return future.get();
}

using Surplus = std::vector<std::pair<Digest, qint64>>;

// Copies of a record beyond those of the other side, per digest.
Surplus surplusOf(const std::vector<Digest> &mine, const std::vector<Digest> &theirs)
{
    // Both inputs must be sorted. Each run of one digest in mine is counted, j skips smaller
    // digests in theirs, and the matching run there is counted. For example, mine A A A B against
    // theirs A C gives {A,2},{B,1}, and the output stays sorted by digest.
    Surplus out;
    size_t i = 0, j = 0;
    while (i < mine.size()) {
        const Digest d = mine[i];
        qint64 n = 0;
        while (i < mine.size() && mine[i] == d) {
            ++n;
            ++i;
        }
        while (j < theirs.size() && theirs[j] < d)
            ++j;
        qint64 m = 0;
        while (j < theirs.size() && theirs[j] == d) {
            ++m;
            ++j;
        }
        if (n > m)
            out.emplace_back(d, n - m);
    }
    return out;
}

qint64 total(const Surplus &s)
{
    // The number of surplus records, counting each copy.
    qint64 n = 0;
    for (const auto &e : s)
        n += e.second;
    return n;
}

// Used only to name the folder in error messages.
QString folderName(const QString &folder) { return QFileInfo(folder).absoluteFilePath(); }

} // namespace

QString comparisonStatusText(ComparisonStatus status)
{
    switch (status) {
    case ComparisonStatus::Equal:
        return QStringLiteral("IGUAL");
    case ComparisonStatus::Different:
        return QStringLiteral("DIFERENTE");
    case ComparisonStatus::OnlyPrevious:
        return QStringLiteral("SO_NA_ANTERIOR");
    case ComparisonStatus::OnlyNew:
        return QStringLiteral("SO_NA_NOVA");
    }
    return QString();
}

QString recordText(const RecordFields &fields)
{
    // Gives name=text pairs in record order, joined by "|"; an empty record gives an empty text.
    QStringList parts;
    parts.reserve(fields.size());
    for (const auto &f : fields)
        parts << f.first + QLatin1Char('=') + f.second;
    return parts.join(QLatin1Char('|'));
}

GenerationComparison::GenerationComparison(const QString &anterior, const QString &nova)
    : m_anterior(anterior), m_nova(nova)
{
}

QStringList GenerationComparison::fileNames()
{
    // Each factory is called only to read its listName. The function-local static is built once,
    // even when the first calls are concurrent.
    static const QStringList names = [] {
        QStringList list;
        for (const auto *group : {&generators::negocios(), &generators::complementares(), &generators::relacionamento()})
            for (const generators::Factory factory : *group)
                list << factory().listName;
        return list;
    }();
    return names;
}

QList<FileComparison> GenerationComparison::compare(
    const std::function<void(int, int, const QString &)> &progress, const std::function<void()> &idle)
{
    QList<FileComparison> result;
    const QStringList names = fileNames();
    for (int i = 0; i < names.size(); ++i) {
        // Checked before each file; a cancel during a file's reads shows up below as an incomplete
        // side.
        if (cancelled())
            break;
        const QString &arquivo = names[i];
        if (progress)
            progress(i, int(names.size()), arquivo);
        FileComparison file;
        file.arquivo = arquivo;
        file.anteriorPath = findFile(m_anterior, arquivo);
        file.novaPath = findFile(m_nova, arquivo);
        // A file present in neither folder produces no entry.
        if (file.anteriorPath.isEmpty() && file.novaPath.isEmpty())
            continue;

        // The two sides at once, each on a thread of its own; the caller idles meanwhile.
        std::future<Side> anterior = std::async(std::launch::async, readDigests, file.anteriorPath, arquivo,
                                                folderName(m_anterior), std::cref(m_cancelled));
        // The paths and names are copied into the tasks; std::cref makes both threads watch the
        // comparison's own flag.
        std::future<Side> novaFuture = std::async(std::launch::async, readDigests, file.novaPath, arquivo,
                                                  folderName(m_nova), std::cref(m_cancelled));
        Side nova;
        try {
            nova = await(novaFuture, idle);
        } catch (...) {
            // The other side is stopped and waited for before the error goes on.
            cancel();
            anterior.wait();
            throw;
        }
        // If this side throws, the new side has already finished, so no reading thread is left
        // running.
        Side previous = await(anterior, idle);
        // A cancelled read leaves a partial side. That file is left out of the result rather than
        // given wrong counts, and no later file is compared.
        if (!previous.complete || !nova.complete)
            break;

        const Surplus soAnterior = surplusOf(previous.digests, nova.digests);
        const Surplus soNova = surplusOf(nova.digests, previous.digests);
        file.soAnterior = total(soAnterior);
        file.soNova = total(soNova);
        // Previous A A B against new A C gives soAnterior 2 (one A and the B), soNova 1 (C) and
        // iguais 3 - 2 = 1.
        file.iguais = qint64(previous.digests.size()) - file.soAnterior;
        // A missing path decides the status first; Equal needs both files and no surplus on either
        // side.
        if (file.novaPath.isEmpty())
            file.status = ComparisonStatus::OnlyPrevious;
        else if (file.anteriorPath.isEmpty())
            file.status = ComparisonStatus::OnlyNew;
        else
            file.status = file.soAnterior == 0 && file.soNova == 0 ? ComparisonStatus::Equal
                                                                   : ComparisonStatus::Different;
        result << file;
        if (progress)
            progress(i + 1, int(names.size()), arquivo);
    }
    return result;
}

void GenerationComparison::differingRecords(const FileComparison &file,
                                            const std::function<void(bool, const RecordFields &)> &onRecord)
{
    // Files with no surplus on either side are not read at all.
    if (file.soAnterior == 0 && file.soNova == 0)
        return;
    // The surplus of each side, again from the digests, then each side read once more with
    // its fields, giving the records whose digest still has copies to give.
    Side previous = readDigests(file.anteriorPath, file.arquivo, folderName(m_anterior), m_cancelled);
    Side nova = readDigests(file.novaPath, file.arquivo, folderName(m_nova), m_cancelled);
    if (!previous.complete || !nova.complete)
        return;
    // sides[0] is the previous file's surplus and sides[1] the new one's, and that is the order in
    // which records are given.
    Surplus sides[2] = {surplusOf(previous.digests, nova.digests), surplusOf(nova.digests, previous.digests)};
    // The full digest vectors are released before the second reads, which keep only the surplus
    // entries.
    previous = Side();
    nova = Side();
    const QString paths[2] = {file.anteriorPath, file.novaPath};
    const QString pastas[2] = {folderName(m_anterior), folderName(m_nova)};
    for (int s = 0; s < 2; ++s) {
        Surplus &surplus = sides[s];
        if (surplus.empty())
            continue;
        RecordReader reader(paths[s], file.arquivo, pastas[s], true, m_cancelled);
        const bool anterior = s == 0;
        const bool done = reader.read([&](const Digest &d, const RecordFields &fields) {
            // surplus is sorted by digest, as surplusOf emits it, so lower_bound finds the entry.
            // A record with no entry, or whose count is used up, is matched on the other side and
            // skipped.
            auto it = std::lower_bound(surplus.begin(), surplus.end(), d,
                                       [](const std::pair<Digest, qint64> &e, const Digest &k) { return e.first < k; });
            if (it == surplus.end() || !(it->first == d) || it->second == 0)
                return;
            // Counting down gives the first surplus copies in file order. With A A A and a surplus
            // of 2, the first two copies are given and the third is not.
            --it->second;
            onRecord(anterior, fields);
        });
        // After a cancel, the remaining side is not read and nothing more is given.
        if (!done)
            return;
    }
}

} // namespace sigap
