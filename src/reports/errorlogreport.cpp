/*
 * Builds the error-log report: errorLogRows() turns log records into rows keyed by the field names
 * that errorLogReport() reads, and errorLogReport() lays out the bands that print those rows. The
 * definition holds three groups keyed on the file, then the record line, then the description and
 * remedy pair, listed outermost first. A noData band holds the text printed when no problem was
 * logged. Positions are millimetre rectangles at most 190 wide.
 */
#include "reports/errorlogreport.h"

namespace sigap {

using namespace report;

// Each record becomes a map keyed by the names the definition reads through field(), c.value() and
// c.text(), so a key renamed here must be renamed there too. The records keep their order, and
// nothing in this file sorts them.
QList<QVariantMap> errorLogRows(const QList<LogRecord> &records)
{
    QList<QVariantMap> rows;
    rows.reserve(records.size());
    for (const LogRecord &r : records) {
        QVariantMap row;
        row.insert(QStringLiteral("ARQUIVO"), r.ARQUIVO);
        row.insert(QStringLiteral("LINHA"), r.LINHA);
        row.insert(QStringLiteral("DESCRICAO"), r.DESCRICAO);
        row.insert(QStringLiteral("RESOLVER"), r.RESOLVER);
        row.insert(QStringLiteral("DATA"), r.DATA);
        row.insert(QStringLiteral("HORA"), r.HORA);
        rows << row;
    }
    return rows;
}

namespace {

// Opaque ARGB colours, with 0xff as the alpha byte: the rule colour of the page header and footer,
// the fill behind each file heading and the rule under each line heading.
const quint32 kTeal = 0xff00676b;
const quint32 kGroupFill = 0xffdcefef;
const quint32 kRule = 0xff9aa7a7;

} // namespace

Definition errorLogReport(const ReportHeaderData &header)
{
    Definition def;
    def.title = QStringLiteral("Último Log de Erros");

    // Page header: the installation, the page, the title and when the log was made.
    Band &ph = def.pageHeader;
    // The band is 34 tall, and its last element, the rule at 32.5, sits just above the band's end.
    ph.height = 34;
    double x0 = 0;
    // With a logo the client texts start at 31, right of the 28-wide picture. Without one they
    // start at 0 and take the full 150.
    if (!header.logo.isEmpty()) {
        ph.elements << Element::picture(QRectF(0, 0, 28, 20), header.logo);
        x0 = 31;
    }
    ph.elements << Element::label(QRectF(x0, 0, 150 - x0, 6), header.clnt1, font(12, true));
    ph.elements << Element::label(QRectF(x0, 6.5, 150 - x0, 4.5), header.endere, font(9));
    ph.elements << Element::label(QRectF(x0, 11.5, 11, 4.5), QStringLiteral("CNPJ:"), font(9, true));
    ph.elements << Element::label(QRectF(x0 + 11, 11.5, 80, 4.5), header.cgc, font(9));
    // The label ends at 174 and is right-aligned, so the page number from Context::page follows it
    // at 175.
    ph.elements << Element::label(QRectF(150, 0, 24, 5), QStringLiteral("Página:"), font(9, true), Align::Right);
    ph.elements << Element::text(QRectF(175, 0, 15, 5),
                                 [](const Context &c) { return QString::number(c.page); }, font(9));
    ph.elements << Element::label(QRectF(0, 20, 190, 6),
                                  QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"),
                                  font(11, true), Align::Center);
    ph.elements << Element::label(QRectF(0, 27, 42, 4.5), QStringLiteral("DATA/HORA DA GERAÇÃO:"),
                                  font(8, true));
    ph.elements << Element::text(QRectF(42, 27, 60, 4.5),
                                 [](const Context &c) {
                                     const QDate d = c.value(QStringLiteral("DATA")).toDate();
                                     const QTime t = c.value(QStringLiteral("HORA")).toTime();
                                     QString s = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
                                     if (t.isValid())
                                         s += QLatin1Char(' ') + t.toString(QStringLiteral("hh:mm:ss"));
                                     return s.trimmed();
                                 },
                                 font(8));
    ph.elements << Element::line(32.5, 0, 190, kTeal);

    // Per file.
    Group file;
    // ARQUIVO is the outermost key; def.groups below receives file, line and problem in that
    // order.
    file.fields = {QStringLiteral("ARQUIVO")};
    file.header.height = 8;
    // keepWithNext and reprintHeader are set on the file and line headings only. The problem group
    // sets neither.
    file.header.keepWithNext = true;
    file.reprintHeader = true;
    file.header.elements << Element::box(QRectF(0, 1.5, 190, 5.5), kGroupFill);
    file.header.elements << Element::text(QRectF(1.5, 1.75, 186, 5),
                                          [](const Context &c) {
                                              return QStringLiteral("Arquivo: ") + c.text(QStringLiteral("ARQUIVO"));
                                          },
                                          font(10, true));
    // Per record line: its number and the column titles.
    Group line;
    line.fields = {QStringLiteral("LINHA")};
    line.header.height = 6;
    line.header.keepWithNext = true;
    line.reprintHeader = true;
    line.header.elements << Element::label(QRectF(0, 1, 11, 4.5), QStringLiteral("Linha:"), font(8, true));
    line.header.elements << Element::text(QRectF(11, 1, 13, 4.5), field(QStringLiteral("LINHA")), font(8));
    line.header.elements << Element::label(QRectF(25, 1, 72, 4.5), QStringLiteral("Problema"), font(8, true));
    line.header.elements << Element::label(QRectF(100, 1, 90, 4.5), QStringLiteral("Como Resolver:"), font(8, true));
    // The rule under the column titles runs from the Problema column to the right edge.
    line.header.elements << Element::line(5.6, 25, 190, kRule);
    // Per problem: the description and its remedy side by side, as many lines as they take.
    // The remedy is part of the key so that two remedies for one problem both print.
    Group problem;
    problem.fields = {QStringLiteral("DESCRICAO"), QStringLiteral("RESOLVER")};
    problem.header.height = 5;
    // The memos sit in the same columns as the line heading's Problema and Como Resolver titles,
    // 72 and 90 wide, in a band 5 tall.
    problem.header.elements << Element::memo(QRectF(25, 0.5, 72, 4), field(QStringLiteral("DESCRICAO")), font(8));
    problem.header.elements << Element::memo(QRectF(100, 0.5, 90, 4), field(QStringLiteral("RESOLVER")), font(8));
    def.groups << file << line << problem;

    def.noData.height = 10;
    def.noData.elements << Element::label(QRectF(0, 3, 190, 5),
                                          QStringLiteral("Nenhum problema foi registrado na última geração de arquivos."),
                                          font(9, false, true));

    // The footer has a rule, a fixed label, and the print date and time taken from
    // Context::printed, not from the log.
    Band &pf = def.pageFooter;
    pf.height = 8;
    pf.elements << Element::line(1, 0, 190, kTeal);
    pf.elements << Element::label(QRectF(0, 2.5, 80, 4.5), QStringLiteral("Quarvell SC Ltda - Software "), font(8, true));
    pf.elements << Element::label(QRectF(118, 2.5, 10, 4.5), QStringLiteral("Data:"), font(8, true), Align::Right);
    pf.elements << Element::text(QRectF(129, 2.5, 22, 4.5),
                                 [](const Context &c) { return c.printed.date().toString(QStringLiteral("dd/MM/yyyy")); },
                                 font(8));
    pf.elements << Element::label(QRectF(155, 2.5, 10, 4.5), QStringLiteral("Hora:"), font(8, true), Align::Right);
    pf.elements << Element::text(QRectF(166, 2.5, 24, 4.5),
                                 [](const Context &c) { return c.printed.time().toString(QStringLiteral("hh:mm:ss")); },
                                 font(8));
    return def;
}

} // namespace sigap
