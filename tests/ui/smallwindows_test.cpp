/*
 * Checks three small pieces of the program against the running test process itself. The package
 * window's tree must start with the test executable, with a Contains branch of units, a Requires
 * branch of library names and a final Description line, and it must also hold library entries
 * built from their ELF data. readElfDynamic gets empty, plain-text and cut-short copies of
 * /proc/self/exe and must never report needed libraries without success. The wait windows are
 * checked for size, flags, opacity and texts, and WaitWindow must destroy its window when its
 * scope ends, including when an exception leaves it.
 */
#include "uitestsupport.h"

#include "app/fpackage.h"
#include "app/loadedmodules.h"
#include "reports/ui/frmaguarde.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <stdexcept>

using namespace sigap;
using sigap::test::control;

namespace {

// Collects the column-0 texts of the direct children, in tree order; a leaf gives an empty list.
QStringList childTexts(QTreeWidgetItem *item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// Returns the first direct child whose column-0 text equals text exactly, trailing spaces
// included, or nullptr when there is none.
QTreeWidgetItem *childNamed(QTreeWidgetItem *item, const QString &text)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text)
            return item->child(i);
    return nullptr;
}

} // namespace

// The package window lists this process: the executable first with the program's own units,
// then the libraries with their names and what they require, read from their ELF files.
TEST(PackageWindow, ListsTheLoadedModulesWithWhatTheyContainAndRequire)
{
    // The tree is inspected before show(), so it must already be filled when the window is
    // constructed.
    TFPackage window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Package Information"));
    QTreeWidget *tree = control<QTreeWidget>(&window, "TreeView1");
    // More than three entries: the executable plus at least three libraries.
    ASSERT_GT(tree->topLevelItemCount(), 3);

    // The executable is expected as the first top-level entry, before any library.
    QTreeWidgetItem *exe = tree->topLevelItem(0);
    EXPECT_EQ(exe->text(0), QCoreApplication::applicationFilePath());
    QTreeWidgetItem *contains = childNamed(exe, QStringLiteral("Contains"));
    QTreeWidgetItem *requires_ = childNamed(exe, QStringLiteral("Requires"));
    ASSERT_TRUE(contains && requires_);
    const QStringList units = childTexts(contains);
    // Exact matches: the main unit carries the " ( Main Unit )" suffix, and the other units end in
    // one trailing space.
    EXPECT_TRUE(units.contains(QStringLiteral("app/main ( Main Unit )")));
    EXPECT_TRUE(units.contains(QStringLiteral("sigap/ui/frmxml ")));
    EXPECT_TRUE(units.contains(QStringLiteral("app/fpackage ")));
    const QStringList needed = childTexts(requires_);
    // Requirements are bare library names such as libQt6Widgets.so.6, with no directory.
    EXPECT_TRUE(needed.contains(QStringLiteral("libQt6Widgets.so.6")));
    EXPECT_TRUE(needed.contains(QStringLiteral("libfbclient.so.2")));
    EXPECT_TRUE(childTexts(exe).last().startsWith(QStringLiteral("Description: ")));

    // A library: its SONAME as what it contains, its own requirements.
    QTreeWidgetItem *widgets = nullptr;
    // The library is found by substring; the loop does not stop, so the last matching entry is the
    // one kept.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).contains(QStringLiteral("libQt6Widgets.so")))
            widgets = tree->topLevelItem(i);
    ASSERT_NE(widgets, nullptr);
    // A library's Contains branch holds a single entry: its own name with " ( Package Unit )".
    EXPECT_EQ(childTexts(childNamed(widgets, QStringLiteral("Contains"))),
              QStringList{QStringLiteral("libQt6Widgets.so.6 ( Package Unit )")});
    const QStringList widgetsNeed = childTexts(childNamed(widgets, QStringLiteral("Requires")));
    EXPECT_TRUE(widgetsNeed.contains(QStringLiteral("libQt6Gui.so.6")));
    EXPECT_TRUE(widgetsNeed.contains(QStringLiteral("libQt6Core.so.6")));
    // Only the executable gets a Description line.
    EXPECT_EQ(childNamed(widgets, QStringLiteral("Description: ")), nullptr);

    // Esc closes it, whatever control has the focus.
    window.show();
    // The key goes to the tree, not to the window, so closing on Esc must not depend on which
    // child has the focus.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// Files that are not ELF objects, or are cut short, are refused without reading past them.
TEST(PackageWindow, ElfReaderRefusesWhatItCannotRead)
{
    QTemporaryDir dir;
    QFile lib(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly));
    // The test binary's own bytes give a real ELF image to cut into the damaged cases.
    const QByteArray elf = lib.readAll();
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    // Four inputs: no bytes, text with no ELF header, only the first 64 bytes, and the first third
    // of the file.
    const Case cases[] = {{"empty", QByteArray()},
                          {"text", QByteArray("not an elf file at all, just text")},
                          {"header-only", elf.left(64)},
                          {"truncated", elf.left(elf.size() / 3)}};
    for (const Case &c : cases) {
        QFile f(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        const ElfDynamic d = readElfDynamic(f.fileName());
        // In every case a non-empty needed list is accepted only together with ok.
        EXPECT_TRUE(d.needed.isEmpty() || d.ok) << c.name;
        // ok is not checked for the truncated case; the other three must fail.
        if (QByteArray(c.name) != "truncated")
            EXPECT_FALSE(d.ok) << c.name;
    }
    // The whole, uncut binary is the control case: it must read and list Qt Core.
    const ElfDynamic self = readElfDynamic(QStringLiteral("/proc/self/exe"));
    EXPECT_TRUE(self.ok);
    EXPECT_TRUE(self.needed.contains(QStringLiteral("libQt6Core.so.6")));
}

// The wait windows: borderless, on top, partly transparent, centred, with their texts; the
// guard frees the window also when the work fails.
TEST(WaitWindows, LookAndLifetime)
{
    // A QPointer turns null when its window is deleted, so the test can see the destruction
    // without owning the window.
    QPointer<TFrmAguarde> calculando;
    {
        WaitWindow<TFrmAguarde> wait;
        calculando = wait.window();
        TFrmAguarde *w = wait.window();
        // WaitWindow shows the window while it is being constructed; no show() call is made.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->size(), QSize(238, 51));
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_NEAR(w->windowOpacity(), 220.0 / 255.0, 0.01);
        EXPECT_EQ(control<QLabel>(w, "Label1")->text(), QStringLiteral("Calculando..."));
        EXPECT_EQ(control<QLabel>(w, "Label2")->text(), QStringLiteral("Aguarde..."));
        EXPECT_TRUE(control<QLabel>(w, "Label1")->font().italic());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Within 2 pixels (Manhattan distance) of the centre of the primary screen's available
        // area, allowing for rounding an odd size in half.
        EXPECT_LE((w->geometry().center() - screen.center()).manhattanLength(), 2);
    }
    // The window was deleted when the guard went out of scope.
    EXPECT_TRUE(calculando.isNull());

    QPointer<TfrmAguardeVista> vista;
    try {
        WaitWindow<TfrmAguardeVista> wait;
        vista = wait.window();
        EXPECT_EQ(wait.window()->size(), QSize(187, 45));
        EXPECT_EQ(control<QLabel>(wait.window(), "lblCaption")->text(), QStringLiteral("Aguarde..."));
        EXPECT_FALSE(control<QProgressBar>(wait.window(), "PROGRESS")->isVisible()); // maximum 1
        // The guard's destructor runs during stack unwinding, before the catch block is entered.
        throw std::runtime_error("falha no trabalho");
    } catch (const std::runtime_error &) {
    }
    // The window is gone after the exception, just as on a normal scope exit.
    EXPECT_TRUE(vista.isNull());

    // A window with no guard: with a maximum other than 1, show() makes the gauge visible.
    TfrmAguardeVista withGauge;
    withGauge.PROGRESS->setMaximum(20);
    withGauge.show();
    EXPECT_TRUE(withGauge.PROGRESS->isVisible());
}
