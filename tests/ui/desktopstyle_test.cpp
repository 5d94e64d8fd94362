// Qt's own dialogs in Portuguese: translated texts where Qt's translations are installed, and
// the file dates in the program's Brazilian form.
#include "app/desktopstyle.h"
#include "sigap/ui/folderdialog.h"
#include "support/testfiles.h" // readable QString values in failure messages

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Reads the horizontal header text of each column in column order. If the model has no columns the
// list is empty, so the comparison below fails instead of passing.
QStringList headers(const QAbstractItemModel *model)
{
    QStringList list;
    for (int i = 0; i < model->columnCount(); ++i)
        list << model->headerData(i, Qt::Horizontal).toString();
    return list;
}

} // namespace

TEST(QtDialogs, FolderDialogTextsInPortuguese)
{
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm");
    if (!QFile::exists(qm))
        GTEST_SKIP() << "Qt's Portuguese translations are not installed (" << qm.toStdString() << ")";

    // The test owns the returned translator. The Remove guard takes it off the application and
    // deletes it when the scope ends, so later tests in the same process see Qt's untranslated
    // texts again.
    QTranslator *translator = sigap::installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr);
    struct Remove
    {
        QTranslator *t;
        ~Remove()
        {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    } remove{translator};

    QTemporaryDir dir;
    QFileDialog dialog(nullptr, QStringLiteral("Selecione onde o Arquivo será Gerado"), dir.path());
    // Forcing Qt's own widget dialog makes its child tree view and file-type combo box exist, so
    // they can be found by object name. A native dialog has no such children.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(headers(tree->model()),
              QStringList({QStringLiteral("Nome"), QStringLiteral("Tamanho"), QStringLiteral("Tipo"),
                           QStringLiteral("Data de modificação")}));
    const auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), QStringLiteral("Pastas"));
}

TEST(QtDialogs, FolderDialogDatesInBrazilianForm)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Empenho.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<x/>");
    file.flush(); // a later flush would set the time again
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 5), QTime(9, 7)), QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QString(), dir.path());
    sigap::useBrazilianDates(dialog);
    const auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    const QAbstractItemModel *model = tree->model();
    // The dialog lists the folder in the background.
    QString shown;
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 10 s, processing events 50 ms at a time, until the file's row appears.
    // Column 3 is the fourth header, the modification date, as the previous test shows. If the row
    // never appears, shown stays empty and the expectation fails.
    while (shown.isEmpty() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QModelIndex root = tree->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            if (model->index(row, 0, root).data().toString() == QStringLiteral("Empenho.xml"))
                shown = model->index(row, 3, root).data().toString();
    }
    // The time 2026-12-05 09:07 is expected as day/month/year with a 24-hour clock: "05/12/2026
    // 09:07".
    EXPECT_EQ(shown, QStringLiteral("05/12/2026 09:07"));
}
