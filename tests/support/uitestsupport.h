// Helpers of the window tests: finding controls by objectName and reading PDF text.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace sigap::test {

// A control a test asked for is missing.
class MissingControl : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The control of that objectName under root. A missing control fails the test that asked for
// it and ends it (the exception reaches the test framework); the other tests go on.
template <typename T>
T *control(QObject *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    if (!found) {
        ADD_FAILURE() << "no control named " << name;
        throw MissingControl(std::string("no control named ") + name);
    }
    return found;
}

// Output of a command-line tool (pdftotext, pdfinfo).
inline QString toolOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString &file, bool layout = false)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << file << QStringLiteral("-");
    return toolOutput(QStringLiteral("pdftotext"), args);
}

inline int pdfPages(const QString &file)
{
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace sigap::test
