// The remaining-payables window and the expense search it opens with F1 and F2.
#include "uitestsupport.h"

#include "app/frmprincipalxmlro.h"
#include "registers/ui/frmrestosmanu.h"
#include "reports/ui/frmaguardevista.h"
#include "reports/ui/frmlocalizadespesa.h"
#include "support/testfiles.h"
#include "support/testinstallation.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace sigap;
using sigap::test::control;
using sigap::test::RecordingMessages;
using sigap::test::TempInstallation;

namespace {

// The valid program classification of commitment 1, which the later tests expect to see copied to
// its cancellation.
const QString kCfpro = QStringLiteral("10.301.0010.2002.0000");

// Three allocations point at units 010101, 020201 and 910101; unit 020301 is in TABUNIDADE but no
// allocation uses it.
void fixture(TempInstallation &i)
{
    i.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"EXTRA", "S"}, {"BALCO", "321110000"}, {"CODLO", "010101"}});
    i.insert("DESDIS", {{"FICHA", 11}, {"EMPRESA", 1}, {"BALCO", "331900000"}, {"CODLO", "020201"}});
    i.insert("DESDIS", {{"FICHA", 12}, {"EMPRESA", 1}, {"BALCO", "331900000"}, {"CODLO", "910101"}});
    struct Unidade
    {
        const char *codlo, *nome;
    };
    // PODER, ORGAO and UNIDADE are the three pairs of the code: "020301" gives 02, 03 and 01.
    for (const Unidade &u : {Unidade{"010101", "CAMARA MUNICIPAL"}, Unidade{"020201", "SECRETARIA DE SAUDE"},
                             Unidade{"020301", "SECRETARIA DE EDUCACAO"}, Unidade{"910101", "RESERVA"}})
        i.insert("TABUNIDADE", {{"CODLO", u.codlo}, {"PODER", QString::fromLatin1(u.codlo).left(2)},
                                {"ORGAO", QString::fromLatin1(u.codlo).mid(2, 2)},
                                {"UNIDADE", QString::fromLatin1(u.codlo).mid(4, 2)}, {"NOME", u.nome}});
    struct Categoria
    {
        const char *catec, *nome;
    };
    for (const Categoria &c : {Categoria{"3.3.90.39.99", "OUTROS SERVICOS DE TERCEIROS"},
                               Categoria{"3.3.90.30.01", "MATERIAL DE CONSUMO - COMBUSTIVEIS"},
                               Categoria{"3.3.90.30.02", "MATERIAL DE CONSUMO - ALIMENTOS"},
                               Categoria{"3.1.90.11.01", "VENCIMENTOS"}}) {
        const QString k = QString::fromLatin1(c.catec);
        // The category is split by position: "3.3.90.30.01" gives categoria 3, grupo 3, modalidade
        // 90, elemento 30 and desdobro 01.
        i.insert("TABCATEC", {{"CATEC", k}, {"CATEGORIA", k.mid(0, 1)}, {"GRUPO", k.mid(2, 1)},
                              {"MODALIDADE", k.mid(4, 2)}, {"ELEMENTO", k.mid(7, 2)}, {"DESDOBRO", k.mid(10, 2)},
                              {"NOME", c.nome}});
    }
    i.insert("DESFOR", {{"CODIF", 1}, {"NOME", "JOSÉ DA CONCEIÇÃO LTDA"}});
    // Every commitment is on ficha 10 with supplier 1 and dated 2008-06-01; NEMPG is 100 plus
    // PKEMP, so commitment 2 appears as 102.
    auto emp = [&](int pkemp, double vadem, const QVariant &codlo, const QVariant &catec, const QVariant &cfpro,
                   const QVariant &pkempa = QVariant()) {
        i.insert("DESPES", {{"PKEMP", pkemp}, {"NEMPG", 100 + pkemp}, {"FICHA", 10}, {"CODIF", 1}, {"TPEM", "OR"},
                            {"DATAE", QDateTime(QDate(2008, 6, 1), QTime(0, 0))}, {"VADEM", vadem},
                            {"PRODU", QStringLiteral("HISTÓRICO DO EMPENHO %1").arg(pkemp)}, {"CODLO_ANT", codlo},
                            {"CATEC_ANT", catec}, {"CFPRO_ANT", cfpro}, {"PKEMPA", pkempa}});
    };
    emp(1, 100.0, "010101", "3.3.90.39.99", kCfpro);
    // The category lacks its sub-element and the program classification has 16 digits instead of
    // 17, so all three classifications are wrong.
    emp(2, 200.0, "020301", "3.3.90.39.", "10.301.0010.2002.000");
    // Commitment 3 has no classification at all.
    emp(3, 300.0, QVariant(), QVariant(), QVariant());
    emp(4, -50.0, "999999", "OLD", "OLD", 1); // a cancellation of commitment 1
}

class RestosWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture(inst); }

    // Each call builds a new window on the test's database; it is kept in the member so that
    // resetting it destroys the window.
    TfrmrestosManu &open()
    {
        window = std::make_unique<TfrmrestosManu>(*db, messages);
        window->show();
        return *window;
    }
    QVariant cell(int row, int column, int role = Qt::DisplayRole)
    {
        return window->model()->data(window->model()->index(row, column), role);
    }
    bool red(int row, int column)
    {
        // Only pure red counts as a mark; any other background or none reads false.
        return cell(row, column, Qt::BackgroundRole).value<QColor>() == QColor(255, 0, 0);
    }
    // The column name is written into the SQL text and the key is bound as :P; "<nenhum>" is
    // returned when no such commitment exists.
    QString despes(int pkemp, const char *column)
    {
        const QList<QVariantMap> rows =
            db->rows(QStringLiteral("SELECT %1 FROM DESPES WHERE PKEMP=:P").arg(QLatin1String(column)), {{"P", pkemp}});
        return rows.isEmpty() ? QStringLiteral("<nenhum>") : rows.first().value(QLatin1String(column)).toString();
    }
    // Opens the cell's editor through the view, takes the visible QLineEdit and replaces its whole
    // text with the keys typed, then Return.
    void typeInto(int row, int column, const QString &text)
    {
        QTableView *grid = window->DBGrid1;
        grid->setCurrentIndex(window->model()->index(row, column));
        grid->setFocus();
        grid->edit(grid->currentIndex());
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the view commits the editor's text on the next round
    }

    TempInstallation inst;
    // The database is opened when the fixture is built, before SetUp fills the installation, and
    // still sees those rows.
    std::unique_ptr<Database> db = inst.database();
    RecordingMessages messages;
    std::unique_ptr<TfrmrestosManu> window;
};

} // namespace

