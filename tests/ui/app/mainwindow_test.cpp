/*
 * Drives the main window against a throw-away installation. Each fixture test gets its own
 * TempInstallation and database, a RecordingMessages that captures every dialog and answers
 * questions from a queue, and an empty program folder. open() builds the window, routes reports
 * into presented instead of a preview, runs FormShow and shows the window. Tests check the
 * start-up panes and the councillors' register file, the caption taken from a file in the program
 * folder, the side bar and its run lock, child windows and the exit button, the error-log viewer
 * with its PDF preview, and the annex program. settle() must run before a test checks that a
 * closed window was freed.
 */
#include "uitestsupport.h"

#include "app/frmprincipalxmlro.h"
#include "app/groupbar.h"
#include "generation/ui/frmxml.h"
#include "registers/vereadores.h"
#include "reports/ui/reportpreview.h"
#include "sigap/errorlog.h"
#include "support/testinstallation.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <csignal>
#include <optional>

using namespace sigap;
using sigap::test::control;
using sigap::test::RecordingMessages;
using sigap::test::TempInstallation;

namespace {

// A log line as a run writes it, dated 10/02/2009 at 08:05:00.
LogRecord logRecord(const char *arquivo, int linha, const char *descricao, const char *resolver)
{
    // Fields in declaration order; the fixed date and time are what ErrorLogViewer looks for in
    // the report's text.
    return {QString::fromUtf8(arquivo), linha, QString::fromUtf8(descricao), QString::fromUtf8(resolver),
            QDate(2009, 2, 10), QTime(8, 5, 0)};
}

// Members are built in declaration order (inst before db, since db comes from inst.database()) and
// destroyed in reverse, so the window goes before the database and the installation.
class MainWindowTest : public ::testing::Test
{
protected:
    TempInstallation inst;
    std::unique_ptr<Database> db = inst.database();
    RecordingMessages messages;
    QTemporaryDir programDir;
    // Created by open(), so a test can first prepare files the start-up reads.
    std::unique_ptr<TFrmPrincipalXMLRO> window;
    // Every document the window would show, collected instead of opening a modal preview.
    QList<report::Document> presented;

    TFrmPrincipalXMLRO &open()
    {
        window = std::make_unique<TFrmPrincipalXMLRO>(*db, messages, programDir.path());
        // PreviewSavesThePdf replaces this hook again to get a real preview.
        window->presentReport = [this](const report::Document &d) { presented << d; };
        // EXPECT rather than ASSERT, so a failed start-up still reports the checks that follow.
        EXPECT_TRUE(window->FormShow());
        window->show();
        return *window;
    }
    QToolButton *button(const char *name) { return control<QToolButton>(window.get(), name); }
    // dataDir() ends with "/", so the name is appended directly.
    QString dataFile(const QString &name) const { return inst.dataDir() + name; }
};

// A small solid-colour PNG held in memory, stored in the LOGO table so the log report has one
// image.
QByteArray pngLogo()
{
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes;
}

// Lets closed windows go: deferred deletions and the frames they close.
void settle()
{
    // Several rounds, since handling one round's deletions can post more.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        // processEvents outside an event loop does not deliver deferred deletions, so they are
        // sent explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// Start-up: the status panes, the version and the councillors' register created empty.
TEST_F(MainWindowTest, StartUpFillsThePanesAndCreatesTheRegister)
{
    // Absent before start-up, so its presence below shows that start-up wrote it.
    ASSERT_FALSE(QFile::exists(dataFile(QStringLiteral("VEREADOR_RO.XML"))));
    TFrmPrincipalXMLRO &w = open();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(control<QLabel>(&w, "Exerc")->text(), QStringLiteral("Ex: 2009"));
    EXPECT_EQ(control<QLabel>(&w, "CLI")->text(), QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(control<QLabel>(&w, "Vrs")->text(), QStringLiteral("Vrs: ") + QStringLiteral(SIGAP_VERSION));
    EXPECT_TRUE(TFrmPrincipalXMLRO::version().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))));
    EXPECT_TRUE(w.windowTitle().isEmpty()); // no PLUVENA8.exe beside the program
    EXPECT_EQ(control<MarqueeLabel>(&w, "RzMarqueeStatus1")->text(), QStringLiteral("Quarvell SC Ltda. - Software"));
    EXPECT_TRUE(control<QLabel>(&w, "RzClockStatus1")->text().contains(
        QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))));
    EXPECT_EQ(control<GroupBar>(&w, "RzGroupBar1")->width(), 160);

    ASSERT_TRUE(QFile::exists(dataFile(QStringLiteral("VEREADOR_RO.XML"))));
    // Loading it back checks it is a valid register with no rows, not merely a file.
    VereadorRegister reg;
    reg.load(dataFile(QStringLiteral("VEREADOR_RO.XML")));
    EXPECT_TRUE(reg.rows().isEmpty());
}

