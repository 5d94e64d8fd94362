// The manual inside the program: every chapter and picture the manual links to is compiled
// in, F1 opens the chapter of the window in use (and leaves F1 to the remaining-payables grid),
// and "Ajuda" opens that of the current child window.
#include "uitestsupport.h"

#include "app/frmprincipalxmlro.h"
#include "app/helpwindow.h"
#include "registers/ui/frmrestosmanu.h"
#include "reports/ui/frmlocalizadespesa.h"
#include "support/testinstallation.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include <functional>

using namespace sigap;
using sigap::test::control;
using sigap::test::RecordingMessages;
using sigap::test::TempInstallation;

namespace {

// The manual's folder in the source tree.
QString manualSourceDir()
{
    return QStringLiteral(SIGAP_SOURCE_DIR "/docs/manual");
}

QSet<QString> filesUnder(const QString &root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

QString resourceText(const QString &file)
{
    QFile f(QStringLiteral(":/manual/") + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The help window F1 or "Ajuda" opened over a window, if any.
HelpWindow *helpOver(QWidget *window)
{
    return window->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

// The chapter's first heading as the help window shows it: a level-1 heading, not "# ..." text.
QString shownHeading(const HelpWindow &help)
{
    const QTextBlock first = help.txtManual->document()->firstBlock();
    return first.blockFormat().headingLevel() == 1 ? first.text() : QStringLiteral("<sem título: %1>").arg(first.text());
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class HelpTest : public ::testing::Test
{
protected:
    TempInstallation inst;
    std::unique_ptr<Database> db = inst.database();
    RecordingMessages messages;
    QTemporaryDir programDir;
    std::unique_ptr<TFrmPrincipalXMLRO> window;

    TFrmPrincipalXMLRO &open()
    {
        window = std::make_unique<TFrmPrincipalXMLRO>(*db, messages, programDir.path());
        EXPECT_TRUE(window->FormShow());
        window->show();
        return *window;
    }
    void TearDown() override
    {
        window.reset();
        settle();
    }
};

} // namespace

// The program carries the manual as it is in the repository: the same files, every chapter of
// the index, and every chapter and picture a chapter links to.
TEST(Manual, EveryChapterAndPictureLinkedIsInTheProgram)
{
    const auto chapters = manualChapters(); // the program's own reading of the index
    const QSet<QString> onDisk = filesUnder(manualSourceDir());
    const QSet<QString> compiled = filesUnder(QStringLiteral(":/manual"));
    ASSERT_FALSE(onDisk.isEmpty()) << manualSourceDir().toStdString();
    EXPECT_EQ(onDisk - compiled, QSet<QString>()) << "in docs/manual, missing from src/app/manual.qrc";
    EXPECT_EQ(compiled - onDisk, QSet<QString>()) << "in src/app/manual.qrc, missing from docs/manual";

    ASSERT_GE(chapters.size(), 10);
    QStringList pages{manualIndex()};
    for (const auto &chapter : chapters) {
        EXPECT_FALSE(chapter.first.isEmpty());
        pages << chapter.second;
    }
    static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]+)\\)"));
    for (const QString &page : pages) {
        const QString text = resourceText(page);
        ASSERT_FALSE(text.isEmpty()) << page.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("# "))) << page.toStdString() << ": the chapter starts with its title";
        for (auto m = link.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            if (target.contains(QStringLiteral("://")))
                continue;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/manual/") + file))
                << page.toStdString() << " links to " << target.toStdString();
            if (file.endsWith(QStringLiteral(".png"))) {
                EXPECT_FALSE(QImage(QStringLiteral(":/manual/") + file).isNull()) << file.toStdString();
            }
        }
    }
}

