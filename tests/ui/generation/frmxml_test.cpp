/*
 * Tests the XML generation window (TFrmXML) hosted in the main window, over a temporary
 * installation database: what it shows on opening, the checks before a run, whole runs, cancelling
 * inside and between files, and a failing run. Each test's SetUp fills the database, shows the
 * main window and presses its side button to get the generation window as the active child.
 * Messages go to a RecordingMessages object, so tests read messages.shown instead of closing
 * boxes. A click on "gerar" returns only after the run has ended. Actions during a run are
 * therefore posted from signal handlers with zero-delay timers, which fire while the run is still
 * processing events.
 */
#include "uitestsupport.h"

#include "app/frmprincipalxmlro.h"
#include "generation/generators/generators.h"
#include "generation/ui/frmxml.h"
#include "sigap/errorlog.h"
#include "sigap/ui/artwork.h"
#include "support/testfiles.h"
#include "support/testinstallation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace sigap;
using sigap::test::control;
using sigap::test::readExisting;
using sigap::test::RecordingMessages;
using sigap::test::sizeInKb;
using sigap::test::TempInstallation;

namespace {

class GenerationWindowTest : public ::testing::Test
{
protected:
    // Declared first so it is destroyed last, after the database and the windows that use it.
    TempInstallation inst;
    std::unique_ptr<Database> db;
    RecordingMessages messages;
    QTemporaryDir programDir;
    QTemporaryDir output;
    // Declared after db so it is destroyed first: the main window is given *db by reference and
    // must not outlive it.
    std::unique_ptr<TFrmPrincipalXMLRO> main;
    // Not owned. It is the main window's active child, found after the side-button click in SetUp.
    TFrmXML *frm = nullptr;

