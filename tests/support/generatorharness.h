// Test helper for generators: a temporary installation, a run state for one month and the
// reading of the SIGAP file a generator wrote.
#pragma once

#include "support/testinstallation.h"

#include "generation/generator.h"
#include "generation/run.h"
#include "sigap/valuehelpers.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace sigap::test {

// One record of a SIGAP file: its (element, value) pairs in file order.
using XmlRecord = QList<QPair<QString, QString>>;

inline QString valueOf(const XmlRecord &record, const QString &element)
{
    for (const auto &pair : record)
        if (pair.first == element)
            return pair.second;
    return QStringLiteral("<absent>");
}

// The bytes of one record and of a whole SIGAP file, written out here apart from the writer:
// <Elem{root}>, one "<element>value</element>" line per element, CRLF line ends, and the
// declaration and root element around the records.
template <size_t N>
QByteArray sigapRecord(const char *root, const char *const (&elements)[N], const QStringList &values)
{
    QByteArray out = QByteArray("<Elem") + root + ">\r\n";
    for (size_t i = 0; i < N; ++i)
        out += QByteArray("<") + elements[i] + ">" + values.value(int(i)).toUtf8() + "</" + elements[i] + ">\r\n";
    return out + "</Elem" + root + ">\r\n";
}

inline QByteArray sigapFile(const char *root, const QList<QByteArray> &records)
{
    QByteArray out = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") + root + ">\r\n";
    for (const QByteArray &r : records)
        out += r;
    return out + "</" + root + ">\r\n";
}

class GeneratorHarness
{
public:
    explicit GeneratorHarness(const QString &ano = QStringLiteral("2009")) : inst(ano) {}

    // Runs one generator for the reference month (and entity, "00" for all) within a fresh
    // run whose state is set as the generation window sets it.
    void generate(const FileFamily &family, const QString &mes, const QString &entidade = QStringLiteral("00"))
    {
        if (!db)
            db = inst.database();
        run = std::make_unique<GenerationRun>(*db, messages, observer);
        RunState &s = run->state();
        s.Entidade = entidade;
        s.setPeriodo(mes, inst.ano());
        s.PastaDestino = out.path() + QLatin1Char('/');
        runGenerator(family, *run);
    }

    QString filePath(const QString &writerName) const { return out.path() + QLatin1Char('/') + writerName + QStringLiteral(".xml"); }

    // The whole file as text (the file is UTF-8).
    QString fileText(const QString &writerName) const
    {
        QFile file(filePath(writerName));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    QList<XmlRecord> records(const QString &writerName) const
    {
        static const QRegularExpression element(QStringLiteral("^<([A-Za-z0-9]+)>(.*)</\\1>$"));
        QList<XmlRecord> result;
        const QString elem = QStringLiteral("<Elem") + writerName + QLatin1Char('>');
        for (const QString &line : fileText(writerName).split(QStringLiteral("\r\n"))) {
            if (line == elem) {
                result.append(XmlRecord());
                continue;
            }
            const auto m = element.match(line);
            if (m.hasMatch() && !result.isEmpty())
                result.last().append({m.captured(1), m.captured(2)});
        }
        return result;
    }

    // Each record of the file as its values in file order joined by "|".
    std::vector<std::string> recordLines(const QString &writerName) const
    {
        std::vector<std::string> lines;
        for (const XmlRecord &record : records(writerName)) {
            QStringList values;
            for (const auto &pair : record)
                values << pair.second;
            lines.push_back(values.join(QLatin1Char('|')).toStdString());
        }
        return lines;
    }

    TempInstallation inst;
    std::unique_ptr<Database> db;
    RecordingMessages messages;
    RunObserver observer;
    QTemporaryDir out;
    std::unique_ptr<GenerationRun> run;
};

} // namespace sigap::test
