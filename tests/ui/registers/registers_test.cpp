// The register windows: entity and budget-unit parameters and the councillors' subsidies,
// driven through their buttons, grid editors and keys.
#include "uitestsupport.h"

#include "app/frmprincipalxmlro.h"
#include "registers/ui/frmconfigentidade.h"
#include "registers/ui/frmconfigunidade.h"
#include "registers/ui/frmvereador.h"
#include "registers/vereadores.h"
#include "support/testfiles.h"
#include "support/testinstallation.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace sigap;
using sigap::test::control;
using sigap::test::readBytes;
using sigap::test::RecordingMessages;
using sigap::test::TempInstallation;

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Types into a grid cell as a user does: the cell's editor opens, the text replaces what
// it showed (keys, so masks apply).
void typeInCell(QTableView *grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "no editor at " << row << "," << column;
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    editor->home(false);
    QTest::keyClicks(editor, text);
    // Enter writes what was typed.
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
}

QString cell(QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

struct Modes
{
    bool alterar, confirmar;
    const char *fechar;
    bool gridEditable;
};

void expectMode(QWidget *w, const Modes &m)
{
    EXPECT_EQ(control<QPushButton>(w, "btnalterar")->isEnabled(), m.alterar);
    EXPECT_EQ(control<QPushButton>(w, "btnconfirmar")->isEnabled(), m.confirmar);
    EXPECT_EQ(control<QPushButton>(w, "btnfechar")->text(), QString::fromUtf8(m.fechar));
    EXPECT_EQ(control<QTableView>(w, "DBGrid1")->editTriggers() != QAbstractItemView::NoEditTriggers, m.gridEditable);
}

const Modes kBrowse{true, false, "&Fechar", false};
const Modes kEdit{false, true, "Cancela&r", true};

class ParameterWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 101}, {"CGC", "12.345.678/0001-90"}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "CÂMARA"}, {"CODAUDESP", 102}});
        inst.insert("TABORGAO", {{"PODER", "01"}, {"ORGAO", "001"}, {"NOME", "CÂMARA"}, {"CODAUDESP", 1}});
        inst.insert("TABORGAO", {{"PODER", "02"}, {"ORGAO", "001"}, {"NOME", "GABINETE"}, {"CODAUDESP", 5}});
        inst.insert("TABORGAO", {{"PODER", "99"}, {"ORGAO", "999"}, {"NOME", "RESERVA"}, {"CODAUDESP", 99}});
    }
    QVariant stored(const QString &sql) { return db->rows(sql).first().values().first(); }
    void expectLastMessage(MessageIcon icon, const char *title, const char *text)
    {
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.last().icon, icon);
        EXPECT_EQ(messages.shown.last().title, QString::fromUtf8(title));
        EXPECT_EQ(messages.shown.last().text, QString::fromUtf8(text));
    }

    TempInstallation inst;
    std::unique_ptr<Database> db = inst.database();
    RecordingMessages messages;
};

} // namespace

