// The general ledger: opening balances, the running balance across UGs, the filters and the
// printed layout, on small fixture databases.
#include "reports/razao.h"
#include "reports/razaoreport.h"

#include "sigap/valuehelpers.h"
#include "support/testfiles.h"
#include "support/testinstallation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sigap {
namespace {

using test::TempInstallation;

const QString CAIXA = QStringLiteral("111110100000000");
const QString BANCO = QStringLiteral("111110200000000");
const QString FORN = QStringLiteral("211100000000000");

Money M(const char *text) { return Money::fromText(QString::fromLatin1(text)); }

class RazaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        account(CAIXA, "D", "CAIXA");
        account(BANCO, "D", "BANCOS CONTA MOVIMENTO");
        account(FORN, "C", "FORNECEDORES");
    }

    void account(const QString &balco, const char *dc, const char *titulo)
    {
        inst.insert(QStringLiteral("CONPLA_TCE"), {{QStringLiteral("BALCO"), balco},
                                                   {QStringLiteral("TIPO"), QStringLiteral("A")},
                                                   {QStringLiteral("D_C"), QString::fromLatin1(dc)},
                                                   {QStringLiteral("TITCO"), QString::fromLatin1(titulo)}});
    }

    void post(int ug, const QDate &date, const QString &balco, const char *debit, const char *credit,
              const char *historico = "", const char *vingrupo = nullptr)
    {
        inst.insert(QStringLiteral("CONDIA_TCE"),
                    {{QStringLiteral("SEQUENCIA"), ++m_seq},
                     {QStringLiteral("UG"), ug},
                     {QStringLiteral("DATAE"), date.isValid() ? QVariant(date) : QVariant()},
                     {QStringLiteral("BALCO"), balco},
                     {QStringLiteral("DEBIT"), QString::fromLatin1(debit)},
                     {QStringLiteral("CREDI"), QString::fromLatin1(credit)},
                     {QStringLiteral("DISCRI"), QString::fromUtf8(historico)},
                     {QStringLiteral("VINGRUPO"), vingrupo ? QVariant(QString::fromLatin1(vingrupo)) : QVariant()}});
    }

    QList<RazaoLancamento> ledger(const RazaoFiltro &f)
    {
        if (!db)
            db = inst.database();
        Razao razao(*db, f);
        return razao.lancamentos();
    }

    static RazaoFiltro filtro(const QString &conta, const QString &de, const QString &ate, const QString &entidade = {})
    {
        RazaoFiltro f;
        f.conta = conta;
        f.de = de;
        f.ate = ate;
        f.entidade = entidade;
        return f;
    }

    TempInstallation inst;
    std::unique_ptr<Database> db;

private:
    int m_seq = 0;
};

// Within an account the balance runs through the first UG's postings by date and continues
// from its last posting into the second UG's; the opening balance is one figure over both.
TEST_F(RazaoTest, RunningBalanceContinuesFromOneUgIntoTheNext)
{
    post(2, QDate(2026, 2, 10), CAIXA, "100.00", "0");   // before the period, UG 2
    post(1, QDate(2026, 2, 20), CAIXA, "50.00", "0");    // before the period, UG 1
    post(2, QDate(2026, 3, 5), CAIXA, "0", "30.00");
    post(1, QDate(2026, 3, 20), CAIXA, "10.00", "0");
    post(1, QDate(2026, 3, 2), CAIXA, "0", "5.25");
    post(1, QDate(2026, 4, 1), CAIXA, "999.00", "0");    // after the period

    const QList<RazaoLancamento> rows = ledger(filtro(CAIXA, QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026")));
    struct Row
    {
        int ug;
        QDate date;
        Money saldo;
    };
    const QList<Row> expected = {
        {1, QDate(2026, 3, 2), M("144.75")},  // 150 - 5.25
        {1, QDate(2026, 3, 20), M("154.75")}, // + 10
        {2, QDate(2026, 3, 5), M("124.75")},  // - 30, after the whole of UG 1
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].UG, expected[i].ug);
        EXPECT_EQ(rows[i].DATAE, expected[i].date);
        EXPECT_EQ(rows[i].SALDO, expected[i].saldo);
        EXPECT_EQ(rows[i].D_C, QStringLiteral("D"));
        EXPECT_EQ(rows[i].SALDO_ANTERIOR, M("150.00"));
        EXPECT_EQ(rows[i].D_C_ANTERIOR, QStringLiteral("D"));
        EXPECT_EQ(rows[i].registro, i + 1);
    }
    EXPECT_EQ(rows.last().SOMADEBIT, M("10.00"));
    EXPECT_EQ(rows.last().SOMACREDI, M("35.25"));
    EXPECT_EQ(rows.last().TITCO, QStringLiteral("CAIXA"));
}

