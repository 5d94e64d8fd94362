/*
 * Builds the two printable report definitions, the month's verification and the comparison of two
 * generations, together with the row maps that feed them. Each row is a QVariantMap whose keys are
 * the same field names the definition's field() elements and visibility lambdas read, so a key
 * renamed on one side must be renamed on the other. Both reports share the footer and the
 * page-number value. In the comparison, each row's TIPO ("R" or "D") decides which set of columns
 * is visible, and SECAO groups the rows under a reprinted header.
 */
#include "generation/verificacaoreports.h"

#include <QDir>
#include <QLocale>

namespace sigap {

using namespace report;

namespace {

// kGrey shades every second detail line of the verification; kRed and kAmber colour the IMPEDITIVO
// and ATENCAO situations.
const quint32 kGrey = 0xffefefef;
const quint32 kRed = 0xffb00000;
const quint32 kAmber = 0xff8a5a00;

// Groups digits the Brazilian way, so 12345 prints as "12.345".
QString number(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// Returns a new lambda on each call, so the header and the footer each hold their own copy; it
// reads the page number from the context at print time.
ValueFn pageNumber()
{
    return [](const Context &c) { return QStringLiteral("Página: ") + QString::number(c.page); };
}

// The two texts share one full-width rectangle and differ only in alignment: the print time sits
// on the left and the page number on the right, under a rule at the top of the 6-unit band.
void footer(Definition &def)
{
    const double w = def.bodyWidth();
    def.pageFooter.height = 6;
    def.pageFooter.elements << Element::line(1, 0, w);
    def.pageFooter.elements << Element::text(QRectF(0, 1.5, w, 4),
                                             [](const Context &c) {
                                                 return QStringLiteral("Impresso em ")
                                                     + c.printed.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
                                             },
                                             font(7));
    def.pageFooter.elements << Element::text(QRectF(0, 1.5, w, 4), pageNumber(), font(7), Align::Right);
}

// The situation in its colour: red for what stops the sending, amber for what deserves a look.
QList<Element> situationTexts(QRectF rect, const QString &fieldName, const Font &f)
{
    // The three entries are exclusive: one matches IMPEDITIVO, one ATENCAO, and the one with an
    // empty wanted text matches anything else in black, so exactly one element shows for each row.
    QList<Element> out;
    const struct
    {
        const char *text;
        quint32 color;
    } kinds[] = {{"IMPEDITIVO", kRed}, {"ATENCAO", kAmber}, {"", 0xff000000}};
    for (const auto &k : kinds) {
        Element e = Element::text(rect, field(fieldName), f);
        e.color = k.color;
        const QString wanted = QString::fromLatin1(k.text);
        // Captures fieldName and wanted by value because the lambda is called at print time, long
        // after this function has returned.
        e.visible = [fieldName, wanted](const Context &c) {
            const QString s = c.text(fieldName);
            if (!wanted.isEmpty())
                return s == wanted;
            return s != QLatin1String("IMPEDITIVO") && s != QLatin1String("ATENCAO");
        };
        out << e;
    }
    return out;
}

} // namespace

// Pads the number to two digits, so 3 gives "03 - MARÇO"; anything outside 1 to 12 gives an empty
// string. The names are read as UTF-8 because of the "Ç".
QString monthLabel(int mes)
{
    static const char *const names[12] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                          "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    if (mes < 1 || mes > 12)
        return QString();
    return QStringLiteral("%1 - ").arg(mes, 2, 10, QLatin1Char('0')) + QString::fromUtf8(names[mes - 1]);
}

// One map per check, in the order of verification.checks; the quantity is already formatted text,
// so the report prints it as it is.
QList<QVariantMap> verificacaoRows(const MonthVerification &verification)
{
    QList<QVariantMap> rows;
    int n = 0;
    for (const MonthCheck &c : verification.checks) {
        QVariantMap m;
        // Numbering starts at 1, so the first line is odd and unshaded, and the second is shaded
        // by the detail band's box.
        m.insert(QStringLiteral("_LINHA"), ++n);
        m.insert(QStringLiteral("VERIFICACAO"), c.verificacao);
        m.insert(QStringLiteral("SITUACAO"), checkSituationText(c.situacao));
        m.insert(QStringLiteral("QUANTIDADE"), number(c.quantidade));
        m.insert(QStringLiteral("DETALHE"), c.detalhe);
        m.insert(QStringLiteral("ONDE_CORRIGIR"), c.ondeCorrigir);
        rows << m;
    }
    return rows;
}

Definition verificacaoReport(const ReportHeaderData &header, const MonthVerification &verification)
{
    Definition def;
    def.title = QStringLiteral("Verificação do mês");
    // The margins must be set before bodyWidth is read, because w and every column position below
    // depend on it.
    def.marginLeft = def.marginTop = def.marginRight = def.marginBottom = 8;
    const double w = def.bodyWidth();

    Band &ph = def.pageHeader;
    ph.height = 36;
    double x0 = 0;
    // With a logo 24 wide, the heading texts start at 27 to leave a 3-unit gap; without one they
    // start at 0.
    if (!header.logo.isEmpty()) {
        ph.elements << Element::picture(QRectF(0, 0, 24, 18), header.logo);
        x0 = 27;
    }
    // Each heading width leaves the rightmost 30 units for the page number placed at w - 30.
    ph.elements << Element::label(QRectF(x0, 0, w - x0 - 30, 5.5), header.clnt1, font(11, true));
    ph.elements << Element::label(QRectF(x0, 6, w - x0 - 30, 4.5), header.endere, font(8));
    ph.elements << Element::label(QRectF(x0, 10.5, w - x0 - 30, 4.5), QStringLiteral("CNPJ: ") + header.cgc, font(8));
    ph.elements << Element::text(QRectF(w - 30, 0, 30, 4.5), pageNumber(), font(8), Align::Right);
    // The entity "00" prints as all entities; any other code prints as "entidade" followed by the
    // code.
    const QString escopo = verification.entidade == QLatin1String("00")
        ? QStringLiteral("todas as entidades")
        : QStringLiteral("entidade ") + verification.entidade;
    ph.elements << Element::label(QRectF(0, 19, w, 5.5), QStringLiteral("VERIFICAÇÃO DO MÊS ANTES DO ENVIO"),
                                  font(11, true), Align::Center);
    ph.elements << Element::label(QRectF(0, 24.5, w, 4.5),
                                  monthLabel(verification.mes) + QStringLiteral(" - ") + escopo, font(9, true),
                                  Align::Center);
    ph.elements << Element::line(30, 0, w);
    // Each column runs from its own x to the next one's. Quantity is 2 units narrower, so its
    // right-aligned figures keep a gap before Detalhe.
    const double xSit = 52, xQtd = 72, xDet = 88, xOnde = 148;
    const Font cap = font(7, true);
    ph.elements << Element::label(QRectF(0, 31, xSit, 4), QStringLiteral("Verificação"), cap);
    ph.elements << Element::label(QRectF(xSit, 31, xQtd - xSit, 4), QStringLiteral("Situação"), cap);
    ph.elements << Element::label(QRectF(xQtd, 31, xDet - xQtd - 2, 4), QStringLiteral("Quantidade"), cap, Align::Right);
    ph.elements << Element::label(QRectF(xDet, 31, xOnde - xDet, 4), QStringLiteral("Detalhe"), cap);
    ph.elements << Element::label(QRectF(xOnde, 31, w - xOnde, 4), QStringLiteral("Onde corrigir"), cap);
    ph.elements << Element::line(35.5, 0, w);

    Band &d = def.detail;
    d.height = 4.5;
    // The box is visible only when _LINHA is even, and it stretches with the line, so wrapped memo
    // text stays shaded.
    Element shade = Element::box(QRectF(0, 0, w, 4.5), kGrey);
    shade.stretch = true;
    shade.visible = [](const Context &c) { return c.value(QStringLiteral("_LINHA")).toInt() % 2 == 0; };
    d.elements << shade;
    const Font f = font(7);
    d.elements << Element::memo(QRectF(0, 0.3, xSit - 1, 4), field(QStringLiteral("VERIFICACAO")), font(7, true));
    // Adds three overlapping elements, of which only one is visible per row.
    d.elements << situationTexts(QRectF(xSit, 0.3, xQtd - xSit, 4), QStringLiteral("SITUACAO"), font(7, true));
    d.elements << Element::text(QRectF(xQtd, 0.3, xDet - xQtd - 2, 4), field(QStringLiteral("QUANTIDADE")), f,
                                Align::Right);
    d.elements << Element::memo(QRectF(xDet, 0.3, xOnde - xDet - 2, 4), field(QStringLiteral("DETALHE")), f);
    d.elements << Element::memo(QRectF(xOnde, 0.3, w - xOnde, 4), field(QStringLiteral("ONDE_CORRIGIR")), f);

    Band &s = def.summary;
    s.height = 9;
    s.elements << Element::line(1, 0, w);
    QString conclusao;
    // The switch has no default. Should worst() return anything other than these three values,
    // conclusao stays empty unless the run was cancelled.
    switch (verification.worst()) {
    case CheckSituation::Ok:
        conclusao = QStringLiteral("Nenhuma pendência encontrada: o mês pode ser enviado.");
        break;
    case CheckSituation::Atencao:
        conclusao = QStringLiteral("Há itens que merecem atenção antes do envio.");
        break;
    case CheckSituation::Impeditivo:
        conclusao = QStringLiteral("Há pendências impeditivas: corrija-as antes de gerar e enviar os arquivos.");
        break;
    }
    // A cancelled run overrides whatever conclusion worst() gave, because the unlisted checks were
    // never made.
    if (verification.cancelled)
        conclusao = QStringLiteral("Verificação interrompida pelo usuário: as verificações não listadas não foram feitas.");
    s.elements << Element::label(QRectF(0, 2.5, w, 5), conclusao, font(9, true));
    footer(def);
    return def;
}

// TIPO "R" makes the detail band show the file, situation and the three counts; the SECAO text
// puts every summary row in one group.
QVariantMap comparacaoSummaryRow(const FileComparison &file)
{
    return {{QStringLiteral("SECAO"), QStringLiteral("Resumo por arquivo")},
            {QStringLiteral("TIPO"), QStringLiteral("R")},
            {QStringLiteral("ARQUIVO"), file.arquivo},
            {QStringLiteral("SITUACAO"), comparisonStatusText(file.status)},
            {QStringLiteral("IGUAIS"), number(file.iguais)},
            {QStringLiteral("SO_ANTERIOR"), number(file.soAnterior)},
            {QStringLiteral("SO_NOVA"), number(file.soNova)}};
}

// TIPO "D" switches the detail band to file, side and record. LADO is "-" for a record found only
// in the earlier generation and "+" for one found only in the new one.
QVariantMap comparacaoRecordRow(const QString &arquivo, bool anterior, const RecordFields &fields)
{
    return {{QStringLiteral("SECAO"), QStringLiteral("Registros encontrados em uma só geração")},
            {QStringLiteral("TIPO"), QStringLiteral("D")},
            {QStringLiteral("ARQUIVO"), arquivo},
            {QStringLiteral("LADO"), anterior ? QStringLiteral("-") : QStringLiteral("+")},
            {QStringLiteral("REGISTRO"), recordText(fields)}};
}

// Both kinds of row go through the same detail band, and the TIPO visibility lambdas pick which
// elements print.
Definition comparacaoReport(const QString &anterior, const QString &nova)
{
    Definition def;
    def.title = QStringLiteral("Comparação de gerações");
    def.marginLeft = def.marginTop = def.marginRight = def.marginBottom = 8;
    const double w = def.bodyWidth();

    Band &ph = def.pageHeader;
    ph.height = 20;
    ph.elements << Element::label(QRectF(0, 0, w - 30, 6), QStringLiteral("COMPARAÇÃO DE GERAÇÕES"), font(12, true));
    ph.elements << Element::text(QRectF(w - 30, 0, 30, 4.5), pageNumber(), font(8), Align::Right);
    ph.elements << Element::label(QRectF(0, 7, w, 4.5),
                                  QStringLiteral("Anterior: ") + QDir::toNativeSeparators(anterior), font(8));
    ph.elements << Element::label(QRectF(0, 11.5, w, 4.5),
                                  QStringLiteral("Nova: ") + QDir::toNativeSeparators(nova), font(8));
    ph.elements << Element::line(17, 0, w);

    // One group per section; its header names it and carries its column titles.
    const double xSit = 80, xIg = 115, xAnt = 140, xNova = 165;
    // Rows are grouped by SECAO. The header is reprinted on each page and kept with the next band,
    // so a section title never ends a page alone.
    Group secao;
    secao.fields = {QStringLiteral("SECAO")};
    secao.reprintHeader = true;
    secao.header.height = 11;
    secao.header.keepWithNext = true;
    secao.header.elements << Element::text(QRectF(0, 1, w, 5), field(QStringLiteral("SECAO")), font(10, true));
    const Font cap = font(7, true);
    // Each row function gives all rows of one SECAO the same TIPO, so the header's TIPO selects
    // the matching caption set for the whole section.
    auto resumo = [](const Context &c) { return c.text(QStringLiteral("TIPO")) == QLatin1String("R"); };
    auto registro = [](const Context &c) { return c.text(QStringLiteral("TIPO")) == QLatin1String("D"); };
    // Captures secao and cap by reference, so it must only be called while both are alive, which
    // is within this function.
    auto captionIf = [&](QRectF r, const QString &text, Align a, const std::function<bool(const Context &)> &when) {
        Element e = Element::label(r, text, cap, a);
        e.visible = when;
        secao.header.elements << e;
    };
    captionIf(QRectF(0, 6.5, xSit, 4), QStringLiteral("Arquivo"), Align::Left, resumo);
    captionIf(QRectF(xSit, 6.5, xIg - xSit, 4), QStringLiteral("Situação"), Align::Left, resumo);
    captionIf(QRectF(xIg, 6.5, xAnt - xIg - 2, 4), QStringLiteral("Iguais"), Align::Right, resumo);
    captionIf(QRectF(xAnt, 6.5, xNova - xAnt - 2, 4), QStringLiteral("Só na anterior"), Align::Right, resumo);
    captionIf(QRectF(xNova, 6.5, w - xNova, 4), QStringLiteral("Só na nova"), Align::Right, resumo);
    // The record layout uses its own columns: file 0 to 60, side 60 to 68, record 68 to w. These
    // do not line up with the summary columns.
    captionIf(QRectF(0, 6.5, 60, 4), QStringLiteral("Arquivo"), Align::Left, registro);
    captionIf(QRectF(60, 6.5, 8, 4), QStringLiteral("Lado"), Align::Left, registro);
    captionIf(QRectF(68, 6.5, w - 68, 4), QStringLiteral("Registro (- só na anterior, + só na nova)"), Align::Left,
              registro);
    secao.header.elements << Element::line(10.5, 0, w);
    def.groups << secao;

    Band &d = def.detail;
    d.height = 4.2;
    const Font f = font(7);
    // Takes the element by value and returns the copy with its visibility set, so each call site
    // stays a single expression.
    auto when = [](Element e, const std::function<bool(const Context &)> &v) {
        e.visible = v;
        return e;
    };
    d.elements << when(Element::text(QRectF(0, 0.2, xSit, 4), field(QStringLiteral("ARQUIVO")), f), resumo);
    d.elements << when(Element::text(QRectF(xSit, 0.2, xIg - xSit, 4), field(QStringLiteral("SITUACAO")), font(7, true)),
                       resumo);
    d.elements << when(Element::text(QRectF(xIg, 0.2, xAnt - xIg - 2, 4), field(QStringLiteral("IGUAIS")), f, Align::Right),
                       resumo);
    d.elements << when(
        Element::text(QRectF(xAnt, 0.2, xNova - xAnt - 2, 4), field(QStringLiteral("SO_ANTERIOR")), f, Align::Right),
        resumo);
    d.elements << when(Element::text(QRectF(xNova, 0.2, w - xNova, 4), field(QStringLiteral("SO_NOVA")), f, Align::Right),
                       resumo);
    d.elements << when(Element::text(QRectF(0, 0.2, 60, 4), field(QStringLiteral("ARQUIVO")), f), registro);
    d.elements << when(Element::text(QRectF(60, 0.2, 8, 4), field(QStringLiteral("LADO")), font(7, true)), registro);
    // A memo at 6.5 points lets a long record wrap instead of being cut.
    d.elements << when(Element::memo(QRectF(68, 0.2, w - 68, 4), field(QStringLiteral("REGISTRO")), font(6.5)),
                       registro);
    footer(def);
    return def;
}

} // namespace sigap