// Construction and FormShow are both called before any check, the pattern every parameter-window
// test here follows. The grid's rows come from TABEMPRESA as seeded by the fixture.
TEST_F(ParameterWindows, EntityModesCancelAndConfirm)
{
    TFrmConfigEntidade w(*db, messages);
    w.show();
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Configuração dos Parâmetros das Entidades"));
    QTableView *grid = control<QTableView>(&w, "DBGrid1");
    // Two rows, one per entity seeded in SetUp; entity 1 is the first row.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // The entity number 1 is shown zero-padded to three digits, and column 2 holds the court's
    // code 101 as stored.
    EXPECT_EQ(cell(grid, 0, 0), "001");
    EXPECT_EQ(cell(grid, 0, 2), "101");
    expectMode(&w, kBrowse);
    // Browse mode: typing in a cell does nothing.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable);

    // Entering edit mode moves the current cell to column 2, so typing starts on the court's code.
    w.btnalterar->click();
    expectMode(&w, kEdit);
    EXPECT_EQ(grid->currentIndex().column(), 2); // the court's code
    // The entity's number and name stay read-only.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);

    // A CNPJ typed as digits is shown with the mask's punctuation; Cancel restores the
    // stored one and writes nothing.
    typeInCell(grid, 1, 3, "11222333000144");
    // The fourteen digits are typed as keys, so the mask fills in the punctuation: 11222333000144
    // becomes 11.222.333/0001-44.
    EXPECT_EQ(cell(grid, 1, 3), "11.222.333/0001-44");
    // In edit mode the close button reads "Cancela&r" and cancels instead of closing.
    w.btnfechar->click();
    expectMode(&w, kBrowse);
    // Entity 2 was seeded without CGC, so after Cancel its cell is empty again and the row in the
    // table is still null.
    EXPECT_EQ(cell(grid, 1, 3), "");
    EXPECT_TRUE(stored("SELECT CGC FROM TABEMPRESA WHERE EMPRESA = 2").isNull());
    EXPECT_TRUE(w.isVisible());

    // Clearing a code stores null; the CNPJ keeps its punctuation.
    w.btnalterar->click();
    // An empty string is still typed, so the old 101 is deleted and the cell left empty.
    typeInCell(grid, 0, 2, "");
    typeInCell(grid, 1, 3, "11222333000144");
    w.btnconfirmar->click();
    expectLastMessage(MessageIcon::Information, "OK", "Alteração Efetuada com Sucesso!");
    expectMode(&w, kBrowse);
    EXPECT_TRUE(stored("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1").isNull());
    EXPECT_EQ(stored("SELECT CGC FROM TABEMPRESA WHERE EMPRESA = 2").toString(), "11.222.333/0001-44");
    EXPECT_EQ(cell(grid, 0, 2), "");

    // Confirming without a change still reports success.
    messages.shown.clear();
    w.btnalterar->click();
    w.btnconfirmar->click();
    expectLastMessage(MessageIcon::Information, "OK", "Alteração Efetuada com Sucesso!");
    expectMode(&w, kBrowse);

    // "&Fechar" in browse mode closes the window.
    w.btnfechar->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ParameterWindows, EntityFailedRowKeepsEverythingPending)
{
    // The constraint makes 999 fail when written, while 7 and 8 pass.
    inst.exec("ALTER TABLE TABEMPRESA ADD CONSTRAINT CK_TESTE CHECK (CODAUDESP < 900)");
    // The fixture's connection was opened before the ALTER, so a fresh one is taken and the window
    // is built on it.
    db = inst.database(); // sees the new constraint
    TFrmConfigEntidade w(*db, messages);
    w.show();
    w.FormShow();
    QTableView *grid = w.DBGrid1;
    w.btnalterar->click();
    // Row 0 (entity 1) gets a valid 7 and row 1 (entity 2) the refused 999.
    typeInCell(grid, 0, 2, "7");
    typeInCell(grid, 1, 2, "999");
    w.btnconfirmar->click();
    // The message names the failing row and the reason; the row that could be written is not named.
    ASSERT_FALSE(messages.shown.isEmpty());
    const QString text = messages.shown.last().text;
    EXPECT_EQ(messages.shown.last().icon, MessageIcon::Error);
    // The error text starts with a fixed heading, then names each failing row as "EMPRESA n: "
    // followed by the database's reason.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Erro ao Gravar as Alterações!\n\nEMPRESA 2: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("regra de validação"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("EMPRESA 1"))) << text.toStdString();
    expectMode(&w, kEdit);
    // Entity 1's row would pass the check, yet 101 is still stored: nothing is written while any
    // row fails.
    EXPECT_EQ(stored("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1").toInt(), 101);
    // The typed 7 is still pending and shows as "007", padded like the stored codes.
    EXPECT_EQ(cell(grid, 0, 2), "007"); // still typed

    // Correcting the failing row writes both.
    typeInCell(grid, 1, 2, "8");
    w.btnconfirmar->click();
    expectLastMessage(MessageIcon::Information, "OK", "Alteração Efetuada com Sucesso!");
    EXPECT_EQ(stored("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1").toInt(), 7);
    EXPECT_EQ(stored("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2").toInt(), 8);
}

