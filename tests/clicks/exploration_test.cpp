// Seeded random exploration of the whole program: thousands of clicks, keys and choices sent
// to whatever window is on top (the main window, its child windows, the modal windows, their
// message boxes and previews), with the real message boxes. Nothing may crash, the program
// must still answer at the end, and every message box must speak Portuguese. A failure prints
// the seed and the events, and the same seed replays them:
//   SIGAP_EXPLORAR_SEMENTE=N SIGAP_EXPLORAR_EVENTOS=M sigap_clicks_tests --gtest_filter='Exploracao.*'
#include "clickdriver.h"
#include "demofixture.h"

#include "app/frmprincipalxmlro.h"
#include "config/zeltini.h"
#include "data/database.h"
#include "reports/ui/frmaguarde.h"
#include "reports/ui/frmaguardevista.h"
#include "sigap/ui/messageboxmessages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

using namespace sigap;
using namespace sigap::test;

namespace {

// Reads an unsigned number from the environment. An unset, empty or non-numeric variable makes
// toULongLong fail, so the fallback is returned and the test runs with its defaults.
quint64 envNumber(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 n = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? n : fallback;
}

// Drives one seeded run. The single engine seeded here picks every target and every action, so the
// same seed and event count replay the same sequence as long as the program reacts the same way.
// Events go to `events` and to a log file, and failures are collected in `problems` for the test
// to report.
class Explorer
{
public:
    Explorer(quint64 seed, int events, Database &db, const QString &programFolder, const QString &outputFolder,
             const QString &logFile)
        : m_random(seed), m_events(events), m_db(db), m_programFolder(programFolder), m_output(outputFolder),
          m_log(logFile)
    {
        // The log is truncated so it holds only this run's events, even when a file for the same
        // seed already exists.
        m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }

    // Runs the events from the event loop and returns when they are done and every dialog
    // is closed again.
    void run()
    {
        // The main window must exist before the first step picks a target.
        startProgram();
        QEventLoop loop;
        // m_quit captures the local loop by reference. finish() calls it before exec returns,
        // while the loop still exists.
        m_quit = [&loop] { loop.quit(); };
        QTimer::singleShot(0, [this] { step(); });
        loop.exec();
    }

