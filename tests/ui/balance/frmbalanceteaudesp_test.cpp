// The trial balance window on the offscreen platform: the period, kind and entity flow, the
// refusals, recalculation, the grid, the inconsistency panel, printing and the ledger hook.
#include "uitestsupport.h"

#include "balancefixture.h"

#include "app/frmprincipalxmlro.h"
#include "balance/trialbalance.h"
#include "balance/trialbalancereports.h"
#include "balance/ui/frmbalanceteaudesp.h"
#include "reports/ui/frmaguarde.h"
#include "reports/ui/frmpesquisaempresa.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace sigap;
using sigap::test::RecordingMessages;

namespace {

// Fixture for the trial balance window. Each test gets two entities and a small chart. Its window
// has the report, entity search and message hooks replaced by recorders, so a test reads back what
// was said, presented or searched for.
class BalanceteWindowTest : public test::SmallChartFixture
{
protected:
    // Entities 1 and 2 are named so the tests can compare the entity label: "PREFEITURA" for 1,
    // "CAMARA" for 2. The client row is registered for RO here. The São Paulo test registers it
    // again as SP.
    void SetUp() override
    {
        entity(1, 100);
        entity(2, 200);
        inst.exec(QStringLiteral("UPDATE TABEMPRESA SET NOME='PREFEITURA' WHERE EMPRESA=1"));
        inst.exec(QStringLiteral("UPDATE TABEMPRESA SET NOME='CAMARA' WHERE EMPRESA=2"));
        cliente("RO", "", 1);
        smallChart();
    }

    // Builds a fresh window on every call, and the unique_ptr destroys the previous one. The
    // window is shown and events are processed, because isVisible() is false for widgets of a
    // window that was never shown.
    TfrmBalanceteAUDESP &open()
    {
        window = std::make_unique<TfrmBalanceteAUDESP>(db(), messages, nullptr);
        // Presented documents are collected in order instead of displayed, so tests index them as
        // presented[0], [1], [2].
        window->presentReport = [this](const report::Document &d) { presented << d; };
        // The search stub counts its calls and always accepts entity 2, "CAMARA". A test sees it
        // was used when the field turns to "2".
        window->pesquisaEmpresa = [this](QString *empresa, QString *nome) {
            ++searches;
            *empresa = QStringLiteral("2");
            *nome = QStringLiteral("CAMARA");
            return true;
        };
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // Chooses period and kind without the choice's own reactions.
    void choose(int mes, int tipo, const QString &entidade)
    {
        // Blocks the signals of both combos until the function returns, so setting the period does
        // not pick a default kind and entity as in the first test. The entity field is not
        // blocked.
        const QSignalBlocker b1(window->RzMes), b2(window->COMBOTIPO);
        window->RzMes->setCurrentIndex(mes);
        window->COMBOTIPO->setCurrentIndex(tipo);
        window->editempresa->setText(entidade);
    }

    // Message texts in the order shown, for comparing whole conversations and for printing them
    // when an expectation fails.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : messages.shown)
            out << m.text;
        return out;
    }

