// The user's manual inside the program: the chapters (Markdown compiled in as resources
// under :/manual) shown in a help window, opened by F1 or the main window's "Ajuda" at the
// chapter of the window in use.
#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QListWidget;
class QPushButton;
class QTextBrowser;

namespace sigap {

// The manual's chapters as its index lists them, in order: (title, file name).
QList<QPair<QString, QString>> manualChapters();

// The manual's index, the page listing the chapters.
QString manualIndex();

// The chapter that describes the window holding widget: that of the nearest enclosing window
// the manual describes, known by its objectName; the index when there is none.
QString helpChapterFor(const QWidget *widget);

class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows chapter (a file name of the manual, as "04-gerar-arquivos.md").
    void showChapter(const QString &chapter);
    // The chapter on screen (its file name).
    QString currentChapter() const;

    QListWidget *lstCapitulos = nullptr;
    QTextBrowser *txtManual = nullptr;
    QPushButton *btnVoltar = nullptr, *btnAvancar = nullptr, *btnSumario = nullptr, *btnFechar = nullptr;

private:
    void chapterShown();
    void fitImages();
};

// Opens the help window at chapter over the window that has the focus (a window of its own
// beside the program's windows, usable also while a modal window is open there), or brings
// the one already open there forward at that chapter.
HelpWindow *showHelp(const QString &chapter, QWidget *over);

// F1 anywhere in the program opens the help at the chapter of the window in use. Widgets that
// take F1 for themselves (the remaining-payables grid looks budget units up with it) carry the
// property "teclaF1Propria" and keep it.
class HelpKey : public QObject
{
    Q_OBJECT
public:
    explicit HelpKey(QObject *parent = nullptr);
    ~HelpKey() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace sigap