TEST_F(RestosWindowTest, ListColumnsDetailAndRedMarks)
{
    TfrmrestosManu &w = open();
    EXPECT_EQ(w.windowTitle(), "Manutenção de Restos a Pagar para adequação das classificações do Sigap");
    RestosModel *m = w.model();
    const QStringList titles = {"COD. LOC. ANT - F1", "CATEC ANT.- F2", "CFPRO ANT.", "F.R.", "GRUPO-C.A.", "C.A.",
                                "NEMPG", "TPEM", "DATAE", "NOME", "VADEM", "CODIF", "SUBEM", "ANULA"};
    // Fourteen columns; only the first six, the classifications, F.R. and the two C.A. columns,
    // are editable.
    ASSERT_EQ(m->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        EXPECT_EQ(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), c < 6) << c;
    }
    // Three rows: commitment 4 has PKEMPA set and is left out.
    ASSERT_EQ(m->rowCount(), 3); // the cancellation is not listed
    // Row 0 is commitment 1, whose unit, category and program are all valid.
    EXPECT_FALSE(red(0, 0));
    EXPECT_FALSE(red(0, 1));
    EXPECT_FALSE(red(0, 2));
    EXPECT_TRUE(red(1, 0)); // in TABUNIDADE, used by no allocation
    EXPECT_TRUE(red(1, 1)); // no sub-element
    EXPECT_TRUE(red(1, 2)); // 16 digits
    EXPECT_TRUE(red(2, 0) && red(2, 1) && red(2, 2));
    EXPECT_FALSE(red(1, 3));
    // Values show two decimals with a comma, and dates as day/month/year.
    EXPECT_EQ(cell(1, 10).toString(), "200,00");
    EXPECT_EQ(cell(1, 8).toString(), "01/06/2008");
    EXPECT_EQ(w.findChild<QWidget *>("CKCASCATA"), nullptr); // an option without behaviour is not offered

    // Making a row current fills the detail labels and the history from that commitment.
    w.DBGrid1->setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(control<QLabel>(&w, "lblEmpenho")->text(), "102");
    EXPECT_EQ(control<QLabel>(&w, "lblFornecedor")->text(), "JOSÉ DA CONCEIÇÃO LTDA");
    EXPECT_EQ(control<QLabel>(&w, "lblValor")->text(), "200,00");
    EXPECT_EQ(w.memHistorico->toPlainText(), "HISTÓRICO DO EMPENHO 2");
    EXPECT_TRUE(w.memHistorico->isReadOnly());

    // Sorting by a title: ascending, the first row current; a second click keeps the order.
    w.DBGrid1->horizontalHeader()->sectionClicked(10);
    EXPECT_EQ(cell(0, 6).toString(), "101");
    // The null unit of commitment 103 sorts before 010101 and 020301.
    w.DBGrid1->horizontalHeader()->sectionClicked(0); // nulls first
    EXPECT_EQ(cell(0, 6).toString(), "103");
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
    // A second click on the same title sorts ascending again: 103, then 101 (010101 before
    // 020301).
    w.DBGrid1->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(cell(0, 6).toString(), "103");
    EXPECT_EQ(cell(1, 6).toString(), "101");
}

TEST_F(RestosWindowTest, EditPostAndCancelTransitions)
{
    TfrmrestosManu &w = open();
    RestosModel *m = w.model();
    // The vertical header shows "I" on the row being edited and is empty otherwise.
    auto editMark = [&](int row) { return m->headerData(row, Qt::Vertical, Qt::DisplayRole).toString(); };

    // Typing puts the row in edit; "&Confirmar" checks and saves it.
    typeInto(1, 0, "020201");
    EXPECT_TRUE(m->editando());
    EXPECT_EQ(editMark(1), "I");
    EXPECT_EQ(cell(1, 0).toString(), "020201");
    EXPECT_EQ(despes(2, "CODLO_ANT"), "020301"); // not yet saved
    // The mask turns the eight digits into "3.3.90.30.01".
    typeInto(1, 1, "33903001");
    // btnimprimir is the confirm button in this window; it checks and saves the row being edited.
    w.btnimprimir->click();
    EXPECT_FALSE(m->editando());
    EXPECT_EQ(editMark(1), "");
    EXPECT_EQ(despes(2, "CODLO_ANT"), "020201");
    EXPECT_EQ(despes(2, "CATEC_ANT"), "3.3.90.30.01");
    EXPECT_FALSE(red(1, 0));
    EXPECT_FALSE(red(1, 1));
    EXPECT_TRUE(messages.shown.isEmpty());

    // A unit that does not exist: the message, the row stays in edit with what was typed.
    typeInto(0, 0, "990000");
    w.btnimprimir->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              "Unidade orçamentária inválida para o atual exercício! Pressione F1 para consultar!");
    EXPECT_TRUE(m->editando());
    EXPECT_EQ(cell(0, 0).toString(), "990000");
    EXPECT_EQ(despes(1, "CODLO_ANT"), "010101");

    // Leaving the row tries to post it; it fails again and the row stays current.
    w.DBGrid1->setCurrentIndex(m->index(2, 0));
    QApplication::processEvents();
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
    EXPECT_TRUE(m->editando());

    // Esc drops the change.
    QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(m->editando());
    EXPECT_EQ(cell(0, 0).toString(), "010101");
    EXPECT_TRUE(w.isVisible());

    // A valid change posts when the user moves to another row.
    typeInto(0, 2, "08244000220020001");
    w.DBGrid1->setCurrentIndex(m->index(1, 0));
    QApplication::processEvents();
    EXPECT_FALSE(m->editando());
    EXPECT_EQ(despes(1, "CFPRO_ANT"), "08.244.0002.2002.0001");
    EXPECT_EQ(messages.shown.size(), 2);

    // "&Cancelar" closes; an unposted edit is lost; the cancellation takes its commitment's
    // classification.
    typeInto(1, 3, "01");
    w.btncancel->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(despes(2, "FRG"), "");
    // On closing, commitment 4 (PKEMPA 1) receives the unit, program and category of commitment 1,
    // including the program saved above.
    EXPECT_EQ(despes(4, "CODLO_ANT"), "010101");
    EXPECT_EQ(despes(4, "CFPRO_ANT"), "08.244.0002.2002.0001");
    EXPECT_EQ(despes(4, "CATEC_ANT"), "3.3.90.39.99");
}

