// The windows "Verificar o Mês" and "Comparar Gerações": opened from the main window in place
// of the current child, their grids coloured by situation, the double click that opens where
// to correct (or the differing records), printing, and cancelling under the wait window.
#include "uitestsupport.h"

#include "app/frmprincipalxmlro.h"
#include "generation/ui/frmcomparargeracoes.h"
#include "generation/ui/frmverificarmes.h"
#include "generation/ui/frmxml.h"
#include "reports/ui/frmaguardevista.h"
#include "support/runfixture.h"
#include "support/testinstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace sigap;
using sigap::test::control;

namespace {

// Each round runs pending events and then the deferred deletes they posted, so a window closed
// with deleteLater, and its MDI frame, is really destroyed before a QPointer is checked; the
// rounds are repeated so that deletions posted while earlier ones ran also happen.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class VerificationWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // March 2009 with one payment lacking its apportionment, one posting on a title, one in
        // an account missing from the chart and a remaining payable without its unit.
        inst.insert(QStringLiteral("TABEMPRESA"), {{"EMPRESA", 1}, {"NOME", "PREFEITURA"}, {"CODAUDESP", 12}});
        inst.insert(QStringLiteral("ORDPAG"), {{"ORDPG", 7}, {"EMPRESA", 1}, {"DTPAG", QDate(2009, 2, 3)},
                                               {"VALOR", 10}, {"COMP", "S"}});
        inst.insert(QStringLiteral("CONPLA_TCE"), {{"BALCO", "111000000000000"}, {"TIPO", "S"}, {"TITCO", "DISPONIVEL"}});
        // Posting 50 is dated November, outside the month checked; posting 51 falls in March on an
        // account that CONPLA_TCE does not hold.
        inst.insert(QStringLiteral("CONDIA_TCE"), {{"SEQUENCIA", 50}, {"UG", 1}, {"DATAE", QDate(2009, 11, 1)},
                                                   {"BALCO", "111000000000000"}, {"DEBIT", 1}, {"IE", 0}});
        inst.insert(QStringLiteral("CONDIA_TCE"), {{"SEQUENCIA", 51}, {"UG", 1}, {"DATAE", QDate(2009, 3, 1)},
                                                   {"BALCO", "999999999000000"}, {"DEBIT", 1}, {"IE", 0}});
        inst.insert(QStringLiteral("DESDIS"), {{"FICHA", 9}, {"EMPRESA", 1}, {"EXTRA", "N"}, {"BALCO", "321100000"}});
        // A commitment of type RP without CODLO_ANT, the remaining payable that has no unit.
        inst.insert(QStringLiteral("DESPES"), {{"PKEMP", 91}, {"NEMPG", 91}, {"TPEM", "RP"}, {"FICHA", 9},
                                               {"DATAE", QDateTime(QDate(2008, 6, 1), QTime(0, 0))}, {"VADEM", 0},
                                               {"CATEC_ANT", "3.3.90.30.01"}, {"CFPRO_ANT", "10.301.0010.2002.0000"}});
        db = inst.database();
        // The main window works on the installation's database, reports its messages to the
        // recorder and gets an empty temporary folder as its program folder.
        main = std::make_unique<TFrmPrincipalXMLRO>(*db, messages, programDir.path());
        // Reports are collected in presented instead of being shown, so the test can count them
        // and read their texts.
        main->presentReport = [this](const report::Document &d) { presented << d; };
        // ASSERT ends the fixture here if the main window refuses to start, so no test runs
        // against a window that is not ready.
        ASSERT_TRUE(main->FormShow());
        main->show();
    }

    // Searches the rows in order for the first whose column 0 reads first; gives -1 when none
    // does. Most callers assert the row exists before using it.
    int rowOf(QTableWidget *grid, const QString &first)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0) && grid->item(r, 0)->text() == first)
                return r;
        return -1;
    }

    test::TempInstallation inst;
    std::unique_ptr<Database> db;
    test::RecordingMessages messages;
    QTemporaryDir programDir;
    // Members are destroyed in reverse order, so the main window goes before the database and the
    // installation it works on.
    std::unique_ptr<TFrmPrincipalXMLRO> main;
    QList<report::Document> presented;
};

