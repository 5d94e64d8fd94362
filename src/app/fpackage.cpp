/*
 * Shows a one-column tree with one top entry per module returned by loadedModules(), each with a
 * Contains branch and a Requires branch. For the executable, Contains lists the program units from
 * the build-time SIGAP_UNITS list; for a shared library it lists only its soname. Requires lists
 * each library the module needs, and only the executable gets a Description line. The constructor
 * builds the widgets and calls FormCreate last, because FormCreate writes into TreeView1.
 */
#include "app/fpackage.h"

#include "base/loadedmodules.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#ifndef SIGAP_UNITS
// With no list given at build time the string is empty, and SkipEmptyParts turns it into an empty
// unit list.
#define SIGAP_UNITS ""
#endif

namespace sigap {

QStringList TFPackage::programUnits()
{
    // For example "sigap/run,app/main," gives app/main then sigap/run after sorting; the trailing
    // comma yields no empty entry.
    QStringList units = QString::fromUtf8(SIGAP_UNITS).split(QLatin1Char(','), Qt::SkipEmptyParts);
    units.sort();
    return units;
}

TFPackage::TFPackage(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FPackage"));
    setWindowTitle(QStringLiteral("Package Information"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);
    // Esc closes the window whatever control has the focus.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // WindowShortcut makes Esc act anywhere in this dialog, and reject closes it the same way the
    // window's close button does.
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QDialog::reject);
    resize(560, 520);
    FormCreate();
}

void TFPackage::FormCreate()
{
    const auto add = [](QTreeWidgetItem *parent, const QString &text) {
        auto *item = new QTreeWidgetItem(parent, QStringList{text});
        return item;
    };
    for (const LoadedModule &module : loadedModules()) {
        // Only the first 200 characters of a module's file name are shown.
        auto *top = new QTreeWidgetItem(TreeView1, QStringList{module.fileName.left(200)});
        QTreeWidgetItem *contains = add(top, QStringLiteral("Contains"));
        QTreeWidgetItem *requires_ = add(top, QStringLiteral("Requires"));
        QString description;
        if (module.executable) {
            for (const QString &unit : programUnits()) {
                // Only the unit named exactly app/main is marked as the main unit; every other
                // unit gets a trailing space.
                if (unit == QLatin1String("app/main"))
                    add(contains, unit + QStringLiteral(" ( Main Unit )"));
                else
                    add(contains, unit + QLatin1Char(' '));
            }
            description = QStringLiteral("TCE - RO (SIGAP) - Gerador de Arquivos XML para o SIGAP, versão ")
                        + QStringLiteral(SIGAP_VERSION);
        } else if (!module.dynamic.soname.isEmpty()) {
            add(contains, module.dynamic.soname + QStringLiteral(" ( Package Unit )"));
        }
        for (const QString &lib : module.dynamic.needed)
            add(requires_, lib);
        // description is set only in the executable's branch, so libraries get no Description
        // line.
        if (!description.isEmpty())
            add(top, QStringLiteral("Description: ") + description);
    }
}

} // namespace sigap