TEST_F(ParameterWindows, UnitDeleteKeyClearsTheIdentifierInEditModeOnly)
{
    TFrmConfigUnidade w(*db, messages);
    w.show();
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Configuração dos Parâmetros das Unidades Orçamentárias"));
    QTableView *grid = w.DBGrid1;
    // Only PODER 01 and 02 are listed; the 99/999 row is left out of the grid and must stay
    // untouched by Confirm.
    ASSERT_EQ(grid->model()->rowCount(), 2); // organ 99 is not shown
    // Organ 02's code 5 is shown as two digits, "05".
    EXPECT_EQ(cell(grid, 1, 3), "05");

    // In browse mode, Delete on another column of the row changes nothing and queues no pending
    // change.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(cell(grid, 1, 3), "05");
    EXPECT_EQ(w.table().pendingCount(), 0);

    w.btnalterar->click();
    expectMode(&w, kEdit);
    // In edit mode the current cell starts on column 3, the identifier.
    EXPECT_EQ(grid->currentIndex().column(), 3);
    grid->setCurrentIndex(grid->model()->index(1, 1));
    // With the current cell on column 1, Delete still clears the identifier in column 3 of that
    // row.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(cell(grid, 1, 3), "");
    // Also while the identifier's own editor is open.
    const QModelIndex first = grid->model()->index(0, 3);
    grid->setCurrentIndex(first);
    grid->edit(first);
    QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Delete);
    settle();
    EXPECT_EQ(cell(grid, 0, 3), "");
    // Clearing only marks the row pending; the table keeps 5 until Confirm.
    EXPECT_EQ(stored("SELECT CODAUDESP FROM TABORGAO WHERE PODER = '02'").toInt(), 5); // not written yet

    w.btnconfirmar->click();
    expectLastMessage(MessageIcon::Information, "OK", "Alteração Efetuada com Sucesso!");
    // Both cleared rows become null, row 1 (PODER 02) by the grid key and row 0 (PODER 01) by the
    // editor key.
    EXPECT_TRUE(stored("SELECT CODAUDESP FROM TABORGAO WHERE PODER = '02'").isNull());
    EXPECT_TRUE(stored("SELECT CODAUDESP FROM TABORGAO WHERE PODER = '01'").isNull());
    // The hidden organ keeps its 99.
    EXPECT_EQ(stored("SELECT CODAUDESP FROM TABORGAO WHERE PODER = '99'").toInt(), 99);
}

// ---- councillors' subsidies -----------------------------------------------------------

namespace {

// Each test gets a temporary installation whose register file is created when missing and then
// loaded. The window is built over that register, the installation's ini and the recorded
// messages. Since w is declared after reg, ini and messages, it is destroyed before the objects it
// was built on.
class VereadorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The register's file path is kept so that tests can compare the bytes on disk before and
        // after an action.
        file = VereadorRegister::filePath(inst.ini());
        reg.loadCreatingWhenMissing(inst.ini());
        w = std::make_unique<TFrmVereador>(reg, ini, messages);
        w->show();
        w->FormShow();
        grid = w->DBGrid1;
    }
    // With browse true, Incluir, Alterar and Excluir are enabled, Confirmar is disabled, the close
    // button reads "Fecha&r" and the grid is read-only. With browse false each of these is
    // inverted and the close button reads "Cancela&r".
    void expectButtons(bool browse)
    {
        EXPECT_EQ(w->BtnIncluir->isEnabled(), browse);
        EXPECT_EQ(w->btnalterar->isEnabled(), browse);
        EXPECT_EQ(w->BtnExcluir->isEnabled(), browse);
        EXPECT_EQ(w->btnconfirmar->isEnabled(), !browse);
        EXPECT_EQ(w->btnfechar->text(), browse ? QStringLiteral("Fecha&r") : QStringLiteral("Cancela&r"));
        EXPECT_EQ(grid->editTriggers() != QAbstractItemView::NoEditTriggers, !browse);
    }
    // A null entry skips its column and leaves the cell as it was. An empty but non-null entry is
    // typed, which clears the cell.
    void typeRow(int row, const QStringList &values)
    {
        for (int c = 0; c < values.size(); ++c)
            if (!values[c].isNull())
                typeInCell(grid, row, c, values[c]);
    }
    // value(i) yields a default message for an index out of range, so a missing message compares
    // as empty text instead of failing on the index.
    QString said(int i) const { return messages.shown.value(i).text; }

    TempInstallation inst;
    ZeltIni ini = inst.ini();
    QString file;
    VereadorRegister reg;
    RecordingMessages messages;
    std::unique_ptr<TFrmVereador> w;
    QTableView *grid = nullptr;
};

} // namespace