TEST_F(VerificationWindows, VerifyTheMonthColouredByItsSituationsAndOpenWhereToCorrect)
{
    QMdiArea *mdi = main->mdiArea();
    // SBGerar opens the generation window as the only MDI child; the QPointer turns null once that
    // child is deleted.
    control<QToolButton>(main.get(), "SBGerar")->click();
    QPointer<TFrmXML> generation = qobject_cast<TFrmXML *>(main->activeChild());
    ASSERT_TRUE(generation);
    control<QToolButton>(main.get(), "sbVerificar")->click();
    // The replaced child is removed with a deferred delete, so settle() is needed before the
    // pointer can read null.
    settle();
    EXPECT_TRUE(generation.isNull()) << "one child window at a time";
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    auto *w = qobject_cast<TFrmVerificarMes *>(main->activeChild());
    ASSERT_TRUE(w);
    // Item 0 is the consolidated entry "00"; each entity follows as its two-digit code, a dash and
    // its name.
    EXPECT_EQ(w->cbent->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    EXPECT_EQ(w->cbent->itemText(1), QStringLiteral("01 - PREFEITURA"));
    // Printing needs a result, so it stays disabled until the checks have run once.
    EXPECT_FALSE(w->btnImprimir->isEnabled());

    QList<int> restos;
    QList<QPair<int, QString>> balancetes;
    // The hooks record what would be opened instead of opening the remaining-payables and
    // trial-balance windows.
    w->abrirRestos = [&] { restos << 1; };
    w->abrirBalancete = [&](int mes, const QString &e) { balancetes << qMakePair(mes, e); };
    w->presentReport = [this](const report::Document &d) { presented << d; };
    // Index 2 is March: the trial balance opened below receives month 3.
    w->CbMes->setCurrentIndex(2);
    // The click runs the checks to the end before returning, so the result can be read right after
    // it.
    w->btnVerificar->click();
    EXPECT_FALSE(w->isRunning());
    EXPECT_EQ(w->aguarde(), nullptr) << "the wait window goes with the checks";

    QTableWidget *grid = w->grdVerificacoes;
    const int pagamentos = rowOf(grid, QStringLiteral("PAGAMENTOS_SEM_RATEIO"));
    const int titulos = rowOf(grid, QStringLiteral("LANCAMENTOS_EM_TITULOS"));
    const int receita = rowOf(grid, QStringLiteral("CONFERENCIA_RECEITA"));
    ASSERT_GE(pagamentos, 0);
    ASSERT_GE(titulos, 0);
    ASSERT_GE(receita, 0);
    EXPECT_EQ(grid->item(pagamentos, 1)->text(), QStringLiteral("IMPEDITIVO"));
    EXPECT_EQ(grid->item(titulos, 1)->text(), QStringLiteral("ATENCAO"));
    EXPECT_EQ(grid->item(receita, 1)->text(), QStringLiteral("OK"));
    // Three situations, three colours, on every cell of the row.
    const QColor impeditivo = grid->item(pagamentos, 3)->background().color();
    const QColor atencao = grid->item(titulos, 3)->background().color();
    const QColor ok = grid->item(receita, 3)->background().color();
    EXPECT_NE(impeditivo, atencao);
    EXPECT_NE(atencao, ok);
    EXPECT_NE(impeditivo, ok);
    EXPECT_EQ(grid->item(pagamentos, 0)->background().color(), impeditivo);
    EXPECT_TRUE(control<QLabel>(w, "lblConclusao")->text().contains(QStringLiteral("impeditivas")));

    // A double click opens where to correct: the titles' list for the postings on titles,
    // nothing inside this program for a payment without apportionment (the accounting module).
    Q_EMIT grid->cellDoubleClicked(titulos, 0);
    ASSERT_EQ(presented.size(), 1);
    EXPECT_TRUE(presented.last().pages.value(0).texts().contains(QStringLiteral("ERROS NOS LANÇAMENTOS")));
    Q_EMIT grid->cellDoubleClicked(pagamentos, 0);
    EXPECT_EQ(presented.size(), 1);
    EXPECT_TRUE(restos.isEmpty());
    EXPECT_TRUE(balancetes.isEmpty());
    // The column does not matter: a double click on column 2 of the row opens the remaining
    // payables just as column 0 would.
    Q_EMIT grid->cellDoubleClicked(rowOf(grid, QStringLiteral("RESTOS_SEM_UNIDADE")), 2);
    EXPECT_EQ(restos.size(), 1);
    Q_EMIT grid->cellDoubleClicked(rowOf(grid, QStringLiteral("CONTAS_FORA_DO_PLANO")), 0);
    ASSERT_EQ(balancetes.size(), 1);
    // The month is the selected one (index 2 gives 3) and the entity is "00" because the
    // consolidated item is still selected.
    EXPECT_EQ(balancetes[0].first, 3);
    EXPECT_EQ(balancetes[0].second, QStringLiteral("00"));
    // An entry that is in order opens nothing.
    Q_EMIT grid->cellDoubleClicked(receita, 0);
    // One report, one remaining-payables call and one trial balance: the OK row added nothing.
    EXPECT_EQ(restos.size() + balancetes.size() + presented.size(), 3);

    ASSERT_TRUE(w->btnImprimir->isEnabled());
    w->btnImprimir->click();
    ASSERT_EQ(presented.size(), 2);
    const QStringList texts = presented.last().pages.value(0).texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("VERIFICAÇÃO DO MÊS ANTES DO ENVIO")));
    // The heading names the month as two digits, its name and, for "00", all entities.
    EXPECT_TRUE(texts.contains(QStringLiteral("03 - MARÇO - todas as entidades")));
    // On failure the text of the first message shown is printed to explain it.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.value(0).text.toStdString();
}

