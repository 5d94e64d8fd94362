/*
 * Turns ledger rows into printable rows and describes the page layout for them.
 * razaoLinhaRelatorio() converts one RazaoLancamento into a map of texts that are already
 * formatted, keyed by the names that the report's field() elements read. razaoReport() builds a
 * Definition with three groups, all keyed on BALCO, so a change of account prints the footer of
 * the account that ends, then starts a new page with the account title, the column titles and the
 * opening balance. linhaVinculo() and nomeVingrupo() produce the header's filter line. Positions
 * are millimetres from the margins.
 */
#include "reports/razaoreport.h"

#include "data/database.h"

namespace sigap {

using namespace report;

QString linhaVinculo(const QString &vingrupo, const QString &vincodigo, const QString &nomeGrupo,
                     const QString &nomeCodigo)
{
    // Only when both codes are blank is the line empty by rule; a code whose name lookup found
    // nothing adds no label, so restrictions without names also yield an empty line.
    if (vingrupo.trimmed().isEmpty() && vincodigo.trimmed().isEmpty())
        return QString();
    QString linha;
    if (!nomeGrupo.trimmed().isEmpty())
        linha += QStringLiteral("Vingrupo: ") + nomeGrupo + QStringLiteral("  ");
    if (!nomeCodigo.trimmed().isEmpty())
        linha += QStringLiteral("Vincodigo: ") + nomeCodigo;
    return linha;
}

QString nomeVingrupo(Database &db, const QString &vingrupo)
{
    const QString codigo = vingrupo.trimmed();
    if (codigo.isEmpty())
        return QString();
    // The code is bound as a parameter; when several rows match, the first one's name is used.
    const QList<QVariantMap> rows = db.rows(
        QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = :VINGRUPO"), {{QStringLiteral("VINGRUPO"), codigo}});
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("VINGRUPONOME")).toString().trimmed();
}

QString valorRazao(Money valor)
{
    return valor.toBrazilian();
}

QString saldoRazao(Money saldo)
{
    // The sign is dropped so that -1.234,56 prints as 1.234,56 beside a "C" letter.
    return (saldo < Money() ? -saldo : saldo).toBrazilian();
}

QString contaComMascara(const QString &digits)
{
    // Mask 9.9.9.9.9.99.99.99.99.99: five one-digit levels, then five of two digits.
    static const int widths[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    // An account that is not exactly 15 digits, such as a partial "1111101", prints unchanged.
    // Example: "111110100000000" is split into "1","1","1","1","1","01","00","00","00","00",
    // giving "1.1.1.1.1.01.00.00.00.00".
    if (digits.size() != 15)
        return digits;
    QStringList parts;
    int at = 0;
    for (const int w : widths) {
        parts << digits.mid(at, w);
        at += w;
    }
    return parts.join(QLatin1Char('.'));
}

QVariantMap razaoLinhaRelatorio(const RazaoLancamento &l)
{
    QVariantMap row;
    // The raw BALCO is the group key compared by the layout; CONTA is the masked form that gets
    // printed.
    row.insert(QStringLiteral("BALCO"), l.BALCO);
    row.insert(QStringLiteral("CONTA"), contaComMascara(l.BALCO));
    row.insert(QStringLiteral("TIPO"), l.TIPO);
    row.insert(QStringLiteral("TITCO"), l.TITCO);
    row.insert(QStringLiteral("UG"), QString::number(l.UG));
    // An undated posting (an opening entry) prints with an empty date.
    row.insert(QStringLiteral("DATA"), l.DATAE.isValid() ? l.DATAE.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    row.insert(QStringLiteral("DISCRI"), l.DISCRI);
    row.insert(QStringLiteral("DEBIT"), valorRazao(l.DEBIT));
    row.insert(QStringLiteral("CREDI"), valorRazao(l.CREDI));
    row.insert(QStringLiteral("SALDO"), saldoRazao(l.SALDO));
    row.insert(QStringLiteral("D_C"), l.D_C);
    row.insert(QStringLiteral("SALDO_ANTERIOR"), saldoRazao(l.SALDO_ANTERIOR));
    row.insert(QStringLiteral("D_C_ANTERIOR"), l.D_C_ANTERIOR);
    row.insert(QStringLiteral("SOMADEBIT"), valorRazao(l.SOMADEBIT));
    row.insert(QStringLiteral("SOMACREDI"), valorRazao(l.SOMACREDI));
    // The period's net movement prints on the side that is larger; nothing when equal.
    const Money saldodebit = l.SOMADEBIT - l.SOMACREDI;
    const Money saldocredi = l.SOMACREDI - l.SOMADEBIT;
    QString movimento;
    QString letra;
    if (Money() < saldodebit) {
        movimento = valorRazao(saldodebit);
        letra = QStringLiteral("D");
    } else if (Money() < saldocredi) {
        movimento = valorRazao(saldocredi);
        letra = QStringLiteral("C");
    }
    row.insert(QStringLiteral("MOVIMENTO"), movimento);
    row.insert(QStringLiteral("LETRA_MOVIMENTO"), letra);
    // REGISTRO stays numeric because the detail band's visibility test reads it with toInt().
    row.insert(QStringLiteral("REGISTRO"), l.registro);
    return row;
}

namespace {

// Columns, in mm from the left margin.
struct Col
{
    // Left edge and width, both in mm.
    double x;
    double w;
};
const Col kData{0, 17};
const Col kUg{17.5, 8};
const Col kHistorico{27, 88};
const Col kDebito{116, 22};
const Col kCredito{139, 22};
const Col kSaldo{162, 26};
const Col kDc{190, 8};
// 215.9 mm of letter width minus two margins of 6.35 mm leaves 203.2 mm.
const double kWidth = 203.2;
const double kLine = 4.2;
const quint32 kGrey = 0xffeaeaea; // RGB 234, 234, 234

// A cell is one text line tall unless a height is given.
QRectF cell(const Col &c, double y, double h = kLine) { return QRectF(c.x, y, c.w, h); }

} // namespace

Definition razaoReport(const RazaoCabecalho &cabecalho)
{
    Definition def;
    def.title = QStringLiteral("Razão");
    def.pageSize = QSizeF(215.9, 279.4); // Carta
    def.previewZoom = 0.8;
    def.marginLeft = def.marginTop = def.marginRight = def.marginBottom = 6.35;
    const Font normal = font(7.5);
    const Font bold = font(7.5, true);

    Band &ph = def.pageHeader;
    ph.height = 16;
    ph.elements << Element::label(QRectF(0, 0, kWidth, 8), QStringLiteral("R A Z Ã O "), font(16, true), Align::Center);
    ph.elements << Element::label(QRectF(0, 9.5, 16, 4.5), QStringLiteral("Exercício:"), font(8, true));
    ph.elements << Element::label(QRectF(16, 9.5, 20, 4.5), cabecalho.exercicio, font(8));
    ph.elements << Element::label(QRectF(38, 9.5, 125, 4.5), cabecalho.linhaVinculo, font(8), Align::Center);
    // With primeiraPagina 5 the offset is 4, so the layout's page 1 prints "Página: 5".
    const int offset = cabecalho.primeiraPagina - 1;
    ph.elements << Element::text(QRectF(163, 9.5, kWidth - 163, 4.5),
                                 [offset](const Context &c) { return QStringLiteral("Página: ") + QString::number(c.page + offset); },
                                 font(8), Align::Right);
    ph.elements << Element::line(15, 0, kWidth);

    // The account: a page of its own, its title repeated on the pages it continues on.
    Group conta;
    conta.fields = {QStringLiteral("BALCO")};
    // Each account after the first starts on a new page; the layout skips the break when the page
    // has nothing yet. reprintHeader repeats the title on the account's continuation pages.
    conta.newPage = true;
    conta.reprintHeader = true;
    // keepWithNext makes the layout reserve the first line of the next header or posting, so a
    // title is never left alone at the foot of a page.
    conta.header.keepWithNext = true;
    conta.header.height = 7;
    conta.header.elements << Element::text(QRectF(0, 1, 64, 5.5), field(QStringLiteral("CONTA")), font(11, true));
    conta.header.elements << Element::text(QRectF(65, 1, 6, 5.5), field(QStringLiteral("TIPO")), font(11, true));
    conta.header.elements << Element::memo(QRectF(72, 1, kWidth - 72, 5.5), field(QStringLiteral("TITCO")), font(11, true));

    // Column titles, also repeated.
    Group colunas;
    // Keyed on the same BALCO so it breaks together with conta; as an inner group its header
    // prints after the title, both on the first page and on each continuation page.
    colunas.fields = {QStringLiteral("BALCO")};
    colunas.reprintHeader = true;
    colunas.header.keepWithNext = true;
    colunas.header.height = 6.5;
    colunas.header.elements << Element::line(0.5, 0, kWidth);
    colunas.header.elements << Element::label(cell(kData, 1.2), QStringLiteral("DATA"), bold);
    colunas.header.elements << Element::label(cell(kUg, 1.2), QStringLiteral("UG"), bold, Align::Right);
    colunas.header.elements << Element::label(cell(kHistorico, 1.2), QStringLiteral("HISTÓRICO"), bold);
    colunas.header.elements << Element::label(cell(kDebito, 1.2), QStringLiteral("DÉBITO"), bold, Align::Right);
    colunas.header.elements << Element::label(cell(kCredito, 1.2), QStringLiteral("CRÉDITO"), bold, Align::Right);
    colunas.header.elements << Element::label(cell(kSaldo, 1.2), QStringLiteral("SALDO"), bold, Align::Right);
    colunas.header.elements << Element::label(cell(kDc, 1.2), QStringLiteral("D/C"), bold, Align::Center);
    colunas.header.elements << Element::line(5.8, 0, kWidth);

    // The opening balance, once per account.
    Group anterior;
    // Without reprintHeader, the opening balance appears only on the account's first page.
    anterior.fields = {QStringLiteral("BALCO")};
    anterior.header.keepWithNext = true;
    anterior.header.height = 5;
    anterior.header.elements << Element::label(QRectF(kHistorico.x, 0.4, kHistorico.w, kLine),
                                               QStringLiteral("S A L D O   A N T E R I O R . . . ."), bold);
    anterior.header.elements << Element::text(cell(kSaldo, 0.4), field(QStringLiteral("SALDO_ANTERIOR")), bold, Align::Right);
    anterior.header.elements << Element::text(cell(kDc, 0.4), field(QStringLiteral("D_C_ANTERIOR")), bold, Align::Center);

    // The period's movement and the current balance close the account.
    Band &f = conta.footer;
    f.height = 13;
    f.elements << Element::line(0.5, 0, kWidth);
    f.elements << Element::label(QRectF(kHistorico.x, 1.2, kHistorico.w, kLine),
                                 QStringLiteral("M O V I M E N T O   P E R I O D O . . ."), bold);
    f.elements << Element::text(cell(kDebito, 1.2), field(QStringLiteral("SOMADEBIT")), bold, Align::Right);
    f.elements << Element::text(cell(kCredito, 1.2), field(QStringLiteral("SOMACREDI")), bold, Align::Right);
    f.elements << Element::text(cell(kSaldo, 1.2), field(QStringLiteral("MOVIMENTO")), bold, Align::Right);
    f.elements << Element::text(cell(kDc, 1.2), field(QStringLiteral("LETRA_MOVIMENTO")), bold, Align::Center);
    f.elements << Element::line(6, 0, kWidth);
    f.elements << Element::label(QRectF(kHistorico.x, 6.7, kHistorico.w, kLine),
                                 QStringLiteral("S A L D O   A T U A L . . . . . . . . ."), bold);
    f.elements << Element::text(cell(kSaldo, 6.7), field(QStringLiteral("SALDO")), bold, Align::Right);
    f.elements << Element::text(cell(kDc, 6.7), field(QStringLiteral("D_C")), bold, Align::Center);
    // The double rule closes the account.
    f.elements << Element::line(11.5, 0, kWidth);
    f.elements << Element::line(11.8, 0, kWidth);

    // The order matters: the layout compares keys and prints headers from the first group inward.
    def.groups << conta << colunas << anterior;

    // A posting; odd record numbers on light grey.
    Band &d = def.detail;
    // One text line plus 0.3 mm, the top offset at which the texts are placed.
    d.height = kLine + 0.3;
    Element fundo = Element::box(QRectF(0, 0, kWidth, d.height), kGrey);
    // With stretch, the grey box grows to the band's laid-out height when DISCRI wraps over
    // several lines.
    fundo.stretch = true;
    // Records 1, 3, 5 and so on are shaded; the numbering runs across accounts, so an account may
    // start on either shade.
    fundo.visible = [](const Context &c) { return c.value(QStringLiteral("REGISTRO")).toInt() % 2 == 1; };
    d.elements << fundo;
    d.elements << Element::text(cell(kData, 0.3), field(QStringLiteral("DATA")), normal);
    d.elements << Element::text(cell(kUg, 0.3), field(QStringLiteral("UG")), normal, Align::Right);
    d.elements << Element::memo(QRectF(kHistorico.x, 0.3, kHistorico.w, kLine), field(QStringLiteral("DISCRI")), normal);
    d.elements << Element::text(cell(kDebito, 0.3), field(QStringLiteral("DEBIT")), normal, Align::Right);
    d.elements << Element::text(cell(kCredito, 0.3), field(QStringLiteral("CREDI")), normal, Align::Right);
    d.elements << Element::text(cell(kSaldo, 0.3), field(QStringLiteral("SALDO")), normal, Align::Right);
    d.elements << Element::text(cell(kDc, 0.3), field(QStringLiteral("D_C")), normal, Align::Center);

    // A closing rule at 1 mm inside the 3 mm page footer.
    def.pageFooter.height = 3;
    def.pageFooter.elements << Element::line(1, 0, kWidth);
    return def;
}

} // namespace sigap
