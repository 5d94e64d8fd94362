// Whole files read and written by tests, and QString shown readably in test messages.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace sigap::test {

// The file's bytes; empty when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of a file the test needs; a file that cannot be read fails the test.
inline QByteArray readExisting(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return QByteArray();
    }
    return file.readAll();
}

// A file's size as the file lists show it: kilobytes (1,024 bytes) with three decimals after
// a decimal comma and no thousands separator, then " Kb".
inline QString sizeInKb(qint64 bytes)
{
    return QString::number(double(bytes) / 1024.0, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" Kb");
}

// Replaces a file's bytes; a file that cannot be written fails the test.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// What is wrong with an output folder after a run that stopped: each file that is not a
// complete XML document of its own ("NAME: reason"); empty when everything left is complete.
inline QStringList incompleteXmlFiles(const QString &folder)
{
    QStringList problems;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (info.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0) {
            problems << info.fileName() + QStringLiteral(": not an output file");
            continue;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
            problems << info.fileName() + QStringLiteral(": empty");
            continue;
        }
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            problems << info.fileName() + QStringLiteral(": ") + xml.errorString();
    }
    return problems;
}

} // namespace sigap::test
