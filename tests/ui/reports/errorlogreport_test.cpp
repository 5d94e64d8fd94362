/*
 * Lays out the error-log report and checks the pages it produces. Log records built by the helpers
 * are turned into rows by errorLogRows and laid out with the header definition from errorLogReport
 * by report::layoutForPrinting. The result is a Document of pages holding positioned text and
 * image items, checked page by page. The same document is also saved with report::savePdf and read
 * back through pdfText. The tests cover paging of a long log, the grouping of file, line and
 * problem headers, an empty log, the logo and a PDF write that fails.
 */
#include "uitestsupport.h"

#include "reports/errorlogreport.h"
#include "reports/print/reportrender.h"

#include <QBuffer>
#include <algorithm>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sigap;
using sigap::test::pdfPages;
using sigap::test::pdfText;

namespace {

// Every record gets the same date and time, 15/03/2024 14:30:05; the header check near the end of
// the first test relies on it.
LogRecord record(const QString &file, int line, const QString &descricao, const QString &resolver)
{
    LogRecord r;
    r.ARQUIVO = file;
    r.LINHA = line;
    r.DESCRICAO = descricao;
    r.RESOLVER = resolver;
    r.DATA = QDate(2024, 3, 15);
    r.HORA = QTime(14, 30, 5);
    return r;
}

// Numbered words padded to four digits, for example words("problema", 2) gives "problema0001
// problema0002". Each word is unique, so joining the laid-out lines back shows whether any word
// was lost or reordered.
QString words(const QString &stem, int count)
{
    QStringList w;
    for (int i = 1; i <= count; ++i)
        w << stem + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    return w.join(QLatin1Char(' '));
}

// The header fields that each page must repeat; no logo is set here.
ReportHeaderData header()
{
    ReportHeaderData h;
    h.clnt1 = QStringLiteral("PREFEITURA MUNICIPAL DE ALTO ALEGRE");
    h.endere = QStringLiteral("AV. RONDÔNIA, 1000");
    h.cgc = QStringLiteral("04.123.456/0001-99");
    return h;
}

// Lines of one multi-line element, across pages, in order: the items whose rectangle starts
// at column x.
QStringList columnTexts(const report::Document &doc, double x)
{
    // An item belongs to the column when its left edge is within 0.01 of x. Pages are walked in
    // order, so the lines come out in reading order.
    QStringList out;
    for (const report::Page &page : doc.pages)
        for (const report::Item &item : page.items)
            if (item.kind == report::Element::Kind::Text && qAbs(item.rect.left() - x) < 0.01)
                out << item.text;
    return out;
}

} // namespace

