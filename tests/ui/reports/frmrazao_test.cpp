// The ledger window and the PDF export used for publishing.
#include "uitestsupport.h"

#include "reports/print/reportrender.h"
#include "reports/razaoreport.h"
#include "reports/ui/frmrazao.h"
#include "support/testinstallation.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sigap;

namespace {

// Each test gets a fresh installation for exercise 2026 holding one account, one vingrupo and two
// ledger entries, plus a TFrmRazao whose report output is collected instead of shown.
class FrmRazaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CAIXA is the title that the printed ledger must show for account 111110100000000.
        inst.insert(QStringLiteral("CONPLA_TCE"), {{QStringLiteral("BALCO"), QStringLiteral("111110100000000")},
                                                   {QStringLiteral("TIPO"), QStringLiteral("A")},
                                                   {QStringLiteral("D_C"), QStringLiteral("D")},
                                                   {QStringLiteral("TITCO"), QStringLiteral("CAIXA")}});
        inst.insert(QStringLiteral("VINGRUPO"), {{QStringLiteral("VINGRUPO"), QStringLiteral("101")},
                                                 {QStringLiteral("VINGRUPONOME"), QStringLiteral("RECURSOS ORDINÁRIOS")}});
        int seq = 0;
        // Two debits, on 01/02 and 03/03; seq gives them SEQUENCIA values 1 and 2.
        for (const auto &[date, debit] : {std::pair{QDate(2026, 2, 1), "700.00"}, std::pair{QDate(2026, 3, 3), "25.50"}})
            inst.insert(QStringLiteral("CONDIA_TCE"), {{QStringLiteral("SEQUENCIA"), ++seq},
                                                       {QStringLiteral("UG"), 1},
                                                       {QStringLiteral("DATAE"), date},
                                                       {QStringLiteral("BALCO"), QStringLiteral("111110100000000")},
                                                       {QStringLiteral("DEBIT"), QString::fromLatin1(debit)},
                                                       {QStringLiteral("CREDI"), QStringLiteral("0")},
                                                       {QStringLiteral("VINGRUPO"), QStringLiteral("101")},
                                                       {QStringLiteral("DISCRI"), QStringLiteral("RECEITA")}});
        db = inst.database();
        window = std::make_unique<TFrmRazao>(*db, messages);
        // Each report the window presents is appended to printed, so the tests can count it and
        // read its pages.
        window->presentReport = [this](const report::Document &d) { printed << d; };
    }

    test::TempInstallation inst{QStringLiteral("2026")};
    std::unique_ptr<Database> db;
    test::RecordingMessages messages;
    std::unique_ptr<TFrmRazao> window;
    QList<report::Document> printed;
};

// As the trial balance window drives it: the fields set, "Ok" pressed, the ledger printed.
TEST_F(FrmRazaoTest, OkPrintsTheLedgerOfTheFields)
{
    // The page field starts at "1", which appears as "Página: 1" on the printed page.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Impressão da Razão Patrimonial"));
    EXPECT_EQ(test::control<QLineEdit>(window.get(), "EdPag")->text(), QStringLiteral("1"));
    window->editempresa->setText(QStringLiteral("1"));
    // The account box takes the data module's account mask: fifteen digits shown in groups
    // 1.1.1.1.1.2.2.2.2.2.
    window->dbbalco->setText(QStringLiteral("111110100000000"));
    // text() keeps the fifteen raw digits, while displayText() shows them through the mask.
    EXPECT_EQ(window->dbbalco->displayText(), QStringLiteral("1.1.1.1.1.01.00.00.00.00"));
    window->de->setText(QStringLiteral("01/03/2026"));
    window->ate->setText(QStringLiteral("31/03/2026"));
    window->edVingrupo->setText(QStringLiteral("101"));
    // btnokClick returns true when it prints and false when it refuses.
    ASSERT_TRUE(window->btnokClick());
    ASSERT_EQ(printed.size(), 1);
    ASSERT_EQ(printed[0].pages.size(), 1);
    const QStringList texts = printed[0].pages[0].texts();
    // The range starts on 01/03, yet "700,00" is expected along with "725,50" (700.00 + 25.50), so
    // the February debit still counts towards the March figures; a failure dumps every printed
    // text, joined by '|'.
    for (const char *t : {"Página: 1", "2026", "1.1.1.1.1.01.00.00.00.00", "CAIXA", "700,00", "725,50", "03/03/2026",
                          "Vingrupo: RECURSOS ORDINÁRIOS  "})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << "\n" << texts.join(QLatin1Char('|')).toStdString();
    // A successful print shows no message at all.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(FrmRazaoTest, WrongEntityOrDateIsRefusedWithAMessage)
{
    struct Case
    {
        const char *entidade, *de, *message;
    };
    // Each case breaks one field: "1A" is not numeric, and 31/02/2026 is not a real date.
    const QList<Case> cases = {
        {"1A", "01/03/2026", "Entidade inválida: \"1A\". Informe o código numérico da entidade."},
        {"1", "31/02/2026", "Data inicial inválida: \"31/02/2026\". Informe a data no formato dd/mm/aaaa."},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the size check counts only that case's message.
        messages.shown.clear();
        window->editempresa->setText(QString::fromLatin1(c.entidade));
        // The second case keeps entity "1", so only the date error can be reported.
        window->de->setText(QString::fromLatin1(c.de));
        EXPECT_FALSE(window->btnokClick());
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
    }
    // Neither refused click produced a document.
    EXPECT_TRUE(printed.isEmpty());
}

// The export for publishing carries the document information the portal shows.
TEST(ConfiguraRelatorio, PdfCarriesTitleAndAuthor)
{
    RazaoCabecalho h;
    h.exercicio = QStringLiteral("2026");
    // Only the exercise is set in the header; the export is laid out with empty options.
    const report::Document doc = report::layoutForPrinting(razaoReport(h), {});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rel.PDF"));
    QString error;
    // On failure, CONFIGURA_RELATORIO returns false and fills error, which is printed.
    ASSERT_TRUE(report::CONFIGURA_RELATORIO(doc, QStringLiteral("PDF"), file, &error)) << error.toStdString();
    const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {file});
    // Neither title nor author is set in h, so both come from CONFIGURA_RELATORIO.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +ZELT\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author: +Quarvell\n")))) << info.toStdString();
    // The header label is read from the file's text, which shows the PDF text is extractable.
    EXPECT_TRUE(test::pdfText(file).contains(QStringLiteral("Exercício:")));
}

} // namespace