// An existing register is loaded as it is, never replaced.
TEST_F(MainWindowTest, StartUpLoadsAnExistingRegister)
{
    // A one-row register saved before the window opens; the data folder has to be made first,
    // since nothing has created it yet.
    VereadorRegister existing;
    VereadorRow row;
    row.subCodigoEntidade = QStringLiteral("12");
    row.subMesAnoMovimento = QDate(2009, 1, 31);
    row.subNomeVereador = QStringLiteral("JOÃO DA SILVA");
    existing.rows() << row;
    QDir().mkpath(inst.dataDir());
    existing.save(dataFile(QStringLiteral("VEREADOR_RO.XML")));
    TFrmPrincipalXMLRO &w = open();
    // One row with the saved name shows the file was read, not overwritten by an empty register.
    ASSERT_EQ(w.vereadores().rows().size(), 1);
    EXPECT_EQ(w.vereadores().rows().first().subNomeVereador, QStringLiteral("JOÃO DA SILVA"));
}

// The caption names the updater's date only when PLUVENA8.exe is beside the program.
TEST_F(MainWindowTest, CaptionFollowsTheUpdaterFile)
{
    struct Case
    {
        const char *file;
        bool caption;
    };
    // The exact name and one in other letter case both give the caption, so the name is matched
    // without case; an extra suffix gives none.
    const Case cases[] = {{"PLUVENA8.exe", true}, {"pluvena8.EXE", true}, {"PLUVENA8.exe.old", false}};
    for (const Case &c : cases) {
        QTemporaryDir folder;
        QFile f(folder.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A fixed modification time makes the caption's day/month/year hours:minutes:seconds text
        // predictable.
        const QDateTime stamp(QDate(2023, 11, 7), QTime(16, 45, 12));
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
        f.close();
        // Built without FormShow: the caption and version pane come from construction alone.
        TFrmPrincipalXMLRO w(*db, messages, folder.path());
        if (c.caption) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("ZELT 8.0 - MÓDULO TCE - RO - Atualizado dia 07/11/2023 16:45:12 - Versão: ")
                                           + QStringLiteral(SIGAP_VERSION))
                << c.file;
        } else {
            EXPECT_TRUE(w.windowTitle().isEmpty()) << c.file;
        }
        EXPECT_EQ(control<QLabel>(&w, "Vrs")->text(), QStringLiteral("Vrs: ") + QStringLiteral(SIGAP_VERSION));
    }
}

