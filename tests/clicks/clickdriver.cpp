/*
 * Drives the program's windows for the click tests. looksPortuguese screens message texts, and
 * settle and pumpUntil run the event loop. ModalAnswerer polls every 10 ms and answers each modal
 * widget once through a queued call. actionsOf turns a window's buttons, shortcuts and inputs into
 * named closures. Each closure holds QPointers and checks them again when it runs, so an action
 * run after an earlier one closed or deleted its window or widget does nothing. fillClipboard sets
 * what the Ctrl+V among programKeys pastes, so it has to run before those keys are sent.
 */
#include "clickdriver.h"

#include "app/groupbar.h"

#include "reports/ui/frmlocalizadespesa.h"
#include "reports/ui/frmpesquisaempresa.h"
#include "reports/ui/reportpreview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace sigap::test {

bool looksPortuguese(const QString &text)
{
    // Lowercase on purpose: the lead is lowered before matching, and a lone English word anywhere
    // in it is enough to reject the message.
    static const QStringList english = {
        "error",  "errors",   "failed",   "failure",   "fail",       "cannot",  "unable",    "invalid",
        "not",    "found",    "connection", "file",    "the",        "operation", "during",  "database",
        "network", "request", "shutdown", "access",    "denied",     "permission", "exception", "unknown",
        "could",  "is",       "was",      "such",      "directory",  "unavailable", "timeout", "lock"};
    // The lead of the first line: a system's or a driver's reason may follow a colon.
    const QString first = text.trimmed().section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(": "), 0, 0).toLower();
    // An empty or all-blank message counts as not Portuguese, so a box with no text fails the
    // check.
    if (first.isEmpty())
        return false;
    // Only runs of a to z are words, so an accented word such as "ação" splits into "a" and "o",
    // and neither is in the list.
    static const QRegularExpression word(QStringLiteral("[a-z]+"));
    // Example: "Erro ao gravar: file not found" leaves the lead "erro ao gravar", which has no
    // listed word, so it passes; "Failed to open table" yields "failed" and is rejected.
    for (auto it = word.globalMatch(first); it.hasNext();)
        if (english.contains(it.next().captured()))
            return false;
    return true;
}

// processEvents does not deliver deleteLater requests, so each round delivers DeferredDelete
// events after it. Objects released that way are then gone before the caller looks.
void settle(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// done is tested before any pumping, so a condition that already holds returns true at once
// without running events.
bool pumpUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The clock is checked only between passes, and each pass may spend up to 20 ms on events,
        // so a time out can overshoot ms by about one pass.
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// ---- answering modal dialogs ------------------------------------------------------------

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    // Parented to the answerer, so the polling stops when the answerer is destroyed.
    auto *timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, &ModalAnswerer::tick);
    timer->start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::tick()
{
    // A popup is closed and the tick ends there, so a modal lying under a popup is answered on a
    // later tick.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // Drops the entries of dialogs that have since been deleted, which keeps the list to live
    // dialogs.
    m_answered.removeAll(QPointer<QWidget>());
    // Each dialog is answered once, from the event loop that runs under it: the answer may
    // open a dialog of its own, which the next tick answers.
    if (std::any_of(m_answered.begin(), m_answered.end(), [modal](const QPointer<QWidget> &p) { return p == modal; }))
        return;
    // Recorded before the answer is queued, so a tick that fires before the queued call runs does
    // not queue a second answer to the same dialog.
    m_answered << modal;
    // Queued so the answer runs from the event loop rather than inside the timer slot. The
    // QPointer skips a dialog that closed between the tick and the call.
    QMetaObject::invokeMethod(
        this, [this, target = QPointer<QWidget>(modal)] {
            if (target)
                answer(target);
        },
        Qt::QueuedConnection);
}

