// The package information window: the loaded modules with what each contains and requires.
#include "uitestsupport.h"

#include "app/fpackage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

using namespace sigap;
using sigap::test::control;

namespace {

QStringList childTexts(QTreeWidgetItem *item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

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
    TFPackage window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Package Information"));
    QTreeWidget *tree = control<QTreeWidget>(&window, "TreeView1");
    ASSERT_GT(tree->topLevelItemCount(), 3);

    QTreeWidgetItem *exe = tree->topLevelItem(0);
    EXPECT_EQ(exe->text(0), QCoreApplication::applicationFilePath());
    QTreeWidgetItem *contains = childNamed(exe, QStringLiteral("Contains"));
    QTreeWidgetItem *requires_ = childNamed(exe, QStringLiteral("Requires"));
    ASSERT_TRUE(contains && requires_);
    const QStringList units = childTexts(contains);
    EXPECT_TRUE(units.contains(QStringLiteral("app/main ( Main Unit )")));
    EXPECT_TRUE(units.contains(QStringLiteral("generation/ui/frmxml ")));
    EXPECT_TRUE(units.contains(QStringLiteral("app/fpackage ")));
    const QStringList needed = childTexts(requires_);
    EXPECT_TRUE(needed.contains(QStringLiteral("libQt6Widgets.so.6")));
    EXPECT_TRUE(needed.contains(QStringLiteral("libfbclient.so.2")));
    EXPECT_TRUE(childTexts(exe).last().startsWith(QStringLiteral("Description: ")));

    // A library: its SONAME as what it contains, its own requirements.
    QTreeWidgetItem *widgets = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0).contains(QStringLiteral("libQt6Widgets.so")))
            widgets = tree->topLevelItem(i);
    ASSERT_NE(widgets, nullptr);
    EXPECT_EQ(childTexts(childNamed(widgets, QStringLiteral("Contains"))),
              QStringList{QStringLiteral("libQt6Widgets.so.6 ( Package Unit )")});
    const QStringList widgetsNeed = childTexts(childNamed(widgets, QStringLiteral("Requires")));
    EXPECT_TRUE(widgetsNeed.contains(QStringLiteral("libQt6Gui.so.6")));
    EXPECT_TRUE(widgetsNeed.contains(QStringLiteral("libQt6Core.so.6")));
    EXPECT_EQ(childNamed(widgets, QStringLiteral("Description: ")), nullptr);

    // Esc closes it, whatever control has the focus.
    window.show();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}