// A log long enough for several pages, with one problem text longer than a whole page:
// nothing is lost, nothing leaves the body of the page, nothing overlaps, and every page has
// its header and footer.
TEST(ErrorLogReport, LongLogSpreadsOverPagesWithoutLosingOrOverlappingText)
{
    // 60 + 1 + 40 records: 101 in all, with the long one between the two groups.
    QList<LogRecord> log;
    for (int i = 1; i <= 60; ++i)
        log << record(QStringLiteral("ORGAO.XML"), i, QStringLiteral("NOME DO ÓRGÃO EM BRANCO %1").arg(i),
                      QStringLiteral("MÓDULO CONTAS - CADASTROS AUXILIARES"));
    // 900 words, more than one page holds, so this problem text must continue over several pages.
    const QString longText = words(QStringLiteral("problema"), 900);
    const QString remedy = words(QStringLiteral("remedio"), 60);
    log << record(QStringLiteral("EMPENHO.XML"), 7, longText, remedy);
    for (int i = 1; i <= 40; ++i)
        log << record(QStringLiteral("CREDOR.XML"), i, QStringLiteral("CPF/CNPJ INVÁLIDO"),
                      QStringLiteral("MÓDULO CONTAS - FORNECEDORES"));

    // A fixed print time, so the footer's date and time can be compared as text.
    const QDateTime printed(QDate(2024, 3, 20), QTime(9, 15, 0));
    const report::Document doc = report::layoutForPrinting(errorLogReport(header()), errorLogRows(log), printed);
    ASSERT_GE(doc.pages.size(), 4);

    // No item may end lower than 10 units above the page's foot.
    const double pageBottom = doc.pageSize.height() - 10;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const report::Page &page = doc.pages[p];
        const QStringList texts = page.texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"))) << "page " << p + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("Página:")));
        EXPECT_TRUE(texts.contains(QString::number(p + 1))) << "page number on page " << p + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("PREFEITURA MUNICIPAL DE ALTO ALEGRE")));
        EXPECT_TRUE(texts.contains(QStringLiteral("04.123.456/0001-99")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Quarvell SC Ltda - Software ")));
        EXPECT_TRUE(texts.contains(QStringLiteral("20/03/2024")));
        EXPECT_TRUE(texts.contains(QStringLiteral("09:15:00")));
        QList<QRectF> column1, column2;
        for (const report::Item &item : page.items) {
            EXPECT_LE(item.rect.bottom(), pageBottom + 0.01) << item.text.toStdString();
            if (item.kind != report::Element::Kind::Text || item.text.isEmpty())
                continue;
            (item.rect.left() < 100 ? column1 : column2) << item.rect;
        }
        for (const QList<QRectF> *col : {&column1, &column2})
            for (int a = 0; a < col->size(); ++a)
                for (int b = a + 1; b < col->size(); ++b) {
                    const QRectF &r1 = (*col)[a], &r2 = (*col)[b];
                    // Only a common area taller and wider than 0.05 counts, so rectangles that
                    // merely touch do not.
                    const bool overlap = r1.intersects(r2) && r1.intersected(r2).height() > 0.05
                                      && r1.intersected(r2).width() > 0.05;
                    EXPECT_FALSE(overlap) << "page " << p + 1;
                }
    }

    // The long problem is broken into lines (25 mm from the left margin) and continues on
    // the following pages: joined again it is the whole text.
    QStringList descricaoLines;
    for (const QString &line : columnTexts(doc, 10 + 25))
        if (line.startsWith(QStringLiteral("problema")))
            descricaoLines << line;
    // The 900 words need more than 60 lines.
    EXPECT_GT(descricaoLines.size(), 60);
    EXPECT_EQ(descricaoLines.join(QLatin1Char(' ')), longText);
    QStringList resolverLines;
    for (const QString &line : columnTexts(doc, 10 + 100))
        if (line.startsWith(QStringLiteral("remedio")))
            resolverLines << line;
    EXPECT_GT(resolverLines.size(), 1);
    EXPECT_EQ(resolverLines.join(QLatin1Char(' ')), remedy);

    // Every page the long problem continues on repeats its file and line headers.
    int continued = 0;
    for (const report::Page &page : doc.pages) {
        const QStringList texts = page.texts();
        if (std::none_of(texts.begin(), texts.end(), [](const QString &t) { return t.startsWith(QStringLiteral("problema")); }))
            continue;
        ++continued;
        // The file header of the long problem appears exactly once on each page it continues on.
        EXPECT_EQ(texts.count(QStringLiteral("Arquivo: EMPENHO.XML")), 1);
        const auto firstLine = std::find_if(texts.begin(), texts.end(),
                                            [](const QString &t) { return t.startsWith(QStringLiteral("problema")); });
        // The texts listed on the page before its first problem line must include the repeated
        // headers.
        const QStringList before = texts.mid(0, int(firstLine - texts.begin()));
        EXPECT_TRUE(before.contains(QStringLiteral("Arquivo: EMPENHO.XML")));
        EXPECT_TRUE(before.contains(QStringLiteral("Como Resolver:")));
    }
    EXPECT_GE(continued, 2);

    // The log's own date and time in the header.
    EXPECT_TRUE(doc.pages.first().texts().contains(QStringLiteral("15/03/2024 14:30:05")));

    // The same in a PDF file, read back as text.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("log.pdf"));
    QString error;
    ASSERT_TRUE(report::savePdf(doc, pdf, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(pdf), doc.pages.size());
    const QString text = pdfText(pdf);
    // An empty text means the PDF could not be read back at all.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext found no text";
    // The title appears once per page, so its count equals the page count.
    EXPECT_EQ(text.count(QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS")), doc.pages.size());
    EXPECT_TRUE(text.contains(QStringLiteral("Arquivo: ORGAO.XML")));
    EXPECT_TRUE(text.contains(QStringLiteral("Arquivo: EMPENHO.XML")));
    EXPECT_TRUE(text.contains(QStringLiteral("Arquivo: CREDOR.XML")));
    EXPECT_TRUE(text.contains(QStringLiteral("Como Resolver:")));
    EXPECT_TRUE(text.contains(QStringLiteral("NOME DO ÓRGÃO EM BRANCO 60")));
    EXPECT_TRUE(text.contains(QStringLiteral("DATA/HORA DA GERAÇÃO:")));
    for (int i = 1; i <= 900; ++i) {
        const QString w = QStringLiteral("problema%1").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(text.contains(w)) << w.toStdString();
    }
    // The total page count must appear after "Página:", separated from it only by whitespace.
    const QString laidOut = pdfText(pdf, true);
    EXPECT_TRUE(laidOut.contains(QRegularExpression(QStringLiteral("Página:\\s+%1").arg(doc.pages.size()))));
}

// Groups: one header per file, per line and per problem, in log order.
TEST(ErrorLogReport, GroupsPrintEachHeaderOnceAndKeepEveryRemedy)
{
    const QList<LogRecord> log = {
        record(QStringLiteral("ORGAO.XML"), 1, QStringLiteral("NOME EM BRANCO"), QStringLiteral("CADASTRO A")),
        record(QStringLiteral("ORGAO.XML"), 1, QStringLiteral("CÓDIGO INVÁLIDO"), QStringLiteral("CADASTRO B")),
        record(QStringLiteral("ORGAO.XML"), 2, QStringLiteral("NOME EM BRANCO"), QStringLiteral("CADASTRO A")),
        record(QStringLiteral("ORGAO.XML"), 2, QStringLiteral("NOME EM BRANCO"), QStringLiteral("CADASTRO C")),
        record(QStringLiteral("FUNCAO.XML"), 2, QStringLiteral("NOME EM BRANCO"), QStringLiteral("CADASTRO A")),
    };
    const report::Document doc = report::layoutForPrinting(errorLogReport(header()), errorLogRows(log));
    ASSERT_EQ(doc.pages.size(), 1);
    const QStringList texts = doc.pages.first().texts();
    EXPECT_EQ(texts.count(QStringLiteral("Arquivo: ORGAO.XML")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Arquivo: FUNCAO.XML")), 1);
    // Three line headers: one each for ORGAO 1, ORGAO 2 and FUNCAO 2.
    EXPECT_EQ(texts.count(QStringLiteral("Linha:")), 3); // ORGAO 1, ORGAO 2, FUNCAO 2
    EXPECT_EQ(texts.count(QStringLiteral("Problema")), 3);
    EXPECT_EQ(texts.count(QStringLiteral("NOME EM BRANCO")), 4);
    EXPECT_EQ(texts.count(QStringLiteral("CADASTRO C")), 1);
    const int orgao = int(texts.indexOf(QStringLiteral("Arquivo: ORGAO.XML")));
    const int funcao = int(texts.indexOf(QStringLiteral("Arquivo: FUNCAO.XML")));
    // CÓDIGO INVÁLIDO comes after the ORGAO header and before the FUNCAO one, keeping the log's
    // order.
    EXPECT_LT(orgao, texts.indexOf(QStringLiteral("CÓDIGO INVÁLIDO")));
    EXPECT_LT(texts.indexOf(QStringLiteral("CÓDIGO INVÁLIDO")), funcao);
}

// A log without records prints one page saying so; a logo, when there is one, is drawn.
TEST(ErrorLogReport, EmptyLogAndLogo)
{
    // The logo is encoded as PNG into the header's logo bytes through a QBuffer.
    ReportHeaderData h = header();
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QBuffer buffer(&h.logo);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");

    // An empty list of rows still gives one page, carrying the message that nothing was
    // registered.
    const report::Document doc = report::layoutForPrinting(errorLogReport(h), {});
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(doc.pages.first().texts().contains(
        QStringLiteral("Nenhum problema foi registrado na última geração de arquivos.")));
    int images = 0;
    for (const report::Item &item : doc.pages.first().items)
        images += item.kind == report::Element::Kind::Image ? 1 : 0;
    // The logo gives exactly one image item.
    EXPECT_EQ(images, 1);

    // With header() there is no logo, so no item may be an image.
    const report::Document noLogo = report::layoutForPrinting(errorLogReport(header()), {});
    for (const report::Item &item : noLogo.pages.first().items)
        EXPECT_NE(item.kind, report::Element::Kind::Image);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vazio.pdf"));
    ASSERT_TRUE(report::savePdf(doc, pdf));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Nenhum problema foi registrado")));
    // A folder that does not exist: the failure is reported, not hidden.
    QString error;
    // The folder does not exist, so savePdf returns false and fills the error text.
    EXPECT_FALSE(report::savePdf(doc, dir.filePath(QStringLiteral("nao/existe/x.pdf")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
}