TEST_F(VerificationWindows, CancelStopsTheChecksAndTheWindowClosesOnlyWhenIdle)
{
    control<QToolButton>(main.get(), "sbVerificar")->click();
    auto *w = qobject_cast<TFrmVerificarMes *>(main->activeChild());
    ASSERT_TRUE(w);
    bool sawWait = false, closedWhileRunning = false;
    // The first progress shows the wait window; "Cancela&r" is pressed there.
    QTimer poll;
    // The timer fires while the checks are running and processing events, the only moment the
    // window can be asked to close and the button pressed.
    QObject::connect(&poll, &QTimer::timeout, w, [&] {
        if (!w->isRunning())
            return;
        sawWait = sawWait || (w->aguarde() && w->aguarde()->isVisible());
        // close() answers false while the checks run, so the window stays.
        closedWhileRunning = w->close();
        EXPECT_EQ(w->btnVerificar->text(), QStringLiteral("Cancela&r"));
        // While running, the same button cancels, as its text "Cancela&r" shows.
        w->btnVerificar->click();
        poll.stop();
    });
    // The timer is started first because the click below returns only after the checks have
    // stopped.
    poll.start(0);
    w->btnVerificar->click();
    EXPECT_TRUE(sawWait);
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_TRUE(w->resultado().cancelled);
    // Only the checks finished before the cancel are kept, fewer than 8.
    EXPECT_LT(w->resultado().checks.size(), 8);
    EXPECT_EQ(w->btnVerificar->text(), QStringLiteral("&Verificar"));
    EXPECT_TRUE(control<QLabel>(w, "lblConclusao")->text().contains(QStringLiteral("interrompida")));
}

