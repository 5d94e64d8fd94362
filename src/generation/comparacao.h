// What changed between two generations (two output folders): for each of the 21 SIGAP files,
// in the generation's order, the records found in both, only in the previous folder and only
// in the new one. A record is the ordered list of its fields (the children of a child of the
// root) with their texts; records are compared as multisets, each held as a 128-bit digest
// rather than whole, so two full generations compare in little memory.
#pragma once

#include "base/error.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace sigap {

// A file that cannot be read or is not well-formed XML; the message names the file.
class ComparisonError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

enum class ComparisonStatus {
    Equal,        // "IGUAL": the same records (in any order)
    Different,    // "DIFERENTE"
    OnlyPrevious, // "SO_NA_ANTERIOR": the file exists in the previous folder only
    OnlyNew,      // "SO_NA_NOVA"
};
QString comparisonStatusText(ComparisonStatus status);

struct FileComparison
{
    QString arquivo;          // the list name ("EMPENHO.XML")
    QString anteriorPath;     // the file found in each folder; empty when absent
    QString novaPath;
    ComparisonStatus status = ComparisonStatus::Equal;
    qint64 iguais = 0;        // records present in both (counted with their repetitions)
    qint64 soAnterior = 0;    // records only in the previous file
    qint64 soNova = 0;        // records only in the new file
};

// One field of a record: element name and text.
using RecordFields = QList<QPair<QString, QString>>;
// "campo=valor|campo=valor..."
QString recordText(const RecordFields &fields);

class GenerationComparison
{
public:
    GenerationComparison(const QString &anterior, const QString &nova);

    // The 21 files in the generation's order, each looked up in both folders without regard
    // to case. Files present in neither folder are left out. The two sides of a file are
    // read at the same time on two threads; idle is called on the calling thread while they
    // are read (a window processes its events there) and progress before each file. Throws
    // ComparisonError for a file that is unreadable or not well-formed; returns what was
    // compared so far when cancelled.
    QList<FileComparison> compare(const std::function<void(int done, int total, const QString &arquivo)> &progress = {},
                                  const std::function<void()> &idle = {});

    // The records of one compared file found in one folder only, each side in its file's
    // order: first those only in the previous file (anterior = true), then those only in the
    // new one. Where a record repeats, the copies beyond the other side's count are the
    // ones given. Throws ComparisonError as compare().
    void differingRecords(const FileComparison &file,
                          const std::function<void(bool anterior, const RecordFields &fields)> &onRecord);

    // May be called from any thread: the comparison stops at its next record.
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

    // The list names of the 21 files in the generation's order.
    static QStringList fileNames();

private:
    QString m_anterior;
    QString m_nova;
    std::atomic<bool> m_cancelled{false};
};

} // namespace sigap