// Side bar: three groups closed at start, one open at a time; the buttons with their captions
// and hints; those of later versions disabled; the run locks all nine buttons.
TEST_F(MainWindowTest, SideBarGroupsButtonsAndRunLock)
{
    TFrmPrincipalXMLRO &w = open();
    GroupBar *bar = control<GroupBar>(&w, "RzGroupBar1");
    ASSERT_EQ(bar->groupCount(), 3);
    for (int g = 0; g < 3; ++g)
        EXPECT_FALSE(bar->isOpen(g));
    EXPECT_EQ(bar->header(0)->text(), QStringLiteral("Arquivos"));
    EXPECT_EQ(bar->header(1)->text(), QStringLiteral("Parâmetros"));
    EXPECT_EQ(bar->header(2)->text(), QStringLiteral("Anexos"));
    // Opening one group closes the open one; clicking an open group's header closes it.
    bar->header(0)->click();
    EXPECT_TRUE(bar->isOpen(0));
    bar->header(2)->click();
    EXPECT_FALSE(bar->isOpen(0));
    EXPECT_TRUE(bar->isOpen(2));
    bar->header(2)->click();
    EXPECT_FALSE(bar->isOpen(2));

    struct Button
    {
        const char *name, *caption, *hint;
    };
    // Eight buttons; with SPFECHAR they are the nine the run lock disables.
    const Button buttons[] = {
        {"SBGerar", "Gerar Arquivos", "Gerar arquivos XML para Importação no SIGAP"},
        {"sblog", "Último Log de Erros", "Último Log de Erros"},
        {"SBVereador", "Subsídios Vereadores", "Subsídio Vereadores (Somente para o Legislativo)"},
        {"sbbalancete", "Balanc.de Verificação", "Balancete de Verificação"},
        {"SbEnt", "Config. da Entidade", "Parâmetros da Entidade"},
        {"sbUnid", "Unid. Orçamentária", "Parâmetros da Unidade Orçamentária"},
        {"spRestos", "Restos à Pagar", "Parâmetros dos Restos à Pagar"},
        {"sbanexo", "Anexos do TCE/RO", "Anexos do TCE/RO"},
    };
    for (const Button &b : buttons) {
        QToolButton *tb = button(b.name);
        ASSERT_NE(tb, nullptr);
        EXPECT_EQ(tb->text(), QString::fromUtf8(b.caption)) << b.name;
        // Only the start of the tooltip is compared, so a tooltip that adds text after the hint
        // still passes.
        EXPECT_TRUE(tb->toolTip().startsWith(QString::fromUtf8(b.hint))) << b.name;
        EXPECT_TRUE(tb->isEnabled()) << b.name;
    }
    QToolButton *exit = button("SPFECHAR");
    EXPECT_TRUE(exit->text().isEmpty() || exit->toolButtonStyle() == Qt::ToolButtonIconOnly);
    EXPECT_FALSE(exit->icon().isNull());

    w.setRunLocked(true);
    for (const Button &b : buttons)
        EXPECT_FALSE(button(b.name)->isEnabled()) << b.name;
    EXPECT_FALSE(exit->isEnabled());
    w.setRunLocked(false);
    for (const Button &b : buttons)
        EXPECT_TRUE(button(b.name)->isEnabled()) << b.name;
    EXPECT_TRUE(exit->isEnabled());
}

// One child window at a time; the exit button closes it first and asks on the next press.
TEST_F(MainWindowTest, ChildWindowsAndTheExitButton)
{
    TFrmPrincipalXMLRO &w = open();
    QMdiArea *mdi = control<QMdiArea>(&w, "mdiArea");
    button("SBGerar")->click();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    // QPointer turns null when its window is deleted, which lets the test see that a replaced
    // window was freed.
    QPointer<TFrmXML> first = qobject_cast<TFrmXML *>(w.activeChild());
    ASSERT_TRUE(first);
    EXPECT_TRUE(mdi->subWindowList().first()->isMaximized());
    // A second press replaces the child instead of adding one.
    button("SBGerar")->click();
    settle();
    EXPECT_TRUE(first.isNull()) << "the first window is freed";
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    QPointer<TFrmXML> second = qobject_cast<TFrmXML *>(w.activeChild());
    ASSERT_TRUE(second);

    // "Fecha&r" of the generation window closes it and its frame.
    control<QPushButton>(second, "Fechar")->click();
    settle();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(mdi->subWindowList().isEmpty());

    button("SBGerar")->click();
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    // With a child open, exit closes it without asking, so no message is recorded.
    button("SPFECHAR")->click(); // closes the child only
    settle();
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(w.isVisible());

    // Answers are taken in order: the first question gets false, the second true.
    messages.answers = {false, true};
    button("SPFECHAR")->click(); // asks; "Não"
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Deseja sair do Gerador de Arquivos do TCE/RO?"));
    EXPECT_TRUE(w.isVisible());
    button("SPFECHAR")->click(); // "Sim"
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_FALSE(w.isVisible());
}

