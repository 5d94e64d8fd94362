/*
 * Builds the print layouts for the trial balance, its inconsistency list and the list of postings
 * on synthetic accounts. It also turns display rows into the field maps those layouts read. Each
 * layout is a Definition made of a page header, a detail band, an optional summary and a footer,
 * placed in millimetres on the page. Detail elements read their row through Context by the same
 * field names that balanceteRows and inconsistenciasRows write. Page labels carry a placeholder
 * for the page count, so numberPages must run on the laid-out Document before it is shown or
 * exported.
 */
#include "balance/trialbalancereports.h"

#include "balance/titlepostings.h"
#include "balance/trialbalance.h"

namespace sigap {

using namespace report;

namespace {

// Placeholder for the page count. It is written into every page label and later replaced by
// numberPages. Every occurrence in any item is replaced, so it must not appear in ordinary text.
const QString kTotalPages = QStringLiteral("\x01TOTAL\x01");

// Same as font(size) but with a monospaced family, so the check lines in the inconsistency memo
// keep their columns aligned.
Font mono(double size)
{
    Font f = font(size);
    f.family = QStringLiteral("DejaVu Sans Mono");
    return f;
}

// Row maps carry amounts as raw integers, because balanceteRows stores raw(), so fromRaw restores
// them exactly. A missing field gives toLongLong() == 0, which is a zero amount.
Money moneyField(const Context &c, const QString &name)
{
    return Money::fromRaw(c.value(name).toLongLong());
}

// "#,0.00;(#,0.00)": negatives in parentheses.
ValueFn parenthesised(const QString &name)
{
    // The lambda captures the field name by value, so it outlives the caller's string. Zero and
    // positive amounts print as toBrazilian gives them; a negative one prints its absolute value
    // inside parentheses.
    return [name](const Context &c) {
        const Money m = moneyField(c, name);
        return m < Money() ? QStringLiteral("(") + (-m).toBrazilian() + QStringLiteral(")") : m.toBrazilian();
    };
}

// "#,0.00;-#,0.00".
ValueFn signedAmount(const QString &name)
{
    // The sign is left as toBrazilian renders it, with no parentheses.
    return [name](const Context &c) { return moneyField(c, name).toBrazilian(); };
}

const quint32 kGrey = 0xffefefef; // RGB 239,239,239
// Millimetres per inch, since every layout measure is in millimetres; a 0.1 inch offset becomes
// 2.54 mm.
const double kInch = 25.4;

// Client name, address, tax number and exercise beside the logo; the page at the right.
void clientHeading(Band &band, const ReportHeaderData &header, const QString &exercicio, double width)
{
    // A logo takes a 24 x 18 mm box at the left and pushes the text to 27 mm; without a logo the
    // text starts at 0.
    double x0 = 0;
    if (!header.logo.isEmpty()) {
        band.elements << Element::picture(QRectF(0, 0, 24, 18), header.logo);
        x0 = 27;
    }
    // The text boxes stop 40 mm short of the right edge, leaving room for the page label placed at
    // width - 40.
    band.elements << Element::label(QRectF(x0, 0, width - x0 - 40, 5.5), header.clnt1, font(11, true));
    band.elements << Element::label(QRectF(x0, 6, width - x0 - 40, 4.5), header.endere, font(8));
    band.elements << Element::label(QRectF(x0, 10.5, width - x0 - 40, 4.5),
                                    QStringLiteral("CNPJ: ") + header.cgc, font(8));
    band.elements << Element::label(QRectF(x0, 15, 60, 4.5), QStringLiteral("Exercício: ") + exercicio, font(8, true));
    // Evaluated for each page from c.page; the total is still the placeholder at this point.
    band.elements << Element::text(QRectF(width - 40, 0, 40, 4.5),
                                   [](const Context &c) {
                                       return QStringLiteral("Página: ") + QString::number(c.page)
                                           + QStringLiteral(" de ") + kTotalPages;
                                   },
                                   font(8), Align::Right);
}

} // namespace

void numberPages(Document &document)
{
    // The total is the number of laid-out pages, so this must run after layout and before
    // presenting or exporting. With 3 pages, page 2 reads "Página: 2 de 3".
    const QString total = QString::number(document.pages.size());
    for (Page &page : document.pages)
        for (Item &item : page.items)
            if (item.text.contains(kTotalPages))
                item.text.replace(kTotalPages, total);
}

QList<QVariantMap> balanceteRows(const QList<DisplayRow> &rows)
{
    // Rows keep the input order. _LINHA counts from 1 and drives the grey shading, amounts are
    // stored raw for moneyField, and BALCO is stored already formatted.
    QList<QVariantMap> out;
    out.reserve(rows.size());
    int n = 0;
    for (const DisplayRow &r : rows) {
        QVariantMap m;
        m.insert(QStringLiteral("_LINHA"), ++n);
        m.insert(QStringLiteral("BALCO"), formatarConta(r.BALCO));
        m.insert(QStringLiteral("CC"), r.CC());
        m.insert(QStringLiteral("UG"), r.UG);
        m.insert(QStringLiteral("TITCO"), r.TITCO);
        m.insert(QStringLiteral("TIPO"), r.TIPO);
        m.insert(QStringLiteral("GRUPO"), r.GRUPO);
        m.insert(QStringLiteral("SALDO_INICIAL"), r.SALDO_INICIAL.raw());
        m.insert(QStringLiteral("DEBIT"), r.DEBIT.raw());
        m.insert(QStringLiteral("CREDI"), r.CREDI.raw());
        m.insert(QStringLiteral("SALDO_FINAL"), r.SALDO_FINAL.raw());
        m.insert(QStringLiteral("D_C"), r.D_C);
        out << m;
    }
    return out;
}

Definition balanceteReport(const ReportHeaderData &header, const QString &exercicio, const QString &titulo,
                           const QString &mes, const BalanceTotals &totals)
{
    Definition def;
    def.title = titulo;
    // A4 portrait in millimetres with quarter-inch (6.35 mm) margins on every side.
    def.pageSize = QSizeF(210, 297);
    def.marginLeft = def.marginTop = def.marginRight = def.marginBottom = 6.35;
    const double w = def.bodyWidth();

    // Column positions (mm from the left margin).
    const double xCc = 27, xUg = 34, xTit = 1.25 * kInch + 8.5, xGr = 95, xSi = 100, xDb = 122, xCr = 144,
                 xSf = 166, xDc = 189;
    // colW is the width of each of the four amount columns. The title column starts at xTit = 1.25
    // x 25.4 + 8.5 = 40.25 mm.
    const double colW = 22;

    Band &ph = def.pageHeader;
    // Tall enough for the client heading, the title and month rows, and the caption row between
    // the lines at 30.5 and 36.
    ph.height = 37;
    clientHeading(ph, header, exercicio, w);
    ph.elements << Element::label(QRectF(0, 20, w, 5.5), titulo, font(11, true), Align::Center);
    ph.elements << Element::label(QRectF(0, 25.5, w, 4.5), mes, font(9, true), Align::Center);
    ph.elements << Element::line(30.5, 0, w);
    const Font cap = font(6, true);
    ph.elements << Element::label(QRectF(0, 31.5, 26, 4), QStringLiteral("C O N T A"), cap);
    ph.elements << Element::label(QRectF(xUg - 1, 31.5, xTit - xUg, 4), QStringLiteral("E N T."), cap);
    ph.elements << Element::label(QRectF(xTit + 2, 31.5, 50, 4), QStringLiteral("T I T U L O S"), cap);
    ph.elements << Element::label(QRectF(xGr, 31.5, 4, 4), QStringLiteral("GR"), cap);
    ph.elements << Element::label(QRectF(xSi, 31.5, colW, 4), QStringLiteral("SALDO ANTERIOR"), cap, Align::Right);
    ph.elements << Element::label(QRectF(xDb, 31.5, colW, 4), QStringLiteral("DÉBITO"), cap, Align::Right);
    ph.elements << Element::label(QRectF(xCr, 31.5, colW, 4), QStringLiteral("CRÉDITO"), cap, Align::Right);
    ph.elements << Element::label(QRectF(xSf, 31.5, colW, 4), QStringLiteral("SALDO ATUAL"), cap, Align::Right);
    ph.elements << Element::label(QRectF(xDc, 31.5, w - xDc, 4), QStringLiteral("D_C"), cap);
    ph.elements << Element::line(36, 0, w);

    // Detail: alternate lines on light grey; the synthetic account's title bold and 0.1 inch
    // further left than the analytic ones.
    Band &d = def.detail;
    d.height = 3.8;
    // A full-width grey box behind the row, shown only when _LINHA is even. Rows 2, 4, 6… are
    // shaded, matching the grid's alternate tint.
    Element shade = Element::box(QRectF(0, 0, w, 3.8), kGrey);
    shade.visible = [](const Context &c) { return c.value(QStringLiteral("_LINHA")).toInt() % 2 == 0; };
    d.elements << shade;
    const Font f = font(6.5);
    // Only TIPO "A" counts as analytic; any other value, including an empty one, gets the bold
    // synthetic title.
    auto analitica = [](const Context &c) { return c.text(QStringLiteral("TIPO")) == QLatin1String("A"); };
    d.elements << Element::text(QRectF(0, 0.2, xCc, 3.4), field(QStringLiteral("BALCO")), font(6));
    d.elements << Element::text(QRectF(xCc, 0.2, 7, 3.4), field(QStringLiteral("CC")), f);
    d.elements << Element::text(QRectF(xUg, 0.2, 6, 3.4),
                                [](const Context &c) {
                                    // UG is zero-padded to two digits, so 7 prints as "07".
                                    return QStringLiteral("%1").arg(c.value(QStringLiteral("UG")).toInt(), 2, 10,
                                                                    QLatin1Char('0'));
                                },
                                f);
    // Two memos sit on the same spot and exactly one is visible per row. The synthetic one starts
    // 2.54 mm further left and is that much wider: it runs from 37.71 mm and is 56.29 mm wide,
    // against 53.75 mm for the analytic one.
    Element titAnalitica = Element::memo(QRectF(xTit, 0.2, xGr - xTit - 1, 3.4), field(QStringLiteral("TITCO")), f);
    titAnalitica.visible = analitica;
    Element titSintetica = Element::memo(QRectF(xTit - 0.1 * kInch, 0.2, xGr - xTit - 1 + 0.1 * kInch, 3.4),
                                         field(QStringLiteral("TITCO")), font(6.5, true));
    titSintetica.visible = [analitica](const Context &c) { return !analitica(c); };
    d.elements << titAnalitica << titSintetica;
    d.elements << Element::text(QRectF(xGr, 0.2, 4, 3.4), field(QStringLiteral("GRUPO")), f);
    // Amount columns use the parenthesised form for negatives.
    d.elements << Element::text(QRectF(xSi, 0.2, colW, 3.4), parenthesised(QStringLiteral("SALDO_INICIAL")), f, Align::Right);
    d.elements << Element::text(QRectF(xDb, 0.2, colW, 3.4), parenthesised(QStringLiteral("DEBIT")), f, Align::Right);
    d.elements << Element::text(QRectF(xCr, 0.2, colW, 3.4), parenthesised(QStringLiteral("CREDI")), f, Align::Right);
    d.elements << Element::text(QRectF(xSf, 0.2, colW, 3.4), parenthesised(QStringLiteral("SALDO_FINAL")), f, Align::Right);
    d.elements << Element::text(QRectF(xDc + 1, 0.2, w - xDc - 1, 3.4), field(QStringLiteral("D_C")), f);

    // Totals come from BalanceTotals as fixed labels, printed with toBrazilian's own sign rather
    // than parentheses.
    Band &s = def.summary;
    s.height = 7;
    s.elements << Element::line(1, 0, w);
    const Font tf = font(6.5, true);
    s.elements << Element::label(QRectF(xTit, 2, 40, 4), QStringLiteral("T O T A I S"), tf);
    s.elements << Element::label(QRectF(xSi, 2, colW, 4), totals.SALDO_INICIAL.toBrazilian(), tf, Align::Right);
    s.elements << Element::label(QRectF(xDb, 2, colW, 4), totals.DEBIT.toBrazilian(), tf, Align::Right);
    s.elements << Element::label(QRectF(xCr, 2, colW, 4), totals.CREDI.toBrazilian(), tf, Align::Right);
    s.elements << Element::label(QRectF(xSf, 2, colW, 4), totals.SALDO_FINAL.toBrazilian(), tf, Align::Right);

    def.pageFooter.height = 3;
    def.pageFooter.elements << Element::line(1, 0, w);
    return def;
}

Publicacao balancetePublicacao(int tipo, int mes, const QString &entidade)
{
    // Both arrays are indexed directly by tipo, so their order follows the kind indices.
    static const char *const codigos[] = {"BAL_VERIFIC", "BAL_VERIFIC_CONJ", "BAL_VERIFIC_CONS"};
    static const char *const descricoes[] = {"-BALANCETE CONTA CONTABIL ISOLADO", "-BALANCETE CONTA CONTABIL CONJUNTO",
                                             "-BALANCETE CONTA CONTABIL CONSOLIDADO"};
    Publicacao p;
    // Only the isolated kind records an entity, trimmed; the other kinds leave it empty.
    p.entidade = tipo == TrialBalance::Isolado ? entidade.trimmed() : QString();
    p.codigoRel = QString::fromLatin1(codigos[tipo]);
    p.subgrupo = QStringLiteral("RELPRESTACAO");
    p.descricao = QString::fromLatin1(descricoes[tipo]);
    // The period is the month zero-padded to two digits plus its label: mes 3 gives "03-" followed
    // by periodLabels()[3].
    p.periodo = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')) + QLatin1Char('-')
        + TrialBalance::periodLabels().at(mes);
    return p;
}

QList<QVariantMap> inconsistenciasRows(const QStringList &lines)
{
    // A single row whose MEMO holds every line: {"a", "b"} becomes "a\nb".
    return {QVariantMap{{QStringLiteral("MEMO"), lines.join(QLatin1Char('\n'))}}};
}

Definition inconsistenciasReport(const ReportHeaderData &header, const QString &exercicio, const QString &titulo,
                                 const QString &mes)
{
    Definition def;
    // The title gets a prefix, while the page heading shows the plain kind title.
    def.title = QStringLiteral("Inconsistências - ") + titulo;
    def.pageSize = QSizeF(210, 297);
    def.marginLeft = def.marginTop = def.marginRight = def.marginBottom = 6.35;
    const double w = def.bodyWidth();

    Band &ph = def.pageHeader;
    ph.height = 32;
    clientHeading(ph, header, exercicio, w);
    ph.elements << Element::label(QRectF(0, 20, w, 5.5), titulo, font(11, true), Align::Center);
    ph.elements << Element::label(QRectF(0, 25.5, w, 4.5), mes, font(9, true), Align::Center);
    ph.elements << Element::line(31, 0, w);

    Band &d = def.detail;
    // Each row prints the caption followed by the memo, in the monospaced font.
    d.height = 12;
    d.elements << Element::label(QRectF(0, 1, w, 5), QStringLiteral("Relação de inconsistências"), font(10, true));
    d.elements << Element::memo(QRectF(0, 7, w, 4), field(QStringLiteral("MEMO")), mono(7));

    def.pageFooter.height = 3;
    def.pageFooter.elements << Element::line(1, 0, w);
    return def;
}

Definition relatorio1Report()
{
    Definition def;
    def.title = QStringLiteral("Erros nos lançamentos");
    // Letter size in millimetres.
    def.pageSize = QSizeF(215.9, 279.4); // Letter
    def.marginLeft = def.marginTop = def.marginRight = def.marginBottom = 6.35;
    const double w = def.bodyWidth();

    // Left edges of the columns. The credit column is 25 mm wide, and the debit column runs to the
    // right edge.
    const double xSeq = 14, xData = 32, xConta = 50, xHist = 78, xCr = 150, xDb = 177;
    Band &ph = def.pageHeader;
    ph.height = 30;
    ph.elements << Element::label(QRectF(0, 0, w, 8), QStringLiteral("D  I  Á  R  I  O"), font(16, true), Align::Center);
    ph.elements << Element::label(QRectF(0, 9, w, 4.5),
                                  QStringLiteral("LANÇAMENTOS FORAM EFETUADOS EM CONTAS SINTÉTICAS(TÍTULOS) VERIFIQUE AS "
                                                 "CLASSIFICAÇÕES ORÇAMENTÁRIAS ABAIXO !!!"),
                                  font(7.5, true), Align::Center);
    ph.elements << Element::label(QRectF(0, 15, 100, 5), QStringLiteral("ERROS NOS LANÇAMENTOS"), font(10, true));
    // Same page label as the client heading, with the page-count placeholder for numberPages.
    ph.elements << Element::text(QRectF(w - 45, 15, 45, 5),
                                 [](const Context &c) {
                                     return QStringLiteral("Página: ") + QString::number(c.page)
                                         + QStringLiteral(" de ") + kTotalPages;
                                 },
                                 font(8), Align::Right);
    ph.elements << Element::line(21.5, 0, w);
    const Font cap = font(7.5, true);
    ph.elements << Element::label(QRectF(0, 23, xSeq, 4.5), QStringLiteral("Entidade"), cap);
    ph.elements << Element::label(QRectF(xSeq, 23, xData - xSeq, 4.5), QStringLiteral("N.Controle"), cap);
    ph.elements << Element::label(QRectF(xData, 23, xConta - xData, 4.5), QStringLiteral("Data"), cap);
    ph.elements << Element::label(QRectF(xConta, 23, xHist - xConta, 4.5), QStringLiteral("Conta"), cap);
    ph.elements << Element::label(QRectF(xHist, 23, xCr - xHist - 25, 4.5), QStringLiteral("Histórico do lançamento"), cap);
    ph.elements << Element::label(QRectF(xCr, 23, 25, 4.5), QStringLiteral("Crédito"), cap, Align::Right);
    ph.elements << Element::label(QRectF(xDb, 23, w - xDb, 4.5), QStringLiteral("Débito"), cap, Align::Right);
    ph.elements << Element::line(28.5, 0, w);

    Band &d = def.detail;
    d.height = 4.5;
    const Font f = font(7.5);
    d.elements << Element::text(QRectF(0, 0.3, xSeq, 4), field(QStringLiteral("UG")), f);
    d.elements << Element::text(QRectF(xSeq, 0.3, xData - xSeq, 4), field(QStringLiteral("SEQUENCIA")), f);
    d.elements << Element::text(QRectF(xData, 0.3, xConta - xData, 4),
                                [](const Context &c) {
                                    // DATAE is printed as dd/MM/yyyy; a value that does not
                                    // convert to a valid date prints as an empty string.
                                    return c.value(QStringLiteral("DATAE")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
                                },
                                f);
    d.elements << Element::text(QRectF(xConta, 0.3, xHist - xConta, 4), field(QStringLiteral("BALCO")), f);
    d.elements << Element::memo(QRectF(xHist, 0.3, xCr - xHist - 2, 4), field(QStringLiteral("DISCRI")), f);
    // Credit comes before debit here, with amounts in signed form.
    d.elements << Element::text(QRectF(xCr, 0.3, 25, 4), signedAmount(QStringLiteral("CREDI")), f, Align::Right);
    d.elements << Element::text(QRectF(xDb, 0.3, w - xDb, 4), signedAmount(QStringLiteral("DEBIT")), f, Align::Right);

    def.pageFooter.height = 3;
    def.pageFooter.elements << Element::line(1, 0, w);
    return def;
}

} // namespace sigap
