// Driving the program's windows as a user would: every button, shortcut and key a window
// offers in its current state, modal dialogs answered as they appear, and what a refusal
// said checked for its language.
#pragma once

#include "support/testinstallation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace sigap::test {

// Whether a message reads as Portuguese: the lead of its first line (up to a colon) carries
// none of the English words a driver, the toolkit or the system would put there ("error",
// "failed", "file"...). What follows the colon and the lines below may quote such a text as
// the detail.
bool looksPortuguese(const QString &text);

// Lets pending events run, deferred deletions included.
void settle(int rounds = 3);

// Runs the event loop until done() holds or ms milliseconds have passed; false on time out.
bool pumpUntil(const std::function<bool()> &done, int ms);

// Answers every modal dialog and popup that appears while it lives, each from the event loop
// that runs under it: message boxes by their first button of their own (or their escape
// button), the search windows by OK, previews by closing them after noting their zoom, file
// and print dialogs by cancelling, any other dialog by rejecting it.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(QObject *parent = nullptr);
    ~ModalAnswerer() override;

    struct Preview
    {
        QString title;
        double zoom = 0; // 0: fitting the page's width
    };
    QList<Preview> previews;   // every preview answered
    QStringList boxTexts;      // the text of every message box answered
    QStringList dialogs;       // class names of the dialogs answered, in order
    bool acceptSearches = true; // the search windows: OK (true) or "&Cancela"

    // Closes whatever is still open (modal dialogs, popups) and waits for it to go.
    void closeEverything();

private:
    void tick();
    void answer(QWidget *w);

    QList<QPointer<QWidget>> m_answered;
};

// Something the user can do in a window, by name.
struct Action
{
    QString name;
    std::function<void()> run;
};

// Every action the window offers now: a click on each visible and enabled button, each
// shortcut of its actions, the keys of the program (F1, F2, Delete, Enter, Esc, the arrows,
// Ctrl+V, a letter, a digit) in each input field, list and grid, a double click and a click
// on the titles of each list and grid. The window may be gone after any of them.
QList<Action> actionsOf(QWidget *window);

// The keys sent to each input; the clipboard holds what Ctrl+V pastes.
QList<QKeySequence> programKeys();
void fillClipboard();

} // namespace sigap::test