TEST_F(RestosWindowTest, ClosingWithoutChangesStillPropagates)
{
    open();
    // Destroying the window with no edit made still copies commitment 1's classification to its
    // cancellation.
    window.reset();
    EXPECT_EQ(despes(4, "CODLO_ANT"), "010101");
}

TEST_F(RestosWindowTest, F1AndF2PickFromTheExpenseSearch)
{
    TfrmrestosManu &w = open();
    RestosModel *m = w.model();
    struct Seen
    {
        int tag;
        QString mask;
        QStringList codes;
    };
    QList<Seen> seen;
    QString pick;
    // The search is not run as a dialog: the hook records its Tag, mask and listed codes, makes
    // pick current and accepts only when pick is not empty.
    w.executaPesquisa = [&](TFrmLocalizadespesa &s) {
        s.show();
        QApplication::processEvents();
        Seen one{s.Tag, s.editcodigo->inputMask(), {}};
        // Tag 3 is the unit search, read from CODLO; the other searches here are read from CATEC.
        const QString column = s.Tag == 3 ? "CODLO" : "CATEC";
        for (int r = 0; r < s.cdsLocaliza->rowCount(); ++r)
            one.codes << s.cdsLocaliza->value(r, column).toString();
        seen << one;
        for (int r = 0; r < s.cdsLocaliza->rowCount(); ++r)
            if (s.cdsLocaliza->value(r, column).toString() == pick)
                s.gridpesquisa->setCurrentIndex(s.cdsLocaliza->index(r, 0));
        return !pick.isEmpty();
    };

    // F1 on a row in browse: the unit search (allocations of the year, none starting with 9).
    w.DBGrid1->setCurrentIndex(m->index(2, 4));
    pick = "020201";
    QTest::keyClick(w.DBGrid1, Qt::Key_F1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].tag, 3);
    // Only units used by an allocation are listed, and 910101 is dropped because it starts with 9.
    EXPECT_EQ(seen[0].codes, (QStringList{"010101", "020201"}));
    EXPECT_TRUE(m->editando());
    EXPECT_EQ(cell(2, 0).toString(), "020201");

    // F2 while the row is being edited: the chosen category is applied as well.
    pick = "3.3.90.30.02";
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].tag, 13);
    // The category search lists the four categories in code order.
    EXPECT_EQ(seen[1].codes, (QStringList{"3.1.90.11.01", "3.3.90.30.01", "3.3.90.30.02", "3.3.90.39.99"}));
    EXPECT_EQ(cell(2, 1).toString(), "3.3.90.30.02");

    // Cancel in the search changes nothing.
    pick.clear();
    QTest::keyClick(w.DBGrid1, Qt::Key_F1);
    EXPECT_EQ(cell(2, 0).toString(), "020201");

    // With the program completed, confirming saves the unit and category picked above for
    // commitment 3.
    typeInto(2, 2, "10301001020020003");
    w.btnimprimir->click();
    EXPECT_EQ(despes(3, "CODLO_ANT"), "020201");
    EXPECT_EQ(despes(3, "CATEC_ANT"), "3.3.90.30.02");
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(RestosWindowTest, Corrigir99AndThePrintedReport)
{
    TfrmrestosManu &w = open();
    // The single answer true says yes to the question the button asks.
    messages.answers = {true};
    w.BitBtn1->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    // The missing sub-element is filled with 99, and the row is no longer red.
    EXPECT_EQ(cell(1, 1).toString(), "3.3.90.39.99");
    EXPECT_FALSE(red(1, 1));
    // The null category becomes "99", which is saved but still marked red.
    EXPECT_EQ(cell(2, 1).toString(), "99");
    EXPECT_TRUE(red(2, 1));
    EXPECT_EQ(despes(3, "CATEC_ANT"), "99");

    QList<report::Document> shown;
    w.presentReport = [&](const report::Document &d) { shown << d; };
    w.btnimprime->click();
    ASSERT_EQ(shown.size(), 1);
    const QStringList texts = shown[0].pages.first().texts();
    for (const char *t : {"PREFEITURA MUNICIPAL DE TESTE", "INCONSISTENCIAS - AUDESP", "Pag. 01 de 01",
                          "RESTOS A PAGAR", "PRINCIPAIS CORREÇÕES À SEREM FEITAS NOS RESTOS A PAGAR", "F I M"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(texts.contains("<<  EMPENHOS SEM UNIDADE ORÇAMENTÁRIA  >>"));
    // The page size is 216 by 279.
    EXPECT_EQ(shown[0].pageSize, QSizeF(216, 279));
}

TEST(ExpenseSearch, CodeAndNameSearchesNavigationAndSorting)
{
    TempInstallation inst;
    fixture(inst);
    auto db = inst.database();
    RecordingMessages messages;
    TFrmLocalizadespesa s(*db, messages);
    EXPECT_EQ(s.windowTitle(), "Localizar...");
    s.Tag = 3;
    // Six digits in the code box, with "_" for blank positions.
    s.setMascara("999999;1;_");
    s.setConsulta("SELECT * FROM TABUNIDADE ORDER BY PODER,ORGAO,UNIDADE");
    // The filter runs on every list, so 910101 never appears.
    s.filtro = [](const QVariantMap &r) { return !r.value("CODLO").toString().startsWith('9'); };
    s.show();
    QApplication::processEvents();
    auto codes = [&] {
        QStringList out;
        for (int r = 0; r < s.cdsLocaliza->rowCount(); ++r)
            out << s.cdsLocaliza->value(r, "CODLO").toString();
        return out;
    };
    // Rows come in the query's order, PODER, ORGAO and UNIDADE.
    EXPECT_EQ(codes(), (QStringList{"010101", "020201", "020301"}));

    // Two digits typed: every unit of that poder; the filter still holds.
    s.editcodigo->setFocus();
    s.editcodigo->setCursorPosition(0);
    // The digits typed so far are matched as a prefix: "02" keeps both units of that poder, "0203"
    // only 020301.
    QTest::keyClicks(s.editcodigo, "02");
    EXPECT_EQ(codes(), (QStringList{"020201", "020301"}));
    QTest::keyClicks(s.editcodigo, "03");
    EXPECT_EQ(codes(), (QStringList{"020301"}));

    // Typing a name clears the code box, and the reverse.
    QTest::keyClicks(s.Editnome, "secretaria;saude");
    EXPECT_EQ(s.editcodigo->text(), "");
    EXPECT_EQ(codes(), (QStringList{"020201"}));
    s.Editnome->clear();
    QTest::keyClicks(s.Editnome, "sec");
    EXPECT_EQ(codes(), (QStringList{"020201", "020301"}));
    s.editcodigo->setCursorPosition(0);
    // Typing in the code box clears the name, and "0" matches all three units again.
    QTest::keyClicks(s.editcodigo, "0");
    EXPECT_EQ(s.Editnome->text(), "");
    EXPECT_EQ(codes(), (QStringList{"010101", "020201", "020301"}));

    // A typed quote is only a character that matches nothing.
    s.Editnome->clear();
    // The text is looked for as typed, so no row matches and no message is shown.
    QTest::keyClicks(s.Editnome, "X' OR '1'='1");
    EXPECT_EQ(codes(), QStringList());
    EXPECT_TRUE(s.vazio());
    EXPECT_TRUE(messages.shown.isEmpty());

    // Navigation, sorting by a title (no toggle), Enter in the list is OK.
    s.Editnome->clear();
    // "S" leaves the two secretarias, so last, previous, first and next move between 020201 and
    // 020301.
    QTest::keyClicks(s.Editnome, "S");
    s.BtnUltimo->click();
    // The field name is given in lower case and still read.
    EXPECT_EQ(s.valor("codlo").toString(), "020301");
    s.BtnAnterior->click();
    EXPECT_EQ(s.valor("codlo").toString(), "020201");
    s.BtnPrimeiro->click();
    EXPECT_EQ(s.valor("codlo").toString(), "020201");
    s.BtnProximo->click();
    EXPECT_EQ(s.valor("codlo").toString(), "020301");
    const int nome = s.cdsLocaliza->indexOf("NOME");
    // Sorting by NOME keeps the current record, 020301, current.
    s.gridpesquisa->horizontalHeader()->sectionClicked(nome);
    EXPECT_EQ(codes(), (QStringList{"020301", "020201"})); // EDUCACAO before SAUDE
    EXPECT_EQ(s.valor("codlo").toString(), "020301");
    s.gridpesquisa->horizontalHeader()->sectionClicked(nome);
    EXPECT_EQ(codes(), (QStringList{"020301", "020201"}));
    s.gridpesquisa->setFocus();
    // Return in the list accepts the dialog.
    QTest::keyClick(s.gridpesquisa, Qt::Key_Return);
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST(ExpenseSearch, CategoryCodeWithBlankPositions)
{
    TempInstallation inst;
    fixture(inst);
    auto db = inst.database();
    RecordingMessages messages;
    TFrmLocalizadespesa s(*db, messages);
    s.Tag = 13;
    s.setMascara("9.9.99.99.99;1;_");
    s.show();
    QApplication::processEvents();
    // Without a query nothing is listed until a key is typed in a box.
    EXPECT_TRUE(s.vazio()); // no query given: nothing until a key
    s.editcodigo->setFocus();
    s.editcodigo->setCursorPosition(0);
    // "3390" fills "3.3.90" and the positions left blank do not filter, so 3.1.90.11.01 is left
    // out.
    QTest::keyClicks(s.editcodigo, "3390");
    QStringList codes;
    for (int r = 0; r < s.cdsLocaliza->rowCount(); ++r)
        codes << s.cdsLocaliza->value(r, "CATEC").toString();
    EXPECT_EQ(codes, (QStringList{"3.3.90.30.01", "3.3.90.30.02", "3.3.90.39.99"}));
}

TEST(MainWindowRestos, OpensModallyOverTheWaitWindowAndFreesBoth)
{
    TempInstallation inst;
    fixture(inst);
    auto db = inst.database();
    RecordingMessages messages;
    QTemporaryDir programDir;
    TFrmPrincipalXMLRO main(*db, messages, programDir.path());
    ASSERT_TRUE(main.FormShow());
    main.show();
    QToolButton *button = control<QToolButton>(&main, "spRestos");
    ASSERT_TRUE(button->isEnabled());
    bool sawWindow = false, sawWait = false;
    QTimer poll;
    // The click blocks while the window runs modally, so a timer checks for it, reads it and
    // closes it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<TfrmrestosManu *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        poll.stop();
        sawWindow = modal->model()->rowCount() == 3;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmAguardeVista *>(top) && top->isVisible())
                sawWait = true;
        // Closing the modal window ends the click, which then frees the wait window too.
        modal->close();
    });
    poll.start(10);
    button->click();
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(sawWait);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<TfrmAguardeVista *>(top), nullptr);
        EXPECT_EQ(qobject_cast<TfrmrestosManu *>(top), nullptr);
    }
    // Opening from the main window also copies commitment 1's unit to its cancellation.
    EXPECT_EQ(db->rows("SELECT CODLO_ANT FROM DESPES WHERE PKEMP=4").first().value("CODLO_ANT").toString(), "010101");
}