// Each account starts again from its own opening balance; an account with no posting before
// the period starts at zero with "D"; a credit balance is shown as its amount and "C".
TEST_F(RazaoTest, EachAccountStartsFromItsOwnOpeningBalance)
{
    post(1, QDate(2026, 1, 15), CAIXA, "80.00", "0");
    post(1, QDate(2026, 2, 3), CAIXA, "0", "20.00");
    post(1, QDate(2026, 2, 4), FORN, "0", "300.00");
    post(1, QDate(2026, 2, 5), FORN, "100.00", "0");

    const QList<RazaoLancamento> rows = ledger(filtro(QString(), QStringLiteral("01/02/2026"), QStringLiteral("28/02/2026")));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].BALCO, CAIXA);
    EXPECT_EQ(rows[0].SALDO, M("60.00"));
    EXPECT_EQ(rows[1].BALCO, FORN);
    EXPECT_EQ(rows[1].SALDO_ANTERIOR, Money());
    EXPECT_EQ(rows[1].D_C_ANTERIOR, QStringLiteral("D"));
    EXPECT_EQ(rows[1].SALDO, M("-300.00"));
    EXPECT_EQ(rows[1].D_C, QStringLiteral("C"));
    EXPECT_EQ(rows[2].SALDO, M("-200.00"));
    EXPECT_EQ(rows[2].SOMADEBIT, M("100.00"));   // the account's sums start again
    EXPECT_EQ(rows[2].SOMACREDI, M("300.00"));
    EXPECT_EQ(saldoRazao(rows[2].SALDO), QStringLiteral("200,00"));
    EXPECT_EQ(valorRazao(M("-1234.5")), QStringLiteral("-1.234,50"));
}

// Postings without a date are the opening entries: with neither date they count once, in the
// opening balance, and are not listed again; with only an end date as well; with a start date
// the opening balance is what came before it.
TEST_F(RazaoTest, UndatedPostingsCountOnceInTheOpeningBalance)
{
    post(1, QDate(), CAIXA, "1000.00", "0", "SALDO DE ABERTURA");
    post(1, QDate(2026, 1, 10), CAIXA, "0", "100.00");
    post(1, QDate(2026, 5, 10), CAIXA, "0", "50.00");

    struct Case
    {
        QString de, ate;
        Money anterior;
        QList<Money> saldos;
    };
    const QList<Case> cases = {
        {QString(), QString(), M("1000"), {M("900"), M("850")}},
        {QStringLiteral("  /  /    "), QStringLiteral("/  /"), M("1000"), {M("900"), M("850")}}, // blank mask fields
        {QString(), QStringLiteral("31/01/2026"), M("1000"), {M("900")}},
        {QStringLiteral("01/02/2026"), QString(), M("-100"), {M("-150")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.de + QLatin1Char('|') + c.ate).toStdString());
        const QList<RazaoLancamento> rows = ledger(filtro(CAIXA, c.de, c.ate));
        QList<Money> saldos;
        for (const RazaoLancamento &r : rows) {
            saldos << r.SALDO;
            EXPECT_EQ(r.SALDO_ANTERIOR, c.anterior);
            EXPECT_TRUE(r.DATAE.isValid());
        }
        EXPECT_EQ(saldos, c.saldos);
    }
}

// Entity and link group restrict the postings and the opening balance alike; typed values are
// bound, so quotes in them are only characters.
TEST_F(RazaoTest, FiltersRestrictPostingsAndOpeningBalance)
{
    post(1, QDate(2026, 1, 5), BANCO, "10.00", "0", "", "101");
    post(2, QDate(2026, 1, 6), BANCO, "20.00", "0", "", "101");
    post(1, QDate(2026, 1, 7), BANCO, "40.00", "0", "", "202");
    post(1, QDate(2026, 3, 7), BANCO, "1.00", "0", "", "101");
    post(1, QDate(2026, 3, 8), BANCO, "2.00", "0", "", "202");

    RazaoFiltro f = filtro(QStringLiteral("1.1.1.1.1.02.00.00.00.00"), QStringLiteral("01/03/2026"),
                           QStringLiteral("31/03/2026"), QStringLiteral("1"));
    f.vingrupo = QStringLiteral("1%");
    QList<RazaoLancamento> rows = ledger(f);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].SALDO_ANTERIOR, M("10.00"));
    EXPECT_EQ(rows[0].SALDO, M("11.00"));

    f.vingrupo = QStringLiteral("1' OR '1'='1");
    EXPECT_TRUE(ledger(f).isEmpty());
    f.vingrupo.clear();
    f.entidade = QStringLiteral("1 OR 1=1");
    EXPECT_THROW(ledger(f), ValueError);
}