void ModalAnswerer::answer(QWidget *w)
{
    // The class name is noted for every widget answered, whichever branch then handles it.
    dialogs << QString::fromLatin1(w->metaObject()->className());
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        boxTexts << box->text();
        // The button is picked in this order: the first visible ActionRole button, then the escape
        // button, then the default button, then the first button. A box with no buttons at all is
        // rejected.
        QAbstractButton *choice = nullptr;
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole && b->isVisible()) {
                choice = b;
                break;
            }
        if (!choice)
            choice = box->escapeButton();
        if (!choice)
            choice = box->defaultButton();
        if (!choice && !box->buttons().isEmpty())
            choice = box->buttons().first();
        if (choice)
            choice->click();
        else
            box->reject();
        return;
    }
    if (auto *preview = qobject_cast<ReportPreview *>(w)) {
        // Title and zoom are read before close, while the preview still exists.
        previews << Preview{preview->document().title, preview->zoomFactor()};
        preview->close();
        return;
    }
    if (qobject_cast<TFrmPesquisaEmpresa *>(w) || qobject_cast<TFrmLocalizadespesa *>(w)) {
        // The search windows end with Accepted or Rejected according to acceptSearches, so a true
        // setting lets the code behind their OK run.
        static_cast<QDialog *>(w)->done(acceptSearches ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(w)) {
        dialog->reject(); // file and print dialogs, the modal windows of the program
        return;
    }
    // A modal widget that is not a QDialog has no reject, so it is closed.
    w->close();
}

void ModalAnswerer::closeEverything()
{
    // Each round first runs pending events, so the close from the previous round has taken effect.
    // The cap of 50 ends the loop without error if dialogs keep reopening. Unlike answer, no
    // button is pressed here.
    for (int round = 0; round < 50; ++round) {
        settle(1);
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            continue;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

// ---- what a window offers ---------------------------------------------------------------

QList<QKeySequence> programKeys()
{
    // Twelve keys, sent in this order by the input actions. The loop there stops once a key has
    // closed or disabled the window or the input, so the later keys are then not sent.
    return {QKeySequence(Qt::Key_F1),     QKeySequence(Qt::Key_F2),  QKeySequence(Qt::Key_Delete),
            QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_Up),
            QKeySequence(Qt::Key_X),      QKeySequence(Qt::Key_9),    QKeySequence(Qt::CTRL | Qt::Key_V),
            QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Tab), QKeySequence(Qt::Key_Escape)};
}

void fillClipboard()
{
    // What a user pastes by mistake: letters, a quote, a line break, a long run of digits.
    QApplication::clipboard()->setText(QStringLiteral("1' OR 'A'='A\n9999999999999999999,99 ação"));
}

namespace {

QString label(const QWidget *w)
{
    // Order: object name, then button text without its mnemonic "&" (text "&Gravar" gives
    // "Gravar"), then tool tip, then class name.
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return QString(b->text()).remove(QLatin1Char('&'));
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->toolTip().isEmpty())
        return b->toolTip();
    return QString::fromLatin1(w->metaObject()->className());
}

bool usable(const QWidget *w, const QWidget *window)
{
    // isVisibleTo checks visibility up to window itself, whether or not window is on screen. Names
    // beginning "qt_" mark the toolkit's own inner widgets, which are left out.
    return w->isVisibleTo(window) && w->isEnabled() && !w->objectName().startsWith(QLatin1String("qt_"));
}

bool isInput(QWidget *w)
{
    if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
        || qobject_cast<QTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w))
        return true;
    // A line edit of its own, not the one inside a combo box or a spin box.
    if (qobject_cast<QLineEdit *>(w))
        return !qobject_cast<QComboBox *>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
    // Anything else, labels and frames included, gets no key action.
    return false;
}

} // namespace