    void SetUp() override
    {
        // Two entities, one organ, one function, one project/activity whose name is too short.
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1},
                                                   {QStringLiteral("NOME"), QStringLiteral("Prefeitura Municipal de Teste")},
                                                   {QStringLiteral("CODAUDESP"), 12}});
        inst.insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 7},
                                                   {QStringLiteral("NOME"), QStringLiteral("Câmara Municipal")},
                                                   {QStringLiteral("CODAUDESP"), 13}});
        inst.insert(QStringLiteral("TABPODER"), {{QStringLiteral("PODER"), QStringLiteral("01")},
                                                 {QStringLiteral("NOME"), QStringLiteral("PODER EXECUTIVO")}});
        inst.insert(QStringLiteral("TABFUNCAO"), {{QStringLiteral("FUNCAO"), QStringLiteral("04")},
                                                  {QStringLiteral("NOME"), QStringLiteral("ADMINISTRACAO")}});
        inst.insert(QStringLiteral("TABPROJATIV"), {{QStringLiteral("PROJATIV"), QStringLiteral("2001")},
                                                    {QStringLiteral("NOME"), QStringLiteral("MANUT")}});
        for (int ficha : {1, 2})
            inst.insert(QStringLiteral("DESDIS"), {{QStringLiteral("FICHA"), ficha},
                                                   {QStringLiteral("EMPRESA"), ficha == 1 ? 1 : 7},
                                                   {QStringLiteral("PODER"), QStringLiteral("01")},
                                                   {QStringLiteral("FUNCAO"), QStringLiteral("04")},
                                                   {QStringLiteral("PROJATIV"), QStringLiteral("2001")},
                                                   {QStringLiteral("DESDOBRO"), QStringLiteral("00")},
                                                   {QStringLiteral("EXTRA"), QStringLiteral("N")}});
        db = inst.database();
        main = std::make_unique<TFrmPrincipalXMLRO>(*db, messages, programDir.path());
        // If FormShow fails, SetUp stops here, so no test runs on a half-prepared main window.
        ASSERT_TRUE(main->FormShow());
        main->show();
        control<QToolButton>(main.get(), "SBGerar")->click();
        // The cast yields null if the active child is some other kind of window, and the assertion
        // then stops the test.
        frm = qobject_cast<TFrmXML *>(main->activeChild());
        ASSERT_NE(frm, nullptr);
    }

    // Finds a control of the generation window by object name.
    template <typename T>
    T *c(const char *name) { return control<T>(frm, name); }
    QTreeWidget *list() { return c<QTreeWidget>("lstArqs"); }

    // Folder chosen, only "Arquivos Complementares" ticked.
    void prepareComplementares()
    {
        // Ends with a native separator, the same form the folder dialog leaves (checked in
        // PreRunChecksShowTheirMessagesAndLockNothing).
        c<QLineEdit>("edtLocal")->setText(QDir::toNativeSeparators(output.path()) + QDir::separator());
        // With only the complementary group ticked, a whole run lists kComplementares rows, which
        // the run tests count on.
        c<QCheckBox>("chkNegocios")->setChecked(false);
        c<QCheckBox>("chkRelacionamento")->setChecked(false);
    }

    // dataDir() is joined without a separator, so it must already end with one.
    QString errorLog() const { return inst.dataDir() + QStringLiteral("ERROLOG.XML"); }

    // An error log of an earlier run, to see that a cancelled run leaves it alone.
    QByteArray writePreviousLog()
    {
        // A single record dated 2009-01-05 10:00. Its bytes, read back, are what cancelled and
        // failed runs must leave unchanged.
        LogRecord r;
        r.ARQUIVO = QStringLiteral("ANTERIOR.XML");
        r.LINHA = 9;
        r.DESCRICAO = QStringLiteral("REGISTRO DA GERAÇÃO ANTERIOR");
        r.RESOLVER = QStringLiteral("NADA");
        r.DATA = QDate(2009, 1, 5);
        r.HORA = QTime(10, 0, 0);
        // Creates the data folder if it is absent, so saving does not depend on an earlier run
        // having made it.
        QDir().mkpath(inst.dataDir());
        saveErrorLog(errorLog(), {r});
        const QByteArray bytes = readExisting(errorLog());
        // An empty read would make the later byte comparisons meaningless, so it is flagged here.
        EXPECT_FALSE(bytes.isEmpty());
        return bytes;
    }
    QByteArray errorLogBytes() const { return readExisting(errorLog()); }

    // The state after any run ends or is refused. The four side buttons, both window buttons, the
    // entity combo and the group box are enabled. The previous-year box stays disabled as on
    // opening, and the close button reads "Fecha&r" again, not "Cancela&r". No run is in progress
    // and no override cursor is left on the application.
    void expectUnlocked()
    {
        for (const char *name : {"SBGerar", "sblog", "sbanexo", "SPFECHAR"})
            EXPECT_TRUE(control<QToolButton>(main.get(), name)->isEnabled()) << name;
        for (const char *name : {"gerar", "Fechar"})
            EXPECT_TRUE(c<QPushButton>(name)->isEnabled()) << name;
        EXPECT_TRUE(c<QComboBox>("cbent")->isEnabled());
        EXPECT_TRUE(c<QGroupBox>("box")->isEnabled());
        EXPECT_FALSE(c<QCheckBox>("chkExercicioAnterior")->isEnabled());
        EXPECT_EQ(c<QPushButton>("Fechar")->text(), QStringLiteral("Fecha&r"));
        EXPECT_FALSE(frm->isRunning());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

// QIcon has no value equality, so both are compared as 16-pixel images, with the expected status
// picture rendered at the same size.
bool sameIcon(const QIcon &icon, art::Pic pic)
{
    return icon.pixmap(16, 16).toImage() == art::pixmap(pic, 16).toImage();
}

struct Row
{
    QString name, count, date, size;
    QIcon icon;
};

// Columns are name, record count, date and size, as the headers in
// OpensWithEntitiesMonthsAndGroups show. The icon is the one in column 0.
Row row(QTreeWidget *list, int i)
{
    QTreeWidgetItem *item = list->topLevelItem(i);
    return {item->text(0), item->text(1), item->text(2), item->text(3), item->icon(0)};
}

// Size of a produced file, found without regard to case as the run finds it.
qint64 producedSize(const QString &folder, const QString &name)
{
    // QDir::Files leaves folders out. The function returns -1 when no file matches, which the
    // callers' ASSERT_GT(bytes, 0) reports.
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
        if (f.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return f.size();
    return -1;
}

// Read once, during static initialisation. A complementares-only run must list exactly this many
// rows.
const int kComplementares = int(generators::complementares().size());

// Exact, case-sensitive match on column 0. Returns -1 if no row has the name.
int rowOf(QTreeWidget *list, const QString &name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name)
            return i;
    return -1;
}

} // namespace