TEST_F(RazaoTest, UnusableParametersAreRefusedWithAMessage)
{
    db = inst.database();
    struct Case
    {
        RazaoFiltro f;
        const char *message;
    };
    const QList<Case> cases = {
        {filtro(QString(), QString(), QString(), QStringLiteral("01x")),
         "Entidade inválida: \"01x\". Informe o código numérico da entidade."},
        {filtro(QString(), QStringLiteral("31/02/2026"), QString()),
         "Data inicial inválida: \"31/02/2026\". Informe a data no formato dd/mm/aaaa."},
        {filtro(QString(), QString(), QStringLiteral("2026-03-31")),
         "Data final inválida: \"2026-03-31\". Informe a data no formato dd/mm/aaaa."},
        {filtro(QStringLiteral("1.1.1.A"), QString(), QString()), "Conta inválida: \"1.1.1.A\"."},
    };
    for (const Case &c : cases) {
        try {
            Razao razao(*db, c.f);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ValueError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

TEST_F(RazaoTest, NoPostingGivesNoRow)
{
    post(1, QDate(2026, 1, 5), CAIXA, "10.00", "0");
    EXPECT_TRUE(ledger(filtro(FORN, QString(), QString())).isEmpty());
    EXPECT_TRUE(ledger(filtro(CAIXA, QStringLiteral("01/02/2026"), QStringLiteral("28/02/2026"))).isEmpty());
}

// The period's movement prints on its larger side with its letter; equal totals print none.
TEST(RazaoRelatorio, MovementShowsTheLargerSideAndNoLetterWhenEqual)
{
    struct Case
    {
        const char *debit, *credit, *movimento, *letra;
    };
    const QList<Case> cases = {
        {"150.00", "100.00", "50,00", "D"},
        {"100.00", "100.01", "0,01", "C"},
        {"100.00", "100.00", "", ""},
    };
    for (const Case &c : cases) {
        RazaoLancamento l;
        l.SOMADEBIT = M(c.debit);
        l.SOMACREDI = M(c.credit);
        const QVariantMap row = razaoLinhaRelatorio(l);
        EXPECT_EQ(row.value(QStringLiteral("MOVIMENTO")).toString(), QString::fromLatin1(c.movimento));
        EXPECT_EQ(row.value(QStringLiteral("LETRA_MOVIMENTO")).toString(), QString::fromLatin1(c.letra));
    }
}

TEST(RazaoRelatorio, LinkFilterLine)
{
    EXPECT_EQ(linhaVinculo(QString(), QString(), QStringLiteral("X"), QStringLiteral("Y")), QString());
    EXPECT_EQ(linhaVinculo(QStringLiteral("101"), QString(), QStringLiteral("RECURSOS PRÓPRIOS"), QString()),
              QStringLiteral("Vingrupo: RECURSOS PRÓPRIOS  "));
    EXPECT_EQ(linhaVinculo(QStringLiteral("101"), QStringLiteral("7"), QString(), QStringLiteral("7")),
              QStringLiteral("Vincodigo: 7"));
}

// Every character 1.6 mm wide, lines 3.5 mm: enough to lay pages out without fonts.
class FixedMeasure : public report::TextMeasure
{
public:
    QStringList wrap(const QString &text, const report::Font &, double widthMm) const override
    {
        QStringList lines;
        const int perLine = std::max(1, int(widthMm / 1.6));
        for (int at = 0; at < text.size(); at += perLine)
            lines << text.mid(at, perLine);
        return lines;
    }
    double lineHeight(const report::Font &) const override { return 3.5; }
};

// Each account on a page of its own, pages numbered from the first page number, grey on odd
// postings only, and the closing lines of each account.
TEST(RazaoRelatorio, AccountsStartNewPagesNumberedFromTheFirstPageNumber)
{
    QList<QVariantMap> rows;
    RazaoLancamento l;
    l.BALCO = CAIXA;
    l.TIPO = QStringLiteral("D");
    l.TITCO = QStringLiteral("CAIXA");
    for (int i = 1; i <= 70; ++i) { // more than a page
        l.registro = i;
        l.DEBIT = M("1.00");
        l.SALDO += l.DEBIT;
        l.SOMADEBIT += l.DEBIT;
        l.D_C = QStringLiteral("D");
        rows << razaoLinhaRelatorio(l);
    }
    l.BALCO = FORN;
    l.TITCO = QStringLiteral("FORNECEDORES");
    l.registro = 71;
    l.SALDO = M("-5");
    l.D_C = QStringLiteral("C");
    rows << razaoLinhaRelatorio(l);

    RazaoCabecalho h;
    h.exercicio = QStringLiteral("2026");
    h.primeiraPagina = 5;
    const report::Document doc = report::layout(razaoReport(h), rows, FixedMeasure());
    ASSERT_EQ(doc.pages.size(), 3);
    for (int p = 0; p < doc.pages.size(); ++p)
        EXPECT_TRUE(doc.pages[p].texts().contains(QStringLiteral("Página: %1").arg(5 + p))) << p;
    EXPECT_TRUE(doc.pages[1].texts().contains(QStringLiteral("1.1.1.1.1.01.00.00.00.00"))); // header repeated
    EXPECT_FALSE(doc.pages[1].texts().contains(QStringLiteral("S A L D O   A N T E R I O R . . . .")));
    EXPECT_TRUE(doc.pages[1].texts().contains(QStringLiteral("S A L D O   A T U A L . . . . . . . . .")));
    EXPECT_TRUE(doc.pages[2].texts().contains(QStringLiteral("2.1.1.1.0.00.00.00.00.00")));
    EXPECT_TRUE(doc.pages[2].texts().contains(QStringLiteral("S A L D O   A N T E R I O R . . . .")));
    EXPECT_FALSE(doc.pages[2].texts().contains(QStringLiteral("1.1.1.1.1.01.00.00.00.00")));

    int greyBoxes = 0;
    for (const report::Page &page : doc.pages)
        for (const report::Item &item : page.items)
            if (item.kind == report::Element::Kind::Box)
                ++greyBoxes;
    EXPECT_EQ(greyBoxes, 36); // records 1, 3, ..., 71
}

// A posting whose history takes several lines is printed whole on one page: no page begins
// with the rest of a history whose date and values closed the page before.
TEST(RazaoRelatorio, APostingIsNeverSplitAcrossPages)
{
    QList<QVariantMap> rows;
    RazaoLancamento l;
    l.BALCO = CAIXA;
    l.TIPO = QStringLiteral("D");
    l.TITCO = QStringLiteral("CAIXA");
    l.DATAE = QDate(2026, 3, 2);
    for (int i = 1; i <= 60; ++i) {
        l.registro = i;
        l.DEBIT = M("1.00");
        l.SALDO += l.DEBIT;
        l.D_C = QStringLiteral("D");
        // Three or four lines of history, so that the page ends inside some posting: the first
        // line starts with "H", the others with "x".
        l.DISCRI = QStringLiteral("H%1").arg(i, 3, 10, QLatin1Char('0')) + QString(140 + (i % 2) * 60, QLatin1Char('x'));
        rows << razaoLinhaRelatorio(l);
    }
    RazaoCabecalho h;
    h.exercicio = QStringLiteral("2026");
    const report::Document doc = report::layout(razaoReport(h), rows, FixedMeasure());
    ASSERT_GE(doc.pages.size(), 2);
    int firstLines = 0;
    for (int p = 0; p < doc.pages.size(); ++p) {
        QStringList history;
        for (const QString &t : doc.pages[p].texts())
            if (t.startsWith(QLatin1Char('H')) || t.startsWith(QLatin1Char('x')))
                history << t;
        ASSERT_FALSE(history.isEmpty()) << "page " << p + 1;
        EXPECT_TRUE(history.first().startsWith(QLatin1Char('H'))) << "page " << p + 1 << " begins inside a posting";
        firstLines += int(history.filter(QRegularExpression(QStringLiteral("^H\\d{3}"))).size());
    }
    EXPECT_EQ(firstLines, 60);
}

TEST(RazaoRelatorio, NoPostingGivesABlankPage)
{
    RazaoCabecalho h;
    h.exercicio = QStringLiteral("2026");
    const report::Document doc = report::layout(razaoReport(h), QList<QVariantMap>(), FixedMeasure());
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("Página: 1")));
    EXPECT_FALSE(doc.pages[0].texts().contains(QStringLiteral("S A L D O   A T U A L . . . . . . . . .")));
}

} // namespace
} // namespace sigap