TEST_F(VereadorWindow, EmptyRegisterIncludeConfirmAndCancel)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro de Subsídios a Vereadores"));
    expectButtons(true);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // On an empty register, Alterar and Excluir each show a warning and leave browse mode as it
    // was.
    w->btnalterar->click();
    w->BtnExcluir->click();
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(said(0), QStringLiteral("Não existem registros para Alterar!"));
    EXPECT_EQ(said(1), QStringLiteral("Não existem registros para Excluir!"));
    expectButtons(true);
    // The bytes of the freshly created empty file, compared after each step to prove nothing was
    // written.
    const QByteArray empty = readBytes(file);

    // Included and left empty: no row is written.
    w->BtnIncluir->click();
    expectButtons(false);
    // Incluir appends one blank row and switches to edit mode.
    EXPECT_EQ(grid->model()->rowCount(), 1);
    // Confirming a row left blank drops it: the grid is empty again and the file is unchanged.
    w->btnconfirmar->click();
    expectButtons(true);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(readBytes(file), empty);

    // Included, typed, cancelled: nothing written, nothing shown.
    messages.shown.clear();
    w->BtnIncluir->click();
    // Six values fill columns 0 to 5; column 6, the total, is never typed.
    typeRow(0, {"12", "31012026", "ANA", "12345678901", "1500", ""});
    w->btnfechar->click();
    expectButtons(true);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(readBytes(file), empty);
    EXPECT_TRUE(messages.shown.isEmpty());

    // Included, typed, confirmed: written in the court's form.
    w->BtnIncluir->click();
    // The date is typed as digits, the name has an accent and a double space, and the extra amount
    // uses a decimal comma.
    typeRow(0, {"0123", "31012026", QString::fromUtf8("JOSÉ  DA SILVA"), "12345678901", "1500.5", "0,25"});
    EXPECT_EQ(cell(grid, 0, 1), "31/01/2026");
    // The total is not typed.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 6)) & Qt::ItemIsEditable);
    w->btnconfirmar->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(said(0), QStringLiteral("Arquivo Salvo com Sucesso!"));
    expectButtons(true);
    VereadorRegister back;
    back.load(file);
    ASSERT_EQ(back.rows().size(), 1);
    const VereadorRow &r = back.rows()[0];
    EXPECT_EQ(r.subCodigoEntidade, "0123");
    EXPECT_EQ(r.subMesAnoMovimento, QDate(2026, 1, 31));
    // The stored name is upper case without the accent and with the double space collapsed: "JOSÉ
    // DA SILVA" becomes "JOSE DA SILVA".
    EXPECT_EQ(r.subNomeVereador, "JOSE DA SILVA");
    EXPECT_EQ(r.subCPF, "12345678901");
    EXPECT_EQ(r.subMensal, "1500.5");
    // The comma becomes a point, "0,25" to "0.25", while "1500.5" is kept as typed. The total is
    // 1500.5 + 0.25 = 1500.75.
    EXPECT_EQ(r.subExtraordinario, "0.25");
    EXPECT_EQ(r.subTotal, "1500.75");
    EXPECT_EQ(cell(grid, 0, 6), "1500.75");
    EXPECT_EQ(reg.rows().size(), 1); // the register the program keeps follows the file
}