TEST_F(VerificationWindows, CompareGenerationsAndShowAFilesDifferingRecords)
{
    QTemporaryDir anterior, nova;
    const QStringList fields{QStringLiteral("orgCodigo"), QStringLiteral("orgNome")};
    // The old folder spells the file in mixed case and the new one in capitals; they are still
    // paired, and the grid lists the name in capitals.
    test::writeBytes(anterior.filePath(QStringLiteral("Orgao.xml")),
                     test::sigapFile(QStringLiteral("Orgao"), fields, {{"01", "CAMARA"}, {"02", "PREFEITURA"}}).toUtf8());
    test::writeBytes(nova.filePath(QStringLiteral("ORGAO.XML")),
                     test::sigapFile(QStringLiteral("Orgao"), fields, {{"01", "CAMARA"}, {"02", "PREFEITURA 2"}}).toUtf8());
    // Funcao exists only in the new folder, so it is listed as SO_NA_NOVA.
    test::writeBytes(nova.filePath(QStringLiteral("Funcao.xml")),
                     test::sigapFile(QStringLiteral("Funcao"), {QStringLiteral("funCodigo")}, {{"01"}}).toUtf8());

    control<QToolButton>(main.get(), "sbComparar")->click();
    auto *w = qobject_cast<TFrmCompararGeracoes *>(main->activeChild());
    ASSERT_TRUE(w);
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    QStringList asked;
    // The first request (the old folder) gets anterior and every later one gets nova, so
    // sbAnterior must be clicked before sbNova.
    w->escolherPasta = [&](const QString &title, const QString &) {
        asked << title;
        return asked.size() == 1 ? anterior.path() : nova.path();
    };
    QStringList shown;
    // Each line is column 0 and column 1 of the records window joined by a space, as "-" or "+"
    // followed by the record.
    w->mostrarRegistros = [&](TFrmRegistrosDiferentes &r) {
        for (int i = 0; i < r.grdRegistros->rowCount(); ++i)
            shown << r.grdRegistros->item(i, 0)->text() + QLatin1Char(' ') + r.grdRegistros->item(i, 1)->text();
    };
    w->presentReport = [this](const report::Document &d) { presented << d; };

    // Without folders the comparison is refused with a message.
    w->btnComparar->click();
    // With both folder boxes empty nothing is compared; only the warning titled "Atenção" is
    // shown.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));

    w->sbAnterior->click();
    w->sbNova->click();
    EXPECT_EQ(w->edtAnterior->text(), anterior.path());
    EXPECT_EQ(w->edtNova->text(), nova.path());
    w->btnComparar->click();
    QTableWidget *grid = w->grdArquivos;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("ORGAO.XML"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("DIFERENTE"));
    // Column 2 reads 1, while the double click below lists two lines, the old and the new version
    // of record 02.
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("FUNCAO.XML"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("SO_NA_NOVA"));
    EXPECT_NE(grid->item(0, 3)->background().color(), grid->item(1, 3)->background().color());

    Q_EMIT grid->cellDoubleClicked(0, 0);
    // A record is written as field=value pairs joined by "|", the removed version marked "-" and
    // the added one "+".
    EXPECT_EQ(shown, (QStringList{QStringLiteral("- orgCodigo=02|orgNome=PREFEITURA"),
                                  QStringLiteral("+ orgCodigo=02|orgNome=PREFEITURA 2")}));

    w->btnImprimir->click();
    ASSERT_EQ(presented.size(), 1);
    const QStringList texts = presented.last().pages.value(0).texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("COMPARAÇÃO DE GERAÇÕES")));
    EXPECT_TRUE(texts.contains(QStringLiteral("SO_NA_NOVA")));

    // A folder that is not well-formed XML: the file is named, the grid stays empty.
    test::writeBytes(nova.filePath(QStringLiteral("ORGAO.XML")), "<Orgao><E>");
    w->btnComparar->click();
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("ORGAO.XML"))) << messages.shown[1].text.toStdString();
    // After the failed comparison the earlier rows are gone and the window is idle again.
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(w->isRunning());

    // "Fecha&r" closes it and its frame.
    QPointer<TFrmCompararGeracoes> guard(w);
    w->Fechar->click();
    settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

} // namespace