// What the window shows when it opens.
TEST_F(GenerationWindowTest, OpensWithEntitiesMonthsAndGroups)
{
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Gerador de Arquivos XML para o SIGAP"));
    EXPECT_EQ(c<QLabel>("RzPanel1")->text(), QStringLiteral("Gerador de Arquivos XML para o SIGAP"));
    QComboBox *cbent = c<QComboBox>("cbent");
    // The consolidated entry comes first, then one per TABEMPRESA row. Codes are zero-padded to
    // two digits and names uppercased, so EMPRESA 7 "Câmara Municipal" shows as "07 - CÂMARA
    // MUNICIPAL".
    ASSERT_EQ(cbent->count(), 3);
    EXPECT_EQ(cbent->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    // The test does not fix the order of the two entities, so they are sorted before comparing.
    QStringList entities = {cbent->itemText(1), cbent->itemText(2)};
    entities.sort();
    EXPECT_EQ(entities, (QStringList{QStringLiteral("01 - PREFEITURA MUNICIPAL DE TESTE"),
                                     QStringLiteral("07 - CÂMARA MUNICIPAL")}));
    EXPECT_EQ(cbent->currentIndex(), 0);
    QComboBox *mes = c<QComboBox>("CbMes");
    ASSERT_EQ(mes->count(), 12);
    EXPECT_EQ(mes->itemText(0), QStringLiteral("01 - JANEIRO"));
    EXPECT_EQ(mes->itemText(2), QStringLiteral("03 - MARÇO"));
    EXPECT_EQ(mes->itemText(11), QStringLiteral("12 - DEZEMBRO"));
    EXPECT_EQ(mes->currentIndex(), 0);
    // All twelve months are visible without scrolling.
    EXPECT_EQ(mes->maxVisibleItems(), 12);
    EXPECT_TRUE(c<QLineEdit>("edtLocal")->text().isEmpty());
    EXPECT_TRUE(c<QLineEdit>("edtLocal")->isReadOnly());
    EXPECT_EQ(c<QGroupBox>("box")->title(), QStringLiteral("Tipos de Arquivos a serem Gerados"));
    struct Box
    {
        const char *name, *text;
        bool checked, enabled;
    };
    for (const Box &b : {Box{"chkNegocios", "Arquivos de Negócios", true, true},
                         Box{"chkComplementares", "Arquivos Complementares", true, true},
                         Box{"chkRelacionamento", "Arquivos de Relacionamento", true, true},
                         Box{"chkExercicioAnterior", "Arquivos do Exercício Anterior", false, false}}) {
        QCheckBox *box = c<QCheckBox>(b.name);
        EXPECT_EQ(box->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(box->isChecked(), b.checked) << b.name;
        EXPECT_EQ(box->isEnabled(), b.enabled) << b.name;
    }
    QTreeWidget *lst = list();
    ASSERT_EQ(lst->columnCount(), 4);
    EXPECT_EQ(lst->headerItem()->text(0), QStringLiteral("Arquivo Gerado"));
    EXPECT_EQ(lst->headerItem()->text(1), QStringLiteral("Registros"));
    EXPECT_EQ(lst->headerItem()->text(2), QStringLiteral("Data"));
    EXPECT_EQ(lst->headerItem()->text(3), QStringLiteral("Tamanho"));
    QStringList legend;
    // Labels with empty text are skipped. The rest are sorted, because child order is not part of
    // the check.
    for (QLabel *l : c<QGroupBox>("GroupBox3")->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            legend << l->text();
    legend.sort();
    EXPECT_EQ(legend, (QStringList{QStringLiteral("Arquivo Criado com Erros"), QStringLiteral("Arquivo Gerado com Sucesso"),
                                   QStringLiteral("Arquivo não Gerado"), QStringLiteral("Arquivo sem Registros"),
                                   QStringLiteral("Arquivo sendo Preenchido")}));
    EXPECT_EQ(c<QPushButton>("gerar")->text(), QStringLiteral("&Gerar"));
    EXPECT_EQ(c<QPushButton>("Fechar")->text(), QStringLiteral("Fecha&r"));
    EXPECT_NE(c<QProgressBar>("p1"), nullptr);
    EXPECT_NE(c<QProgressBar>("p2"), nullptr);
}

// The checks before a run show their messages and lock nothing; a missing folder opens the
// folder dialog.
TEST_F(GenerationWindowTest, PreRunChecksShowTheirMessagesAndLockNothing)
{
    // Must stay at zero: none of the three refusals below starts a run.
    QSignalSpy locks(frm, &TFrmXML::runLockChanged);
    QString dialogTitle;
    // The timer fires while the click is still in progress and the dialog is showing. It reads
    // OP's title, selects the output folder and accepts, so the click returns with the folder
    // field filled.
    QTimer::singleShot(0, frm, [&] {
        ASSERT_TRUE(frm->OP);
        dialogTitle = frm->OP->windowTitle();
        frm->OP->selectFile(output.path());
        QMetaObject::invokeMethod(frm->OP.data(), "accept");
    });
    c<QPushButton>("gerar")->click();
    // With no folder set, this warning is the only message; the folder dialog follows it.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Local onde o Arquivo será gerado Inexistente!"));
    EXPECT_EQ(dialogTitle, QStringLiteral("Selecione onde o Arquivo será Gerado"));
    EXPECT_EQ(c<QLineEdit>("edtLocal")->text(), QDir::toNativeSeparators(output.path()) + QDir::separator());

    // Second refusal: no group of files ticked.
    messages.shown.clear();
    for (const char *name : {"chkNegocios", "chkComplementares", "chkRelacionamento"})
        c<QCheckBox>(name)->setChecked(false);
    c<QPushButton>("gerar")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Selecione pelo menos 1(um) tipo de arquivo a ser gerado!"));

    // A payment of the month not apportioned to its commitments.
    c<QCheckBox>("chkComplementares")->setChecked(true);
    inst.insert(QStringLiteral("ORDPAG"), {{QStringLiteral("ORDPG"), 1}, {QStringLiteral("EMPRESA"), 1},
                                           {QStringLiteral("DTPAG"), QDate(2009, 1, 20)},
                                           {QStringLiteral("COMP"), QStringLiteral("S")}});
    messages.shown.clear();
    c<QPushButton>("gerar")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    // This check refuses with an error titled "Geração Interrompida!!!", before any file is
    // listed.
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Geração Interrompida!!!"));

    // None of the refusals locked the window, listed a file or wrote an error log.
    EXPECT_EQ(locks.count(), 0);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(QFile::exists(errorLog()));
    expectUnlocked();
}

// A whole run: every file listed with its count, date, size and icon; the log saved; the
// closing message; everything unlocked.
TEST_F(GenerationWindowTest, FullRunFillsTheList)
{
    prepareComplementares();
    QSignalSpy locks(frm, &TFrmXML::runLockChanged);
    bool lockedDuringRun = false;
    // Checked when the signal reports locked: the side Gerar and close buttons and the window's
    // Gerar are disabled, and the close button reads "Cancela&r". The handler also fires on
    // unlock, but only the locked case sets the flag.
    QObject::connect(frm, &TFrmXML::runLockChanged, frm, [&](bool locked) {
        if (locked)
            lockedDuringRun = !control<QToolButton>(main.get(), "SBGerar")->isEnabled()
                           && !control<QToolButton>(main.get(), "SPFECHAR")->isEnabled()
                           && !c<QPushButton>("gerar")->isEnabled()
                           && c<QPushButton>("Fechar")->text() == QStringLiteral("Cancela&r");
    });
    c<QPushButton>("gerar")->click();

    // The closing message is the only one. It is an error because the project/activity file is
    // produced with errors.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Existem Arquivos Gerados com Erro!"));
    EXPECT_TRUE(lockedDuringRun);
    // Exactly one lock and one unlock for the run.
    ASSERT_EQ(locks.count(), 2);
    expectUnlocked();

    QTreeWidget *lst = list();
    ASSERT_EQ(lst->topLevelItemCount(), kComplementares);
    // Dates are dd/MM/yyyy. Sizes have a comma and three decimals, as in "1,234 Kb".
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QRegularExpression size(QStringLiteral("^\\d+,\\d{3} Kb$"));
    for (int i = 0; i < lst->topLevelItemCount(); ++i) {
        const Row r = row(lst, i);
        EXPECT_EQ(r.date, today) << r.name.toStdString();
        EXPECT_TRUE(size.match(r.size).hasMatch()) << r.size.toStdString();
        // No row is left with the "being filled" icon after a whole run, and a row counting "0"
        // must show the no-records icon.
        EXPECT_FALSE(sameIcon(r.icon, art::Pic::StatusFilling)) << r.name.toStdString();
        if (r.count == QStringLiteral("0")) {
            EXPECT_TRUE(sameIcon(r.icon, art::Pic::StatusNoRecords)) << r.name.toStdString();
        }
    }
    struct Expected
    {
        const char *name, *count;
        art::Pic icon;
    };
    // In the consolidated run each of these counts 2 records. Filtered to entity 07 below,
    // ORGAO.XML counts 1.
    for (const Expected &e : {Expected{"ORGAO.XML", "2", art::Pic::StatusSuccess},
                              Expected{"FUNCAO.XML", "2", art::Pic::StatusSuccess},
                              Expected{"PROJETOATIVIDADEOPERACAOESPECIAL.XML", "2", art::Pic::StatusErrors}}) {
        const int i = rowOf(lst, QString::fromLatin1(e.name));
        ASSERT_GE(i, 0) << e.name;
        const Row r = row(lst, i);
        EXPECT_EQ(r.count, QString::fromLatin1(e.count)) << e.name;
        EXPECT_TRUE(sameIcon(r.icon, e.icon)) << e.name;
        const qint64 bytes = producedSize(output.path(), QString::fromLatin1(e.name));
        ASSERT_GT(bytes, 0) << e.name;
        // The listed size must be sizeInKb of the file's actual size on disk.
        EXPECT_EQ(r.size, sizeInKb(bytes));
    }
    QProgressBar *p2 = c<QProgressBar>("p2");
    // p2 advances one step per finished file, which CancelBetweenTwoFiles relies on when it waits
    // for value 1.
    EXPECT_EQ(p2->maximum(), 9);
    EXPECT_EQ(p2->value(), kComplementares);
    // The log is rewritten with this run's errors. Its first record names the project/activity
    // file.
    const QList<LogRecord> log = loadErrorLog(errorLog());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first().ARQUIVO, QStringLiteral("PROJETOATIVIDADEOPERACAOESPECIAL.XML"));

    // One entity: "07 - ..." filters EMPRESA 7 only.
    messages.shown.clear();
    QComboBox *cbent = c<QComboBox>("cbent");
    // Runs again on the same window. The list is refilled, not appended to, so the row count stays
    // kComplementares.
    cbent->setCurrentIndex(cbent->findText(QStringLiteral("07 - CÂMARA MUNICIPAL")));
    c<QPushButton>("gerar")->click();
    const int orgao = rowOf(lst, QStringLiteral("ORGAO.XML"));
    ASSERT_GE(orgao, 0);
    EXPECT_EQ(row(lst, orgao).count, QStringLiteral("1"));
    EXPECT_EQ(lst->topLevelItemCount(), kComplementares);
}

// "Cancela&r" while a file is being produced: that file is marked not generated, nothing more
// runs, the previous log stays, the window and the main window's buttons unlock, and a
// press on "&Gerar" meanwhile starts nothing.
TEST_F(GenerationWindowTest, CancelInsideAFile)
{
    prepareComplementares();
    const QByteArray previous = writePreviousLog();
    bool clicked = false;
    // Fires when the third row is inserted, that is, when the third file starts. The flag keeps
    // this to one cancel. The posted clicks run from the run's own event processing after this
    // handler returns.
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, frm, [&] {
        if (list()->topLevelItemCount() == 3 && !clicked) {
            clicked = true;
            QTimer::singleShot(0, frm, [&] {
                c<QPushButton>("Fechar")->click();
                c<QPushButton>("gerar")->click(); // the cancelled run has not returned yet
            });
        }
    });
    c<QPushButton>("gerar")->click();
    ASSERT_TRUE(clicked);
    QTreeWidget *lst = list();
    ASSERT_EQ(lst->topLevelItemCount(), 3);
    // The two finished files keep final icons, neither errors nor "being filled".
    for (int i = 0; i < 2; ++i) {
        const Row r = row(lst, i);
        EXPECT_FALSE(sameIcon(r.icon, art::Pic::StatusErrors)) << r.name.toStdString();
        EXPECT_FALSE(sameIcon(r.icon, art::Pic::StatusFilling)) << r.name.toStdString();
    }
    // The file in progress was not made: no count, date or size, and its own icon.
    const Row cancelled = row(lst, 2);
    EXPECT_EQ(cancelled.count, QString());
    EXPECT_EQ(cancelled.size, QString());
    EXPECT_EQ(cancelled.date, QString());
    EXPECT_TRUE(sameIcon(cancelled.icon, art::Pic::StatusNotGenerated));
    // A cancelled run shows no closing message, and the earlier log stays byte for byte.
    EXPECT_TRUE(messages.shown.isEmpty()) << "no closing message";
    EXPECT_EQ(errorLogBytes(), previous);
    expectUnlocked();
}

// After "Cancela&r" the side bar is enabled while the run still unwinds: "Gerar Arquivos"
// pressed then cannot replace the generation window, which refuses to close. The window
// stays, working, and the new one is never shown nor used.
TEST_F(GenerationWindowTest, SideBarDuringTheUnwindingKeepsTheWindow)
{
    prepareComplementares();
    // Becomes null if the window is deleted, which is how the test tells whether it was replaced.
    QPointer<TFrmXML> running = frm;
    QMdiArea *mdi = control<QMdiArea>(main.get(), "mdiArea");
    bool pressed = false;
    int windowsMeanwhile = -1;
    QObject::connect(list()->model(), &QAbstractItemModel::rowsInserted, frm, [&] {
        if (list()->topLevelItemCount() == 3 && !pressed) {
            pressed = true;
            QTimer::singleShot(0, frm, [&] {
                c<QPushButton>("Fechar")->click();
                // Cancelling enables the side bar at once, while the run is still unwinding.
                ASSERT_TRUE(control<QToolButton>(main.get(), "SBGerar")->isEnabled());
                control<QToolButton>(main.get(), "SBGerar")->click();
                // Counted right after the press, while the cancelled run has not yet returned.
                windowsMeanwhile = int(mdi->subWindowList().size());
            });
        }
    });
    c<QPushButton>("gerar")->click();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(windowsMeanwhile, 1);
    ASSERT_TRUE(running);
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    EXPECT_EQ(main->activeChild(), running.data());
    EXPECT_EQ(main->findChildren<TFrmXML *>().size(), 1);
    // The streamed text is evaluated only when the expectation fails, so first() is read only on a
    // non-empty list.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.first().text.toStdString();

    // Once unwound, the window closes and "Gerar Arquivos" replaces it.
    control<QToolButton>(main.get(), "SBGerar")->click();
    // processEvents alone does not carry out deleteLater requests here, so deferred deletes are
    // sent explicitly to let the old window be destroyed.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(running.isNull());
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    auto *fresh = qobject_cast<TFrmXML *>(main->activeChild());
    ASSERT_NE(fresh, nullptr);
    // Three entries in the new window's combo show it went through FormShow.
    EXPECT_EQ(control<QComboBox>(fresh, "cbent")->count(), 3) << "the new window was shown (FormShow)";
}

// "Cancela&r" between two files: the run ends before the next file; the finished rows keep
// their icons; the previous log stays.
TEST_F(GenerationWindowTest, CancelBetweenTwoFiles)
{
    prepareComplementares();
    const QByteArray previous = writePreviousLog();
    // p2 reaching 1 means the first file has finished, and the posted cancel lands before the next
    // file starts. The connection is kept so it can be removed before the second run.
    const auto cancelAfterFirst = QObject::connect(c<QProgressBar>("p2"), &QProgressBar::valueChanged, frm, [&](int value) {
        if (value == 1)
            QTimer::singleShot(0, frm, [&] { c<QPushButton>("Fechar")->click(); });
    });
    c<QPushButton>("gerar")->click();
    QTreeWidget *lst = list();
    // Only ORGAO.XML is listed: the next file was never started.
    ASSERT_EQ(lst->topLevelItemCount(), 1);
    const Row first = row(lst, 0);
    EXPECT_EQ(first.name, QStringLiteral("ORGAO.XML"));
    EXPECT_EQ(first.count, QStringLiteral("2"));
    EXPECT_TRUE(sameIcon(first.icon, art::Pic::StatusSuccess));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(errorLogBytes(), previous);
    expectUnlocked();

    // A new run afterwards works as usual.
    QObject::disconnect(cancelAfterFirst);
    c<QPushButton>("gerar")->click();
    // The new run lists every file and rewrites the log.
    EXPECT_EQ(lst->topLevelItemCount(), kComplementares);
    EXPECT_NE(errorLogBytes(), previous);
}

// A run that fails shows why in its message, and leaves the window unlocked with the normal
// cursor and the previous log in place.
TEST_F(GenerationWindowTest, AFailedRunShowsItsReason)
{
    prepareComplementares();
    const QByteArray previous = writePreviousLog();
    // Dropping NOME from TABFUNCAO makes the run fail while reading it, and the column name
    // appears in the reason.
    inst.exec(QStringLiteral("ALTER TABLE TABFUNCAO DROP NOME"));
    c<QPushButton>("gerar")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Erro"));
    const QString text = messages.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Erro na Geração dos Arquivos!\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NOME"))) << text.toStdString();
    // The reason must be more than 10 characters beyond the heading, so a bare heading plus "NOME"
    // (4 characters) would not pass.
    EXPECT_GT(text.size(), QStringLiteral("Erro na Geração dos Arquivos!\n").size() + 10) << text.toStdString();
    EXPECT_EQ(errorLogBytes(), previous);
    expectUnlocked();
}