// No database: the message, and the start-up reports that the program must end.
TEST(MainWindowStartUp, ConnectionFailureShowsItsMessageAndEnds)
{
    TempInstallation inst;
    // Only the ini changes; the copied database stays under the original year, so connecting
    // fails.
    inst.setIni(QStringLiteral("Ano"), QStringLiteral("1999")); // no database for that year
    // Built directly instead of through inst.database(), leaving the connection to FormShow.
    Database db(inst.ini());
    RecordingMessages messages;
    QTemporaryDir programDir;
    TFrmPrincipalXMLRO w(db, messages, programDir.path());
    EXPECT_FALSE(w.FormShow());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Erro ao Conectar com a Base de Dados!\nO Módulo será Finalizado!!"));
    // A failed start-up writes no register.
    EXPECT_FALSE(QFile::exists(inst.dataDir() + QStringLiteral("VEREADOR_RO.XML")));
}

// The last log: a missing file is "not found"; a log that cannot be read and a database error
// each say what went wrong instead; the wait cursor never stays. A log prints with the
// installation's header and logo.
TEST_F(MainWindowTest, ErrorLogViewer)
{
    open();
    const QString logFile = dataFile(QStringLiteral("ERROLOG.XML"));
    QFile::remove(logFile);
    button("sblog")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Arquivo de Log não Econtrado!"));

    {
        QFile f(logFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A cut-off document: the file exists but cannot be parsed, so the message names the file
        // and nothing is presented.
        f.write("<DATAPACKET Version=\"2.0\"><METADATA");
    }
    messages.shown.clear();
    button("sblog")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("Não foi possível ler o log de erros.\n")))
        << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("ERROLOG.XML"))) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(presented.isEmpty());
    // No override cursor left, so the wait cursor was restored after the failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    saveErrorLog(logFile, {logRecord("ORGAO.XML", 3, "NOME DO ÓRGÃO EM BRANCO", "MÓDULO CONTAS - CADASTROS AUXILIARES")});
    // A LOGO row with MOSTRA "S" puts the logo into the report header; the count below expects
    // exactly that one image.
    inst.insert(QStringLiteral("LOGO"), {{QStringLiteral("LOGO"), pngLogo()}, {QStringLiteral("MOSTRA"), QStringLiteral("S")}});
    messages.shown.clear();
    button("sblog")->click();
    EXPECT_TRUE(messages.shown.isEmpty());
    ASSERT_EQ(presented.size(), 1);
    const QStringList texts = presented[0].pages.first().texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Arquivo: ORGAO.XML")));
    EXPECT_TRUE(texts.contains(QStringLiteral("NOME DO ÓRGÃO EM BRANCO")));
    EXPECT_TRUE(texts.contains(QStringLiteral("10/02/2009 08:05:00")));
    int images = 0;
    for (const report::Item &item : presented[0].pages.first().items)
        images += item.kind == report::Element::Kind::Image ? 1 : 0;
    EXPECT_EQ(images, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A log that is there but whose report header cannot be read from the database names the
// database error, not a missing log.
TEST_F(MainWindowTest, ErrorLogViewerReportsADatabaseError)
{
    open();
    // An empty log is enough; dropping CADCLI makes reading the header fail, and the message names
    // that table.
    saveErrorLog(dataFile(QStringLiteral("ERROLOG.XML")), {});
    inst.exec(QStringLiteral("DROP TABLE CADCLI"));
    messages.shown.clear();
    button("sblog")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Erro"));
    EXPECT_TRUE(messages.shown[0].text.startsWith(
        QStringLiteral("Erro ao ler o banco de dados para o relatório do log de erros.\n")))
        << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("CADCLI"))) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(presented.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The screen preview pages through the report and saves it as PDF.
TEST_F(MainWindowTest, PreviewSavesThePdf)
{
    // The window is not open yet, so the data folder is made here for the log.
    QDir().mkpath(inst.dataDir());
    saveErrorLog(dataFile(QStringLiteral("ERROLOG.XML")),
                 {logRecord("FUNCAO.XML", 1, "NOME DA FUNÇÃO EM BRANCO", "MÓDULO CONTAS")});
    TFrmPrincipalXMLRO &w = open();
    // The preview as the window shows it, without making it modal for the test.
    w.presentReport = [&w, this](const report::Document &d) {
        auto *preview = new ReportPreview(d, messages, &w);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
    };
    button("sblog")->click();
    auto *preview = w.findChild<ReportPreview *>(QStringLiteral("ReportPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->document().pages.size(), 1);
    QTemporaryDir out;
    // Given without an extension; savePdf adds ".pdf", so the text is read from pdf + ".pdf".
    const QString pdf = out.filePath(QStringLiteral("ultimo log")); // ".pdf" is added
    // Replaces the file dialog; the name the preview suggests already ends in ".pdf".
    preview->askPdfFile = [&](const QString &suggested) {
        EXPECT_TRUE(suggested.endsWith(QStringLiteral(".pdf")));
        return pdf;
    };
    ASSERT_TRUE(preview->savePdf());
    // Empty when pdftotext is missing or fails, which makes the checks below fail.
    const QString text = test::pdfText(pdf + QStringLiteral(".pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS")));
    EXPECT_TRUE(text.contains(QStringLiteral("NOME DA FUNÇÃO EM BRANCO")));
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().icon, MessageIcon::Information);
    preview->close();
}

// The annex program: its message when it is missing; started once with "ok"; a second press
// while it runs does not start another.
TEST_F(MainWindowTest, AnnexProgram)
{
    TFrmPrincipalXMLRO &w = open();
    button("sbanexo")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("ATENÇÃO"));
    // The message gives the program folder's absolute path.
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("O arquivo ") + QDir(programDir.path()).absolutePath()
                                          + QStringLiteral("/DANUVE8.exe não foi encontrado!"));

    // Written in other letter case than the message names, yet found, so the lookup ignores case.
    const QString script = programDir.filePath(QStringLiteral("Danuve8.EXE"));
    const QString argsFile = programDir.filePath(QStringLiteral("args.txt"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes its arguments to a temporary file and renames it, so the test never reads half of it,
    // then sleeps so it is still running at the next press.
    f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\nexec sleep 30\n").arg(argsFile).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    messages.shown.clear();
    button("sbanexo")->click();
    EXPECT_TRUE(messages.shown.isEmpty());
    // A positive id means the program was started.
    const qint64 pid = w.annexProcessId();
    ASSERT_GT(pid, 0);
    // The stand-in program sleeps: it is ended however the test ends.
    struct EndProcess
    {
        qint64 pid;
        // SIGTERM from a destructor ends the program even when an ASSERT returns early.
        ~EndProcess() { ::kill(pid_t(pid), SIGTERM); }
    } endAnnex{pid};
    // Polls up to 100 times 50 ms, about 5 seconds, for the arguments file.
    for (int i = 0; i < 100 && !QFile::exists(argsFile); ++i)
        QThread::msleep(50);
    QFile args(argsFile);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // trimmed() drops the newline echo adds after "ok".
    EXPECT_EQ(args.readAll().trimmed(), QByteArray("ok"));

    // A press while it runs keeps the same process id and only shows the already-open message.
    button("sbanexo")->click();
    EXPECT_EQ(w.annexProcessId(), pid);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("já estão abertos")));
}