// F1 on a control opens the manual at the chapter of the window holding it, rendered as a
// document with its headings and pictures.
TEST_F(HelpTest, F1OpensTheChapterOfTheWindowInUse)
{
    TFrmPrincipalXMLRO &w = open();
    const struct
    {
        const char *what;
        std::function<QWidget *()> focus; // opens the window and returns a control of it
        const char *chapter, *heading;
    } cases[] = {
        {"side bar", [&] { return static_cast<QWidget *>(w.SBGerar); }, "03-janela-principal.md", "A janela principal"},
        {"generation window",
         [&] {
             w.SBGerarClick();
             return static_cast<QWidget *>(control<QWidget>(w.mdiArea(), "CbMes"));
         },
         "04-gerar-arquivos.md", "Gerar Arquivos"},
        {"councillors' register",
         [&] {
             w.SBVereadorClick();
             return static_cast<QWidget *>(control<QTableView>(w.mdiArea(), "DBGrid1"));
         },
         "07-vereadores.md", "Subsídios dos Vereadores"},
        {"entity parameters",
         [&] {
             w.SbEntClick();
             return static_cast<QWidget *>(control<QWidget>(w.mdiArea(), "btnalterar"));
         },
         "08-parametros.md", "Parâmetros da Entidade e das Unidades Orçamentárias"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *target = c.focus();
        settle();
        QTest::keyClick(target, Qt::Key_F1);
        HelpWindow *help = helpOver(&w);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->currentChapter(), QString::fromLatin1(c.chapter));
        EXPECT_EQ(shownHeading(*help), QString::fromUtf8(c.heading));
        ASSERT_NE(help->lstCapitulos->currentItem(), nullptr);
        EXPECT_EQ(help->lstCapitulos->currentItem()->data(Qt::UserRole).toString(), QString::fromLatin1(c.chapter));
        // One help window per window: the next F1 moves the same one.
        EXPECT_EQ(w.findChildren<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    }
    // The generation chapter's picture is there, drawn no wider than the text.
    HelpWindow *help = helpOver(&w);
    help->showChapter(QStringLiteral("04-gerar-arquivos.md"));
    bool picture = false;
    for (QTextBlock b = help->txtManual->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                const QImage file(QStringLiteral(":/manual/") + image.name());
                EXPECT_FALSE(file.isNull()) << image.name().toStdString();
                const double shown = image.width() > 0 ? image.width() : file.width();
                EXPECT_LE(shown, std::max(480, help->txtManual->viewport()->width()));
                picture = true;
            }
    EXPECT_TRUE(picture);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// "Ajuda" takes no focus of its own: it opens the chapter of the current child window, or the
// main window's when there is none; the chapter list and "Voltar" move through the manual.
TEST_F(HelpTest, AjudaOpensTheChapterOfTheCurrentChildWindow)
{
    TFrmPrincipalXMLRO &w = open();
    QToolButton *ajuda = control<QToolButton>(&w, "btnAjuda");
    ajuda->click();
    HelpWindow *help = helpOver(&w);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentChapter(), QStringLiteral("03-janela-principal.md"));

    w.SBGerarClick();
    settle();
    ajuda->click();
    EXPECT_EQ(helpOver(&w), help);
    EXPECT_EQ(help->currentChapter(), QStringLiteral("04-gerar-arquivos.md"));

    // A run locks the side bar, never the help.
    w.setRunLocked(true);
    EXPECT_TRUE(ajuda->isEnabled());
    EXPECT_FALSE(w.SBGerar->isEnabled());
    w.setRunLocked(false);

    // Moving through the chapters and back.
    const auto chapters = manualChapters();
    help->lstCapitulos->setCurrentRow(2); // row 0 is the index
    EXPECT_EQ(help->currentChapter(), chapters[1].second);
    ASSERT_TRUE(help->btnVoltar->isEnabled());
    help->btnVoltar->click();
    EXPECT_EQ(help->currentChapter(), QStringLiteral("04-gerar-arquivos.md"));
    help->btnSumario->click();
    EXPECT_EQ(help->currentChapter(), manualIndex());
    EXPECT_EQ(shownHeading(*help), QStringLiteral("Manual do usuário do sigap-ro"));
}

// In the remaining-payables window F1 on the grid is the budget-unit search, as before; F1
// anywhere else in the window is the help, over that (modal) window so that it can be used.
TEST_F(HelpTest, F1InTheRemainingPayablesGridStaysTheUnitSearch)
{
    inst.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"EXTRA", "S"}, {"BALCO", "321110000"}, {"CODLO", "010101"}});
    inst.insert("DESFOR", {{"CODIF", 1}, {"NOME", "FORNECEDOR"}});
    inst.insert("DESPES", {{"PKEMP", 1}, {"NEMPG", 101}, {"FICHA", 10}, {"CODIF", 1}, {"TPEM", "OR"},
                           {"DATAE", QDateTime(QDate(2008, 6, 1), QTime(0, 0))}, {"VADEM", 100.0}});
    TFrmPrincipalXMLRO &w = open();
    TfrmrestosManu restos(*db, messages, &w);
    int searches = 0;
    restos.executaPesquisa = [&](TFrmLocalizadespesa &) {
        ++searches;
        return false;
    };
    restos.show();
    settle();
    restos.DBGrid1->setCurrentIndex(restos.model()->index(0, 0));
    QTest::keyClick(restos.DBGrid1, Qt::Key_F1);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(helpOver(&restos), nullptr);
    EXPECT_EQ(helpOver(&w), nullptr);

    QTest::keyClick(control<QPushButton>(&restos, "btncancel"), Qt::Key_F1);
    EXPECT_EQ(searches, 1);
    HelpWindow *help = helpOver(&restos);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentChapter(), QStringLiteral("09-restos-a-pagar.md"));
    EXPECT_EQ(shownHeading(*help), QStringLiteral("Restos a Pagar"));
}