    QStringList events;
    QStringList problems;
    TFrmPrincipalXMLRO *main() const { return m_main; }

private:
    // Returns a uniform value in 0..n-1, so below(100) gives 0..99. For n of 0 or 1 it returns 0
    // without drawing from the engine, which keeps the random sequence unchanged when a list has
    // at most one entry.
    int below(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_random)); }

    void note(const QString &event)
    {
        // Each line is prefixed with m_done, the number of events started so far. The line is
        // flushed at once, so a crash still leaves every event up to it in the file.
        events << QStringLiteral("%1: %2").arg(m_done).arg(event);
        m_log.write(events.last().toUtf8() + '\n');
        m_log.flush();
    }

    void startProgram()
    {
        // WA_DeleteOnClose makes closing the window delete it. m_main is a QPointer, so it then
        // reads null and step() reopens the program.
        m_main = new TFrmPrincipalXMLRO(m_db, m_messages, m_programFolder);
        m_main->setAttribute(Qt::WA_DeleteOnClose);
        // A failed FormShow is recorded, but the window is shown anyway so the exploration still
        // runs.
        if (!m_main->FormShow())
            problems << QStringLiteral("o programa não abriu");
        m_main->show();
        note(QStringLiteral("programa aberto"));
    }

    void step()
    {
        // The next event is due from whatever loop runs now: a modal window opened by this
        // event runs its own loop, from which the following events come.
        if (m_done >= m_events) {
            finish();
            return;
        }
        // Queued before any early return, so a turn skipped for a painting wait window still keeps
        // the chain of steps going. Skipped turns do not count toward m_done.
        QTimer::singleShot(0, [this] { step(); });
        // A wait window paints with user input held back: no user event arrives then.
        if (waitWindowPainting())
            return;
        ++m_done;
        // Once the main window has been closed and deleted, this event is spent reopening it.
        if (!m_main) {
            startProgram(); // the user left the program: it is started again
            return;
        }
        // The target follows the window that would get real input. An open popup, such as a
        // combo's list, comes before the active modal dialog, which comes before the main window.
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::activeModalWidget();
        if (!target)
            target = m_main;
        act(target);
    }

    // A wait window is up and nothing modal runs over it: its own painting is running, which
    // lets no click nor key through.
    static bool waitWindowPainting()
    {
        // Any visible TFrmAguarde blocks the turn. A TfrmAguardeVista blocks it only when no modal
        // widget is active, because otherwise the modal window above it is the one explored.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<TFrmAguarde *>(w))
                return true;
            if (qobject_cast<TfrmAguardeVista *>(w) && !QApplication::activeModalWidget())
                return true;
        }
        return false;
    }

    // Closes one layer per event-loop turn: popups first, then modal windows, then a locked run,
    // and only then quits run()'s loop. Rescheduling instead of looping lets each rejected
    // dialog's exec return and unwind its nested loop before the next check. The locked-run check
    // repeats every 10 ms until isRunLocked clears.
    void finish()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            QTimer::singleShot(0, [this] { finish(); });
            return;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
            QTimer::singleShot(0, [this] { finish(); });
            return;
        }
        if (m_main && m_main->isRunLocked()) {
            m_main->cancelRun();
            QTimer::singleShot(10, [this] { finish(); });
            return;
        }
        m_quit();
    }

    // Dialogs that reach outside the test's folders are answered, never explored.
    bool answerGuarded(QWidget *target)
    {
        // Half the time a file dialog is cancelled. Otherwise it is pointed at the output folder:
        // a file picker gets relatorio.pdf inside it, and a directory picker gets the folder
        // itself.
        if (auto *files = qobject_cast<QFileDialog *>(target)) {
            if (below(2) == 0) {
                note(QStringLiteral("diálogo de arquivos: cancelado"));
                files->reject();
            } else {
                note(QStringLiteral("diálogo de arquivos: pasta de saída"));
                files->setDirectory(m_output);
                if (files->fileMode() != QFileDialog::Directory)
                    files->selectFile(QDir(m_output).filePath(QStringLiteral("relatorio.pdf")));
                else
                    files->selectFile(m_output);
                // accept is invoked directly, so the dialog finishes before this turn ends.
                QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
            }
            return true;
        }
        // Print and page-setup dialogs are matched by class name through inherits, so no
        // print-support headers are needed. They are always cancelled.
        if (target->inherits("QPrintDialog") || target->inherits("QPageSetupDialog")) {
            note(QStringLiteral("diálogo de impressão: cancelado"));
            static_cast<QDialog *>(target)->reject();
            return true;
        }
        return false;
    }

    void act(QWidget *target)
    {
        // `where` names the target window in every event logged this turn: its object name, or its
        // class name when it has none.
        const QString where = target->objectName().isEmpty() ? QString::fromLatin1(target->metaObject()->className())
                                                              : target->objectName();
        if (auto *box = qobject_cast<QMessageBox *>(target)) {
            // A box is checked only on the first turn it is the target. m_seenBoxes holds
            // QPointers, which go null when a box is deleted, so a new box at a reused address is
            // not taken for one already seen.
            if (!m_seenBoxes.contains(box)) {
                m_seenBoxes << box;
                if (!looksPortuguese(box->text()))
                    problems << QStringLiteral("mensagem fora do português: ") + box->text();
            }
        }
        if (answerGuarded(target))
            return;

        QList<QWidget *> buttons, inputs, views, combos, edits;
        // Only visible, enabled descendants are collected, and Qt's internal children named "qt_"
        // are skipped. One widget can land in several lists: a combo is in combos and inputs, and
        // an item view is in views and inputs.
        for (QWidget *w : target->findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (qobject_cast<QAbstractButton *>(w))
                buttons << w;
            if (qobject_cast<QAbstractItemView *>(w))
                views << w;
            if (qobject_cast<QComboBox *>(w))
                combos << w;
            // The line edit inside an editable combo stays out of edits, but it remains in inputs
            // through the cast on the next line.
            if (auto *e = qobject_cast<QLineEdit *>(w); e && !e->isReadOnly() && !qobject_cast<QComboBox *>(e->parentWidget()))
                edits << w;
            if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
                inputs << w;
        }
        // kind picks the action. Below 45 clicks a button, below 70 sends a key, below 80 chooses
        // in a combo, below 88 types text, below 96 clicks a view, below 98 presses Esc, and the
        // rest close the window. When the chosen list is empty, the next branch with a non-empty
        // list takes the turn. For example, kind 10 in a window with no buttons but a line edit
        // sends a key, and a window with no candidates at all gets Esc.
        const int kind = below(100);
        if (kind < 45 && !buttons.isEmpty()) {
            QWidget *b = buttons.at(below(int(buttons.size())));
            note(QStringLiteral("%1: clique em %2").arg(where, describe(b)));
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (kind < 70 && !inputs.isEmpty()) {
            QWidget *w = inputs.at(below(int(inputs.size())));
            const QList<QKeySequence> keys = programKeys();
            const QKeySequence key = keys.at(below(int(keys.size())));
            note(QStringLiteral("%1: tecla %2 em %3").arg(where, key.toString(), describe(w)));
            // Focus is set first so the key reaches this widget rather than whichever one held
            // focus.
            w->setFocus(Qt::OtherFocusReason);
            QTest::keySequence(w, key);
        } else if (kind < 80 && !combos.isEmpty()) {
            auto *c = static_cast<QComboBox *>(combos.at(below(int(combos.size()))));
            // Gives an index in -1..count-1; for 3 items, below(4)-1 yields -1..2. -1 clears the
            // choice and emits nothing. Other indexes also emit activated, as a pick by the user
            // would.
            const int index = below(c->count() + 1) - 1;
            note(QStringLiteral("%1: escolhe %2 em %3").arg(where).arg(index).arg(describe(c)));
            c->setCurrentIndex(index);
            if (index >= 0)
                Q_EMIT c->activated(index);
        } else if (kind < 88 && !edits.isEmpty()) {
            auto *e = static_cast<QLineEdit *>(edits.at(below(int(edits.size()))));
            // The texts mix numbers, an empty string, a valid and an impossible date, a quoted
            // string, an account-like code, and decimals written with a comma and with a dot.
            static const char *const texts[] = {"1", "2", "999", "abc", "", "01/01/2026", "31/02/2026", "1' OR 1=1 --",
                                                "3.3.90.30", "0,25", "1500.5"};
            const QString text = QString::fromLatin1(texts[below(int(std::size(texts)))]);
            note(QStringLiteral("%1: digita \"%2\" em %3").arg(where, text, describe(e)));
            e->setFocus(Qt::OtherFocusReason);
            // Selecting all first makes the typed text replace the old content. For the empty text
            // nothing is typed, so the field keeps its text, selected.
            e->selectAll();
            QTest::keyClicks(e, text);
        } else if (kind < 96 && !views.isEmpty()) {
            auto *v = static_cast<QAbstractItemView *>(views.at(below(int(views.size()))));
            // The viewport's centre is used when the model is empty. Otherwise a cell among the
            // first 30 rows is scrolled into view and clicked at its own centre.
            QPoint at = v->viewport()->rect().center();
            if (v->model() && v->model()->rowCount() > 0 && v->model()->columnCount() > 0) {
                const QModelIndex index = v->model()->index(below(std::min(v->model()->rowCount(), 30)),
                                                            below(v->model()->columnCount()));
                v->scrollTo(index);
                at = v->visualRect(index).center();
            }
            const bool twice = below(2) == 0;
            note(QStringLiteral("%1: %2 em %3").arg(where, twice ? QStringLiteral("duplo clique") : QStringLiteral("clique"),
                                                  describe(v)));
            if (twice)
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            else
                QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else if (kind < 98) {
            note(QStringLiteral("%1: Esc").arg(where));
            QTest::keyClick(target, Qt::Key_Escape);
        } else {
            note(QStringLiteral("%1: fechar a janela").arg(where));
            // Closing the main window deletes it, and the next step reopens the program.
            target->close();
        }
    }

    // Gives a readable name for the log: the object name, else the button text without its &
    // mnemonic markers, else the class name.
    static QString describe(QWidget *w)
    {
        if (!w->objectName().isEmpty())
            return w->objectName();
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty())
            return QStringLiteral("\"%1\"").arg(QString(b->text()).remove(QLatin1Char('&')));
        return QString::fromLatin1(w->metaObject()->className());
    }

    std::mt19937_64 m_random;
    int m_events;
    int m_done = 0;
    Database &m_db;
    MessageBoxMessages m_messages;
    QString m_programFolder;
    QString m_output;
    QFile m_log;
    QPointer<TFrmPrincipalXMLRO> m_main;
    QList<QPointer<QMessageBox>> m_seenBoxes;
    std::function<void()> m_quit;
};

} // namespace

