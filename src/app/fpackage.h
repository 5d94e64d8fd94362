// "Package Information": the modules loaded in the process, what each contains and
// requires. Shown before the main window when the program is started with "design".
#pragma once

#include <QDialog>

class QTreeWidget;

namespace sigap {

class TFPackage : public QDialog
{
    Q_OBJECT
public:
    explicit TFPackage(QWidget *parent = nullptr);

    QTreeWidget *TreeView1 = nullptr;

    // The program's own units as built into the executable ("app/main", "sigap/run", ...).
    static QStringList programUnits();

private:
    void FormCreate();
};

} // namespace sigap