QList<Action> actionsOf(QWidget *window)
{
    // The test runs action i of a freshly opened window, so the list must come out in the same
    // order each time it is built for the same state.
    QList<Action> out;
    const QPointer<QWidget> win(window);

    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        // A button of a closed group of the side bar: the user opens its group first.
        GroupBar *bar = nullptr;
        // Walks up the parents until a GroupBar encloses the button, if any does.
        for (QWidget *p = b->parentWidget(); p && !bar; p = p->parentWidget())
            bar = qobject_cast<GroupBar *>(p);
        // A button under a group bar that is enabled, hidden and named is taken as one in a closed
        // group. Unnamed hidden buttons there are skipped.
        if (bar && b->isEnabled() && !b->isVisibleTo(window) && !b->objectName().isEmpty()) {
            const QPointer<QAbstractButton> button(b);
            const QPointer<GroupBar> groups(bar);
            out << Action{QStringLiteral("abre o grupo e clica em ") + label(b), [button, groups] {
                              // Clicks the group headers in turn until the button shows or the
                              // headers run out. The loop stops early if the bar or the button has
                              // been deleted.
                              for (int g = 0; groups && button && !button->isVisible() && g < groups->groupCount(); ++g)
                                  QTest::mouseClick(groups->header(g), Qt::LeftButton);
                              if (button && button->isVisible() && button->isEnabled())
                                  QTest::mouseClick(button, Qt::LeftButton);
                          }};
            continue;
        }
        // Every other button needs to be visible, enabled and not internal.
        if (!usable(b, window))
            continue;
        const QPointer<QAbstractButton> button(b);
        out << Action{QStringLiteral("clique em ") + label(b), [button] {
                          if (button && button->isVisible() && button->isEnabled())
                              QTest::mouseClick(button, Qt::LeftButton);
                      }};
    }

    for (QAction *a : window->findChildren<QAction *>()) {
        // Only each action's primary shortcut is used, and it is sent to the window rather than to
        // a focused child.
        if (a->shortcut().isEmpty() || !a->isEnabled())
            continue;
        const QKeySequence keys = a->shortcut();
        out << Action{QStringLiteral("atalho ") + keys.toString(), [win, keys] {
                          if (win && win->isVisible())
                              QTest::keySequence(win, keys);
                      }};
    }

    for (QWidget *w : window->findChildren<QWidget *>()) {
        // QHeaderView is itself an item view, so headers are excluded here and clicked through
        // their list's title action instead.
        if (!usable(w, window) || !isInput(w) || qobject_cast<QHeaderView *>(w))
            continue;
        const QPointer<QWidget> input(w);
        out << Action{QStringLiteral("teclas em ") + label(w), [win, input] {
                          for (const QKeySequence &key : programKeys()) {
                              // Checked again before each key, since a key such as Escape or
                              // Return may close the window or disable the input.
                              if (!win || !win->isVisible() || !input || !input->isVisible() || !input->isEnabled())
                                  return;
                              // The key goes to the input directly, but focus is set first so that
                              // focus-dependent handling sees the same state a user would.
                              input->setFocus(Qt::OtherFocusReason);
                              QTest::keySequence(input, key);
                              settle(1);
                          }
                      }};
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view)
            continue;
        const QPointer<QAbstractItemView> list(view);
        out << Action{QStringLiteral("duplo clique em ") + label(w), [list] {
                          if (!list || !list->isVisible())
                              return;
                          // An empty list gets its viewport's centre. Otherwise the first cell is
                          // hit, so the row's double-click handler runs.
                          QPoint at = list->viewport()->rect().center();
                          if (list->model() && list->model()->rowCount() > 0)
                              at = list->visualRect(list->model()->index(0, 0)).center();
                          QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                      }};
        QHeaderView *header = nullptr;
        if (auto *table = qobject_cast<QTableView *>(view))
            header = table->horizontalHeader();
        else if (auto *tree = qobject_cast<QTreeView *>(view))
            header = tree->header();
        if (header && header->isVisibleTo(window) && header->count() > 0) {
            const QPointer<QHeaderView> titles(header);
            out << Action{QStringLiteral("títulos de ") + label(w), [titles] {
                              // At most the first three sections. x is the middle of each section
                              // in viewport coordinates: a section at 0 that is 80 wide is clicked
                              // at x 40.
                              for (int s = 0; titles && titles->isVisible() && s < std::min(titles->count(), 3); ++s) {
                                  const int x = titles->sectionViewportPosition(s) + titles->sectionSize(s) / 2;
                                  QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                    QPoint(x, titles->height() / 2));
                                  settle(1);
                              }
                          }};
        }
    }

    // The title bar's close button, Alt+F4.
    out << Action{QStringLiteral("fechar a janela"), [win] {
                      if (win && win->isVisible())
                          win->close();
                  }};
    return out;
}

} // namespace sigap::test