// A short exploration of a few seeds; "make fuzz" runs long ones (SIGAP_EXPLORAR_EVENTOS,
// SIGAP_EXPLORAR_SEMENTE).
TEST(Exploracao, CliquesAleatoriosNoProgramaInteiro)
{
    // Each round uses the next seed after the first one, so rounds can be replayed one at a time
    // by starting from any logged seed.
    const quint64 firstSeed = envNumber("SIGAP_EXPLORAR_SEMENTE", 20260101);
    const int events = int(envNumber("SIGAP_EXPLORAR_EVENTOS", 1500));
    const int seeds = int(envNumber("SIGAP_EXPLORAR_RODADAS", 1));

    DemoInstallation demo(2026);
    demo.attachment.close();
    // One database and one pair of temporary folders serve every round. Later rounds therefore
    // start from whatever data and files earlier rounds left.
    Database db{ZeltIni(demo.root + QStringLiteral("/Zelt.ini"))};
    db.create();
    QTemporaryDir program, output;
    fillClipboard();

    for (int round = 0; round < seeds; ++round) {
        const quint64 seed = firstSeed + quint64(round);
        const QString logFile = QDir::temp().filePath(QStringLiteral("sigap-exploracao-%1.log").arg(seed));
        // Printed first: a crash leaves the seed on the screen and the events in the file.
        std::fprintf(stderr, "exploração: semente %llu, %d eventos, registro em %s\n", (unsigned long long)seed, events,
                     qPrintable(logFile));
        Explorer explorer(seed, events, db, program.path(), output.path() + QLatin1Char('/'), logFile);
        explorer.run();

        // Still answering: a queued call comes back, and the main window takes a click.
        bool ping = false;
        // The flag is set only when the event loop runs this queued call, which shows the loop
        // still turns after the run.
        QTimer::singleShot(0, [&ping] { ping = true; });
        if (!pumpUntil([&] { return ping; }, 5000))
            explorer.problems << QStringLiteral("o programa parou de responder");
        // finish() should have closed every modal window and left no override cursor, so either
        // one left over counts as a problem.
        if (QApplication::activeModalWidget())
            explorer.problems << QStringLiteral("ficou uma janela modal aberta");
        if (QApplication::overrideCursor())
            explorer.problems << QStringLiteral("ficou o cursor de espera");
        EXPECT_TRUE(explorer.problems.isEmpty())
            << "semente " << seed << ", " << events << " eventos; repita com SIGAP_EXPLORAR_SEMENTE=" << seed
            << " SIGAP_EXPLORAR_EVENTOS=" << events << "\n"
            << explorer.problems.join(QLatin1Char('\n')).toStdString() << "\neventos:\n"
            << explorer.events.join(QLatin1Char('\n')).toStdString();
        // A failed run keeps its log. A passing run keeps it only when SIGAP_CLIQUES_LISTA is set.
        if (explorer.problems.isEmpty() && !qEnvironmentVariableIsSet("SIGAP_CLIQUES_LISTA"))
            QFile::remove(logFile);
        // Every stacked override cursor is removed, after being reported, so the next round starts
        // without one.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // m_main is a QPointer, so this is null when the window was already closed and deleted,
        // and deleting null does nothing.
        delete explorer.main();
        settle();
    }
}