TEST_F(VereadorWindow, ConversionErrorKeepsTheFileAndTheRowsTyped)
{
    // confirm writes one seeded row straight to the file; the last three fields are the monthly,
    // extra and total amounts.
    reg.confirm({{"12", QDate(2026, 1, 31), "ANA", "1", "100", "", ""}}, file);
    // FormShow is called again so that the grid shows the row just written.
    w->FormShow();
    const QByteArray saved = readBytes(file);
    w->btnalterar->click();
    // A thousands separator is not accepted, so this value fails conversion at Confirm.
    typeInCell(grid, 0, 4, "1.500,00");
    w->btnconfirmar->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_TRUE(said(0).contains(QStringLiteral("não é um valor numérico válido"))) << said(0).toStdString();
    // After the failure the file is byte for byte as before, the window stays in edit mode and the
    // typed text stays in the cell.
    EXPECT_EQ(readBytes(file), saved);
    expectButtons(false);
    EXPECT_EQ(cell(grid, 0, 4), "1.500,00");

    // An impossible date is refused in the cell.
    typeInCell(grid, 0, 1, "31022026");
    EXPECT_EQ(cell(grid, 0, 1), "31/01/2026");
    EXPECT_TRUE(said(1).contains(QStringLiteral("não é uma data válida"))) << said(1).toStdString();

    // Without the separator, "1500,00" converts; after saving, the cell shows "1500.00".
    typeInCell(grid, 0, 4, "1500,00");
    w->btnconfirmar->click();
    EXPECT_EQ(said(2), QStringLiteral("Arquivo Salvo com Sucesso!"));
    EXPECT_EQ(cell(grid, 0, 4), "1500.00");
}

TEST_F(VereadorWindow, DeleteRewritesTheFileAtOnce)
{
    // Rows are set directly, including amounts that are not numbers, and saved without conversion.
    reg.rows() = {{"12", QDate(2026, 1, 31), "ANA", "1", "100", "abc", "x"},
                  {"12", QDate(2026, 1, 31), "BIA", "2", "200.00", "0.00", "200.00"}};
    reg.save(file);
    w->FormShow();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Row 1, the councillor BIA, becomes the current row.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    // Excluir needs no Confirm: the file is rewritten at once and the window stays in browse mode.
    w->BtnExcluir->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(said(0), QStringLiteral("Arquivo Salvo com Sucesso!"));
    expectButtons(true);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    VereadorRegister back;
    back.load(file);
    ASSERT_EQ(back.rows().size(), 1);
    EXPECT_EQ(back.rows()[0].subNomeVereador, "ANA");
    // The remaining row is written back with its amounts as they stood, not converted or
    // recalculated.
    EXPECT_EQ(back.rows()[0].subExtraordinario, "abc"); // amounts as they stood

    // Deleting the only row leaves a register without rows.
    w->BtnExcluir->click();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    back.load(file);
    EXPECT_TRUE(back.rows().isEmpty());
}

// The main window opens the register windows one at a time.
TEST(RegisterButtons, OpenOneChildWindowAtATime)
{
    TempInstallation inst;
    auto db = inst.database();
    RecordingMessages messages;
    // A temporary folder stands for the program's folder.
    QTemporaryDir programDir;
    TFrmPrincipalXMLRO w(*db, messages, programDir.path());
    // FormShow reports whether the main window could start; the test only goes on when it did.
    ASSERT_TRUE(w.FormShow());
    w.show();
    QMdiArea *mdi = control<QMdiArea>(&w, "mdiArea");
    // The last step opens the entity window again after another window has replaced it.
    const struct
    {
        const char *button;
        const char *window;
    } steps[] = {{"SbEnt", "FrmConfigEntidade"}, {"sbUnid", "FrmConfigUnidade"}, {"SBVereador", "FrmVereador"},
                 {"SbEnt", "FrmConfigEntidade"}};
    // A QPointer becomes null when its widget is deleted, so the check at 417 tells a freed window
    // from one merely hidden.
    QPointer<QWidget> previous;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.button);
        QToolButton *b = control<QToolButton>(&w, s.button);
        ASSERT_TRUE(b->isEnabled());
        b->click();
        settle();
        EXPECT_TRUE(previous.isNull()) << "the previous window is freed";
        // Opening a window replaces the previous one, leaving exactly one MDI subwindow.
        ASSERT_EQ(mdi->subWindowList().size(), 1);
        QWidget *child = w.activeChild();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->objectName(), QString::fromLatin1(s.window));
        EXPECT_TRUE(mdi->subWindowList().first()->isMaximized());
        previous = child;
    }
    // "&Fechar" closes the window and its frame.
    control<QPushButton>(previous.data(), "btnfechar")->click();
    settle();
    EXPECT_TRUE(previous.isNull());
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
    // Opening and closing the windows shows no message.
    EXPECT_TRUE(messages.shown.isEmpty());
}
