// Whole files read and written by tests, and QString shown readably in test messages.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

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

} // namespace sigap::test