    // Records every message box and answers questions from its answers list.
    RecordingMessages messages;
    std::unique_ptr<TfrmBalanceteAUDESP> window;
    QList<report::Document> presented;
    int searches = 0;
};

// Flattens the texts of all pages in page order, so contains() finds an exact text anywhere in the
// document.
QStringList documentTexts(const report::Document &d)
{
    QStringList out;
    for (const report::Page &p : d.pages)
        out << p.texts();
    return out;
}

TEST_F(BalanceteWindowTest, ChoosingAPeriodFirstPicksTheIsolatedKindAndTheMainEntity)
{
    TfrmBalanceteAUDESP &w = open();
    // The list index is the month number for 1 to 12. Index 3 is "Março", 4 "Abril", 9 "Setembro".
    // Index 13 and 14 are closing periods, and 15 entries in all.
    EXPECT_EQ(w.RzMes->count(), 15);
    EXPECT_EQ(w.RzMes->itemText(13), QStringLiteral("13º Mês - Encerramento Parcial"));
    EXPECT_EQ(w.COMBOTIPO->currentIndex(), -1);

    // With no kind chosen yet, picking a period defaults to the isolated kind and to entity 1,
    // whose name fills the label.
    w.RzMes->setCurrentIndex(3);
    EXPECT_EQ(w.COMBOTIPO->currentIndex(), 0);
    EXPECT_EQ(w.COMBOTIPO->currentText(), QStringLiteral("BALANCETE-ISOLADO"));
    EXPECT_EQ(w.editempresa->text(), QStringLiteral("1"));
    EXPECT_EQ(w.LABELEMPRESA->text(), QStringLiteral("PREFEITURA"));
    EXPECT_TRUE(w.PAINELEMPRESA->isVisible());

    // The joint kind hides the entity panel and empties the field.
    w.COMBOTIPO->setCurrentIndex(1); // joint: no entity
    EXPECT_FALSE(w.PAINELEMPRESA->isVisible());
    EXPECT_TRUE(w.editempresa->text().isEmpty());
    w.RzMes->setCurrentIndex(5); // a kind is chosen: the period changes nothing else
    EXPECT_EQ(w.COMBOTIPO->currentIndex(), 1);

    // An unknown entity opens the entity search, whose answer fills the field.
    w.COMBOTIPO->setCurrentIndex(0);
    // "77" matches neither entity 1 nor 2. Leaving the field therefore runs the search stub once,
    // and its answer replaces the text and label.
    w.editempresa->setText(QStringLiteral("77"));
    w.editempresaExit2();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(w.editempresa->text(), QStringLiteral("2"));
    EXPECT_EQ(w.LABELEMPRESA->text(), QStringLiteral("CAMARA"));
    // On failure, prints every message shown, joined with '|'.
    EXPECT_TRUE(messages.shown.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(BalanceteWindowTest, RefusalsOfVisualizarAndRecalcular)
{
    struct Case
    {
        int mes, tipo;
        const char *entidade;
        QString message;
    };
    // Each row leaves out the next input in the order the window checks them: period, kind,
    // entity, then a numeric entity. A single space counts as no entity.
    const QList<Case> cases = {
        {-1, -1, "", QStringLiteral("Especifique o Mês de Referência!")},
        {3, -1, "", QStringLiteral("Especifique o tipo de balancete!")},
        {3, 0, " ", QStringLiteral("Especifique a Entidade Contabil!")},
        {3, 0, "1;", QStringLiteral("Código de entidade inválido: \"1;\". Informe o código numérico da entidade.")},
    };
    TfrmBalanceteAUDESP &w = open();
    for (const Case &c : cases) {
        // Both buttons must give the same refusal. The answers list is refilled each round, so a
        // confirmation asked first would be accepted and the refusal still comes last.
        for (QPushButton *b : {w.btnvisualizar, w.btnrecalcular}) {
            SCOPED_TRACE(c.message.toStdString() + " " + b->objectName().toStdString());
            messages.shown.clear();
            messages.answers = {true};
            choose(c.mes, c.tipo, QString::fromLatin1(c.entidade));
            b->click();
            ASSERT_FALSE(messages.shown.isEmpty());
            EXPECT_EQ(messages.shown.last().text, c.message);
            EXPECT_EQ(messages.shown.last().title, QStringLiteral("Atenção"));
            // A refused request leaves nothing loaded.
            EXPECT_FALSE(w.carregado());
        }
        w.RzMes->hidePopup();
        w.COMBOTIPO->hidePopup();
    }
    // Declining the confirmation computes nothing.
    messages.shown.clear();
    // Declining the recalculation question ends the action. The question names the kind of index 1
    // and month 3, and the wait dialog is never shown.
    messages.answers = {false};
    choose(3, 1, QString());
    w.btnrecalcular->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Recalcular BALANCETE-CONJUNTO Referente a Março?"));
    EXPECT_EQ(w.aguarde()->shownCount(), 0);
}

TEST_F(BalanceteWindowTest, RecalculationIsRefusedForPostingsInAccountsMissingFromTheChart)
{
    // A balanced pair whose credit side goes to a code absent from the chart. The panel names that
    // second posting, control 2 of UG 1.
    post(1, QDate(2009, 3, 5), CAIXA, "10", "0");
    post(1, QDate(2009, 3, 5), QStringLiteral("999999999999999"), "0", "10");
    TfrmBalanceteAUDESP &w = open();
    choose(3, 1, QString());
    messages.answers = {true};
    w.btnrecalcular->click();
    EXPECT_TRUE(w.Perros->isVisible());
    EXPECT_EQ(w.Memo1->toPlainText(),
              QStringLiteral("CONTA N.º 999999999999999 NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º 2 - UG 1)"));
    // The refusal happens before any computation. No wait dialog is shown and CONPLA_TCE_MES stays
    // empty.
    EXPECT_EQ(w.aguarde()->shownCount(), 0);
    EXPECT_TRUE(db().rows(QStringLiteral("SELECT * FROM CONPLA_TCE_MES")).isEmpty());
    // BitBtn2 closes the inconsistency panel.
    w.BitBtn2->click();
    EXPECT_FALSE(w.Perros->isVisible());
}

TEST_F(BalanceteWindowTest, RecalculationComputesShowsAndChecksSyntheticPostings)
{
    // Entity 1 moves 10 on each side in March and entity 2 moves 4. The July posting on the
    // synthetic account is outside March, yet the title-account check still lists it in the first
    // presented document.
    post(1, QDate(2009, 3, 5), CAIXA, "10", "0");
    post(1, QDate(2009, 3, 5), FORN, "0", "10");
    post(2, QDate(2009, 3, 6), CAIXA, "0", "4");   // entity 2 ends with a credit on a debit account
    post(2, QDate(2009, 3, 6), FORN, "4", "0");
    post(2, QDate(2009, 7, 1), TITULO, "1", "0", QStringLiteral("NO TITULO"));
    TfrmBalanceteAUDESP &w = open();
    choose(3, 1, QString());
    messages.answers = {true};
    w.btnrecalcular->click();

    // At least two wait dialogs, one for the computation and one for the checks, and the window
    // releases the dialog afterwards.
    EXPECT_GE(w.aguarde()->shownCount(), 2) << "the computation and the checks show \"Calculando...\"";
    EXPECT_EQ(w.aguarde()->window(), nullptr) << "and free it";
    ASSERT_TRUE(w.carregado());
    const QStringList said = texts();
    // The full conversation in order: the accepted question, the inconsistency warning, the
    // completion, and the title-account warning. That last one carries the title checked next.
    EXPECT_EQ(said, (QStringList{QStringLiteral("Recalcular BALANCETE-CONJUNTO Referente a Março?"),
                                 QStringLiteral("Algumas inconsistências precisam ser corrigidas!"),
                                 QStringLiteral("Calculo efetuado!"),
                                 QStringLiteral("Os lançamentos mostrados anteriormente em contas títulos podem "
                                                "prejudicar o balancete!")}));
    EXPECT_EQ(messages.shown.last().title, QStringLiteral("ERRO NA CHECAGEM"));
    ASSERT_EQ(presented.size(), 1);
    EXPECT_TRUE(documentTexts(presented[0]).contains(QStringLiteral("NO TITULO")));

    // Each entity's rows plus a UG 0 row per account; the inverted rows red with white text.
    BalanceteModel *m = w.model();
    // Joint kind: for each of the three accounts, a UG 0 row first, then one row per entity. That
    // makes 3 × 3 = 9 rows, with codes shown dotted.
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r)
        shown << m->index(r, 0).data().toString() + QLatin1Char('/') + m->index(r, 1).data().toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1.0.0.0.0.00.00.00.00.00/0"), QStringLiteral("1.0.0.0.0.00.00.00.00.00/1"),
                                  QStringLiteral("1.0.0.0.0.00.00.00.00.00/2"), QStringLiteral("1.1.1.1.1.01.00.00.00.00/0"),
                                  QStringLiteral("1.1.1.1.1.01.00.00.00.00/1"), QStringLiteral("1.1.1.1.1.01.00.00.00.00/2"),
                                  QStringLiteral("2.1.1.1.0.00.00.00.00.00/0"), QStringLiteral("2.1.1.1.0.00.00.00.00.00/1"),
                                  QStringLiteral("2.1.1.1.0.00.00.00.00.00/2")}));
    // Row 0 is the synthetic top account: bold and black on the first tint. Row 1 shows the
    // alternate tint. Row 3 is the cash account's UG 0 row, in blue.
    const QModelIndex synthetic = m->index(0, 3);
    EXPECT_TRUE(synthetic.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(synthetic.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(synthetic.data(Qt::BackgroundRole).value<QColor>(), QColor(239, 239, 230));
    EXPECT_EQ(m->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(247, 247, 239));
    EXPECT_EQ(m->index(3, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // Row 5 is entity 2's cash account. Its 4 credit and no debit end at -4,00, which the grid
    // paints white on red.
    const QModelIndex invertedCaixa = m->index(5, 8); // UG 2 cash: -4,00
    EXPECT_EQ(invertedCaixa.data().toString(), QStringLiteral("-4,00"));
    EXPECT_EQ(invertedCaixa.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(invertedCaixa.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    // The two 14,00 totals are the March movement on each side, 10 from entity 1 plus 4 from
    // entity 2. The July posting is left out.
    EXPECT_EQ(w.DBText1->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w.DBText2->text(), QStringLiteral("14,00"));
    EXPECT_EQ(w.DBText3->text(), QStringLiteral("14,00"));

    // The panel lists the inverted accounts; printing hides it and prints the trial balance.
    EXPECT_TRUE(w.Perros->isVisible());
    // The panel reports the inverted cash account with its nature D and final balance -4,00.
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("->CONTA \"111110100000000-TITULO 111110100000000\" NATUREZA ->D SALDO FINAL:-4,00")));
    // BitBtn1 presents a second document from the panel, which carries the validation line checked
    // below.
    w.BitBtn1->click();
    ASSERT_EQ(presented.size(), 2);
    EXPECT_TRUE(documentTexts(presented[1]).join(QLatin1Char('\n')).contains(QStringLiteral("VALIDAÇÃO: 47.4.1")));
    // Printing offers the printout to the transparency portal; the joint kind is stored
    // under the main entity.
    inst.exec(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB='S'"));
    messages.answers = {true};
    w.BitBtn3->click();
    EXPECT_FALSE(w.Perros->isVisible());
    ASSERT_EQ(presented.size(), 3);
    EXPECT_EQ(texts().last(), QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"));
    const auto stored = db().rows(QStringLiteral("SELECT ENTIDADE, GRUPO, SUBGRUPO, CODIGOREL, RELATORIO, PERIODO, "
                                                 "OCTET_LENGTH(PDF) N FROM TAB_TRANSP_WEB"));
    // One publication row. The joint kind is stored under entity 1 with code BAL_VERIFIC_CONJ, the
    // period as two-digit month plus name, and a PDF over 1000 bytes.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value(QStringLiteral("ENTIDADE")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored[0].value(QStringLiteral("GRUPO")).toString(), QStringLiteral("PRESTACAO"));
    EXPECT_EQ(stored[0].value(QStringLiteral("SUBGRUPO")).toString(), QStringLiteral("RELPRESTACAO"));
    EXPECT_EQ(stored[0].value(QStringLiteral("CODIGOREL")).toString(), QStringLiteral("BAL_VERIFIC_CONJ"));
    EXPECT_EQ(stored[0].value(QStringLiteral("RELATORIO")).toString(), QStringLiteral("-BALANCETE CONTA CONTABIL CONJUNTO"));
    EXPECT_EQ(stored[0].value(QStringLiteral("PERIODO")).toString(), QStringLiteral("03-Março"));
    EXPECT_GT(stored[0].value(QStringLiteral("N")).toLongLong(), 1000);
    const QStringList printed = documentTexts(presented[2]);
    EXPECT_TRUE(printed.contains(QStringLiteral("BALANCETE-CONJUNTO")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Março")));
    // The printout shows the -4,00 balance in parentheses, where the grid shows a minus sign.
    EXPECT_TRUE(printed.contains(QStringLiteral("(4,00)")));

    // The button "Inconsistências" runs the checks again on what is shown.
    w.BitBtn2->click();
    w.btnerros->click();
    EXPECT_TRUE(w.Perros->isVisible());
}

// "Imprimir" before a period or a kind is chosen prints the empty grid and offers nothing to
// the portal (the publication has no period nor code then, and an empty printout would replace
// a published one); a trial balance on screen is printed and published as the period it
// shows, whatever the list says meanwhile.
TEST_F(BalanceteWindowTest, PrintingBeforeAnyChoiceAndAfterChangingThePeriod)
{
    inst.exec(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB='S'"));
    row(4, 1, CAIXA, 10, 0, 0, 10);
    row(4, 1, FORN, -10, 0, 0, -10);
    messages.answers = {true, true};
    TfrmBalanceteAUDESP &w = open();
    // No period or kind yet: the empty grid is presented and no publication question is asked. No
    // row is stored, and the publication lookup itself throws for period -1 and kind -1.
    w.BitBtn3->click();
    ASSERT_EQ(presented.size(), 1);
    EXPECT_TRUE(messages.shown.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(db().rows(QStringLiteral("SELECT CODIGO FROM TAB_TRANSP_WEB")).isEmpty());
    EXPECT_THROW(balancetePublicacao(-1, -1, QString()), BalanceError);

    // April, isolated kind, entity 1. The list is then moved to September with signals blocked, so
    // only the combo changes.
    choose(4, 0, QStringLiteral("1"));
    w.btnvisualizar->click();
    {
        const QSignalBlocker block(w.RzMes);
        w.RzMes->setCurrentIndex(9);
    }
    // The printout and the stored period follow the loaded April balance, and the isolated kind is
    // stored as BAL_VERIFIC.
    w.BitBtn3->click();
    ASSERT_EQ(presented.size(), 2);
    EXPECT_TRUE(documentTexts(presented[1]).contains(QStringLiteral("Abril")));
    EXPECT_FALSE(documentTexts(presented[1]).contains(QStringLiteral("Setembro")));
    const auto stored = db().rows(QStringLiteral("SELECT PERIODO, CODIGOREL FROM TAB_TRANSP_WEB"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value(QStringLiteral("PERIODO")).toString(), QStringLiteral("04-Abril"));
    EXPECT_EQ(stored[0].value(QStringLiteral("CODIGOREL")).toString(), QStringLiteral("BAL_VERIFIC"));
}

// The entity is checked when the field is left, not when the window loses activation (another
// program, a message box over it) or a context menu opens on it.
TEST_F(BalanceteWindowTest, EntityCheckedWhenTheFieldIsLeftOnly)
{
    TfrmBalanceteAUDESP &w = open();
    choose(3, 0, QStringLiteral("77"));
    struct Case
    {
        Qt::FocusReason reason;
        int searches;
    };
    // Window activation and popup focus losses must not run the entity check. Tab and mouse focus
    // changes run it once each for the unknown "77".
    const Case cases[] = {{Qt::ActiveWindowFocusReason, 0}, {Qt::PopupFocusReason, 0}, {Qt::TabFocusReason, 1},
                          {Qt::MouseFocusReason, 1}};
    for (const Case &c : cases) {
        searches = 0;
        w.editempresa->setText(QStringLiteral("77"));
        // The focus-out event is sent straight to the field, so no real focus change is needed to
        // test each reason.
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(w.editempresa, &out);
        EXPECT_EQ(searches, c.searches) << int(c.reason);
    }
}

TEST_F(BalanceteWindowTest, NothingComputedAndNothingInconsistent)
{
    // Rows exist for April only. February therefore finds nothing, while April loads balanced rows
    // with no inversion.
    row(4, 1, CAIXA, 10, 0, 0, 10);
    row(4, 1, FORN, -10, 0, 0, -10);
    TfrmBalanceteAUDESP &w = open();
    choose(2, 0, QStringLiteral("1"));
    w.btnvisualizar->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Clique em recalcular! Pois nada foi encontrado para o mês escolhido!")});
    messages.shown.clear();
    choose(4, 0, QStringLiteral("1"));
    w.btnvisualizar->click();
    // A clean load shows no message and keeps the panel hidden. Asking for the checks then reports
    // that none were found.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(w.Perros->isVisible());
    w.btnerros->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Nenhuma inconsistencia foi encontrada!")});
}

TEST_F(BalanceteWindowTest, DoubleClickOpensTheLedgerOfAnalyticAccountsOnly)
{
    // February rows for a synthetic and an analytic account. The isolated kind shows one row per
    // account, two here.
    row(2, 1, TITULO, 0, 0, 0, 0);
    row(2, 1, CAIXA, 0, 0, 12.5, 0);
    post(1, QDate(2009, 2, 10), CAIXA, "12.5", "0", QStringLiteral("SUPRIMENTO DO CAIXA"));
    // A March posting on the same account, which must stay out of February's ledger.
    post(1, QDate(2009, 3, 10), CAIXA, "7", "0", QStringLiteral("OUTRO MES"));
    TfrmBalanceteAUDESP &w = open();
    QList<TfrmBalanceteAUDESP::RazaoRequest> requests;
    choose(2, 0, QStringLiteral("1"));
    w.btnvisualizar->click();
    ASSERT_EQ(w.model()->rowCount(), 2);

    // Row 0 is the synthetic account: refused with a message and nothing presented.
    w.DBGrid1->setCurrentIndex(w.model()->index(0, 0));
    w.DBGrid1DblClick();
    EXPECT_EQ(texts().last(), QStringLiteral("PARA EMITIR O RAZÃO DA CONTA! CLIQUE DUAS VEZES SOBRE UMA CONTA ANALITICA! "
                                             "ESSA CONTA É SINTÉTICA!"));

    EXPECT_TRUE(presented.isEmpty());

    // The ledger of the account under the cursor, for the period's dates.
    w.DBGrid1->setCurrentIndex(w.model()->index(1, 0));
    w.DBGrid1DblClick();
    ASSERT_EQ(presented.size(), 1);
    const QString ledger = documentTexts(presented[0]).join(QLatin1Char('\n'));
    EXPECT_TRUE(ledger.contains(QStringLiteral("SUPRIMENTO DO CAIXA"))) << ledger.toStdString();
    EXPECT_FALSE(ledger.contains(QStringLiteral("OUTRO MES")));

    // With the hook set, the request goes to the hook and nothing is presented. The synthetic row
    // still sends no request.
    w.abrirRazao = [&](const TfrmBalanceteAUDESP::RazaoRequest &r) { requests << r; };
    w.DBGrid1->setCurrentIndex(w.model()->index(0, 0));
    w.DBGrid1DblClick();
    EXPECT_TRUE(requests.isEmpty());
    w.DBGrid1->setCurrentIndex(w.model()->index(1, 0));
    w.DBGrid1DblClick();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].conta, CAIXA);
    EXPECT_EQ(requests[0].entidade, QStringLiteral("1"));
    // February 2009 runs from the 1st to the 28th, since 2009 is not a leap year.
    EXPECT_EQ(requests[0].de, QDate(2009, 2, 1));
    EXPECT_EQ(requests[0].ate, QDate(2009, 2, 28));

    // The closing periods need their closing postings.
    choose(14, 0, QStringLiteral("1"));
    w.DBGrid1DblClick();
    EXPECT_EQ(texts().last(), QStringLiteral("Não foi encontrado nenhum lançamento de finalização! Portanto não será "
                                             "possível calcular o balancete!"));
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(BalanceteWindowTest, AccountSearchTakesDigitsAndCommaAndFindsByPrefix)
{
    row(2, 1, TITULO, 0, 0, 0, 0);
    row(2, 1, CAIXA, 0, 0, 0, 0);
    row(2, 1, FORN, 0, 0, 0, 0);
    TfrmBalanceteAUDESP &w = open();
    choose(2, 0, QStringLiteral("1"));
    w.btnvisualizar->click();

    w.Edit1->setFocus();
    // Letters, dots, semicolons and spaces are dropped; digits and the comma stay, giving "211,1".
    QTest::keyClicks(w.Edit1, QStringLiteral("21a.1;,1 "));
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("211,1"));
    QTest::keyClick(w.Edit1, Qt::Key_Backspace);
    QTest::keyClick(w.Edit1, Qt::Key_Backspace);
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 2);
    EXPECT_TRUE(messages.shown.isEmpty());

    // No account begins with 3, so the search reports it.
    w.Edit1->setText(QStringLiteral("3"));
    w.btnlocconta->click();
    EXPECT_EQ(texts().last(), QStringLiteral("Conta não localizada!"));
}

TEST_F(BalanceteWindowTest, SameCodeQuestionInSaoPauloDecidesTheEntitiesShown)
{
    // Entity 3 gets the same second argument, 100, as entity 1, and the client becomes SP.
    // Together these lead to the question asked on viewing.
    entity(3, 100);
    cliente("SP", "G", 1);
    row(2, 1, CAIXA, 1, 0, 0, 1);
    row(2, 3, CAIXA, 2, 0, 0, 2);
    TfrmBalanceteAUDESP &w = open();
    for (int answer : {0, 1}) {
        w.askSameCode = [answer] { return answer; };
        choose(2, 0, QStringLiteral("1"));
        w.btnvisualizar->click();
        EXPECT_EQ(w.TODAS_MESMO_COD, answer == 1);
        // Answer 1 sets the flag and shows both entities' cash rows, totalling 1 + 2 = 3,00.
        // Answer 0 shows entity 1 only, with 1,00.
        EXPECT_EQ(w.model()->rowCount(), answer == 1 ? 2 : 1);
        EXPECT_EQ(w.DBText1->text(), answer == 1 ? QStringLiteral("3,00") : QStringLiteral("1,00"));
    }
}

TEST_F(BalanceteWindowTest, EntitySearchListsByNameAndReturnsTheChosenRow)
{
    TFrmPesquisaEmpresa search(db());
    EXPECT_EQ(search.windowTitle(), QStringLiteral("Pesquisa de Entidades"));
    ASSERT_EQ(search.gridpesquisa->rowCount(), 2);
    // Rows are ordered by name, so "CAMARA" (entity 2) comes before "PREFEITURA".
    EXPECT_EQ(search.gridpesquisa->item(0, 1)->text(), QStringLiteral("CAMARA"));
    EXPECT_EQ(search.gridpesquisa->horizontalHeaderItem(0)->text(), QStringLiteral("ENTIDADE"));
    search.show();
    // Records on two tints, the first (odd) one on RGB(239, 239, 230), the second on
    // RGB(247, 247, 239); seen with no row current.
    search.gridpesquisa->clearSelection();
    search.gridpesquisa->setCurrentCell(-1, -1);
    QApplication::processEvents();
    const QImage shot = search.gridpesquisa->viewport()->grab().toImage();
    // Samples a few pixels inside the right edge of the name column to miss the text. Coordinates
    // are scaled from viewport to image size, which differs when the device pixel ratio is not 1.
    const int x = search.gridpesquisa->columnViewportPosition(1) + search.gridpesquisa->columnWidth(1) - 4;
    for (int r = 0; r < 2; ++r) {
        const int y = search.gridpesquisa->rowViewportPosition(r) + search.gridpesquisa->rowHeight(r) / 2;
        EXPECT_EQ(QColor(shot.pixel(x * shot.width() / search.gridpesquisa->viewport()->width(),
                                    y * shot.height() / search.gridpesquisa->viewport()->height())),
                  r == 0 ? QColor(239, 239, 230) : QColor(247, 247, 239))
            << "record " << r + 1;
    }
    search.gridpesquisa->setCurrentCell(1, 0);
    search.gridpesquisa->setFocus();
    // Return on row 1 accepts the dialog with entity 1 and its name.
    QTest::keyClick(search.gridpesquisa, Qt::Key_Return);
    EXPECT_EQ(search.result(), QDialog::Accepted);
    EXPECT_EQ(search.empresa(), QStringLiteral("1"));
    EXPECT_EQ(search.nome(), QStringLiteral("PREFEITURA"));
}

TEST_F(BalanceteWindowTest, MainWindowOpensItModallyAsBalanceteSigap)
{
    QTemporaryDir programDir;
    TFrmPrincipalXMLRO main(db(), messages, programDir.path());
    QString caption;
    bool modal = false;
    // The hook runs before the modal window starts. The zero-delay timer fires inside its event
    // loop, records the caption and modality, then cancels so that click() returns.
    main.prepareTrialBalance = [&](TfrmBalanceteAUDESP &w) {
        QTimer::singleShot(0, &w, [&] {
            caption = w.windowTitle();
            modal = w.isModal();
            w.btncancel->click();
        });
        // Checked at once, before the window runs.
        EXPECT_EQ(w.Label4->text(), QStringLiteral("Balancete SIGAP"));
    };
    main.sbbalancete->click();
    EXPECT_EQ(caption, QStringLiteral("Balancete SIGAP"));
    EXPECT_TRUE(modal);
}

} // namespace
