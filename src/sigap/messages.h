// The one way core code talks to the user: the desktop shows message boxes, the CLI writes
// to stderr, tests record what was said.
#pragma once

#include <QString>

namespace sigap {

// The application's title: the desktop program's name on screen and the title of the
// messages that are not about one window.
inline QString applicationTitle() { return QStringLiteral("TCE - RO (SIGAP)"); }

enum class MessageIcon { Warning, Error, Information, Question };

class Messages
{
public:
    virtual ~Messages() = default;
    // A message box with a title, an icon and an OK button.
    virtual void show(MessageIcon icon, const QString &title, const QString &text) = 0;
    // Yes/No question; defaultNo makes "No" the default button. Returns true for Yes.
    virtual bool question(const QString &title, const QString &text, bool defaultNo) = 0;

    void warning(const QString &title, const QString &text) { show(MessageIcon::Warning, title, text); }
    void error(const QString &title, const QString &text) { show(MessageIcon::Error, title, text); }
    void information(const QString &title, const QString &text) { show(MessageIcon::Information, title, text); }
};

} // namespace sigap
