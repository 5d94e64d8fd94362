// PDF files written by the report renderer, read back with poppler's tools: texts in their
// places and extractable, fonts embedded as subsets, document information, and the page
// drawn as the painter draws it.
#include "uitestsupport.h"

#include "reports/print/reportrender.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace sigap;
using namespace sigap::report;

namespace {

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

Item text(const QRectF &rect, const QString &value, Align align = Align::Left, bool bold = false,
          quint32 color = 0xff000000)
{
    Item item;
    item.kind = Element::Kind::Text;
    item.rect = rect;
    item.text = value;
    item.font.pointSize = 9;
    item.font.bold = bold;
    item.align = align;
    item.color = color;
    return item;
}

Item shape(Element::Kind kind, const QRectF &rect, quint32 color)
{
    Item item;
    item.kind = kind;
    item.rect = rect;
    item.color = color;
    return item;
}

// A small PNG: red on the left half, fully transparent on the right half.
QByteArray halfTransparentPng()
{
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgba(200, 0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QString kAccentsLower = QStringLiteral("água à lâmpada pão café você índio avó ônibus ações útil");
const QString kAccentsUpper = QStringLiteral("ÁGUA À LÂMPADA PÃO CAFÉ VOCÊ ÍNDIO AVÓ ÔNIBUS AÇÕES ÚTIL");
const QString kSigns = QStringLiteral("Nº 5 1ª via § 2º");
// Mathematical script capital A: the report font lacks it, so the text is shaped and drawn
// with another font.
const QString kShaped = QStringLiteral("Fórmula \U0001D49C fim");

// Two A4 pages with regular and bold texts, amounts aligned right and a centred title over
// a grey box, a half-transparent box, a rule and a picture with transparent pixels.
Document sampleDocument()
{
    Document doc;
    doc.title = QStringLiteral("Relação de Créditos");
    doc.pageSize = QSizeF(210, 297);
    Page first;
    first.items << shape(Element::Kind::Box, QRectF(20, 18, 170, 10), 0xffd0d0d0);
    first.items << shape(Element::Kind::Line, QRectF(20, 32, 170, 0), 0xff000000);
    first.items << shape(Element::Kind::Box, QRectF(175, 40, 15, 10), 0x80000000); // half transparent
    Item picture = shape(Element::Kind::Image, QRectF(20, 40, 20, 20), 0xff000000);
    picture.image = halfTransparentPng();
    first.items << picture;
    first.items << text(QRectF(20, 20, 170, 5), QStringLiteral("RELAÇÃO DE CRÉDITOS"), Align::Center, true);
    first.items << text(QRectF(50, 40, 120, 5), kAccentsLower);
    first.items << text(QRectF(50, 46, 120, 5), kAccentsUpper, Align::Left, true);
    first.items << text(QRectF(50, 52, 120, 5), kSigns);
    first.items << text(QRectF(50, 70, 60, 5), QStringLiteral("Saldo anterior"));
    first.items << text(QRectF(110, 70, 60, 5), QStringLiteral("1.234,56"), Align::Right);
    first.items << text(QRectF(50, 76, 60, 5), QStringLiteral("Movimento do mês"));
    first.items << text(QRectF(110, 76, 60, 5), QStringLiteral("98.765.432,10"), Align::Right);
    first.items << text(QRectF(50, 82, 60, 5), QStringLiteral("Total"), Align::Left, true);
    first.items << text(QRectF(110, 82, 60, 5), QStringLiteral("98.766.666,66"), Align::Right, true);
    first.items << text(QRectF(50, 90, 120, 5), kShaped, Align::Left, false, 0xff00676b);
    doc.pages << first;
    Page second;
    second.items << text(QRectF(20, 20, 170, 5), QStringLiteral("Segunda página"), Align::Center);
    second.items << text(QRectF(20, 30, 170, 5), QStringLiteral("Última linha: 42,00"), Align::Right, true);
    doc.pages << second;
    return doc;
}

// Word boxes of one page from pdftotext -bbox (points, from the top-left corner).
struct Word
{
    QString text;
    QRectF box;
};

QList<Word> words(const QString &pdf, int page)
{
    const ToolRun r = run(QStringLiteral("pdftotext"),
                          {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                           QString::number(page), pdf, QStringLiteral("-")});
    QList<Word> out;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
        const double x2 = m.captured(3).toDouble(), y2 = m.captured(4).toDouble();
        QString t = m.captured(5);
        t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out << Word{t, QRectF(QPointF(x1, y1), QPointF(x2, y2))};
    }
    return out;
}

double pt(double mm) { return mm * 72 / 25.4; }

QImage readPgm(const QString &file)
{
    QImage image(file);
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

TEST(ReportPdf, TextsFontsAndInformationReadBack)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("relacao.pdf"));
    const Document doc = sampleDocument();
    QString error;
    ASSERT_TRUE(savePdf(doc, pdf, PdfInfo{doc.title, QStringLiteral("Quarvell")}, &error)) << error.toStdString();

    const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Relação de Créditos\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author: +Quarvell\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +sigap-ro\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +2\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +595.2\\d* x 841.8\\d* pts \\(A4\\)"))))
        << info.toStdString();

    // Every font embedded as a subset with a map back to the characters: the report's regular
    // and bold fonts, and the one the shaped text fell back to.
    const QStringList fonts = test::toolOutput(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(fonts.size(), 3) << fonts.join(QLatin1Char('\n')).toStdString();
    QStringList names;
    for (const QString &line : fonts) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(f.size(), 8);
        EXPECT_TRUE(f[0].contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")))) << line.toStdString();
        EXPECT_EQ(f.mid(1, 2).join(QLatin1Char(' ')), QStringLiteral("CID TrueType"));
        EXPECT_EQ(f.mid(4, 3).join(QLatin1Char(' ')), QStringLiteral("yes yes yes")) << line.toStdString();
        names << f[0].mid(7);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans"))) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans-Bold"))) << names.join(QLatin1Char(' ')).toStdString();

    // The texts come back in their lines, accents and signs included.
    const QString layout = test::pdfText(pdf, true);
    const QStringList pages = layout.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    for (const QString &expected : {QStringLiteral("RELAÇÃO DE CRÉDITOS"), kAccentsLower, kAccentsUpper, kSigns, kShaped})
        EXPECT_TRUE(pages[0].contains(expected)) << expected.toStdString() << "\n" << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Saldo anterior +1.234,56\n"))));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Movimento do mês +98.765.432,10\n"))));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Segunda página")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Última linha: 42,00")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Saldo")));

    // In their places: left texts start at their rectangle, amounts end at its right edge,
    // titles are centred, and every text's top is where its rectangle's top is.
    const QList<Word> page1 = words(pdf, 1);
    auto find = [&](const QList<Word> &list, const QString &t) {
        for (const Word &w : list)
            if (w.text == t)
                return w.box;
        ADD_FAILURE() << "no word " << t.toStdString();
        return QRectF();
    };
    struct Placed
    {
        QString word;
        double left, right, centre, top; // mm; NaN: not checked
    };
    const double no = std::numeric_limits<double>::quiet_NaN();
    const QList<Placed> placed = {
        {QStringLiteral("Saldo"), 50, no, no, 70},
        {QStringLiteral("1.234,56"), no, 170, no, 70},
        {QStringLiteral("98.765.432,10"), no, 170, no, 76},
        {QStringLiteral("98.766.666,66"), no, 170, no, 82},
        {QStringLiteral("água"), 50, no, no, 40},
        {QStringLiteral("ÁGUA"), 50, no, no, 46},
        {QStringLiteral("Fórmula"), 50, no, no, 90},
    };
    for (const Placed &p : placed) {
        const QRectF box = find(page1, p.word);
        if (!std::isnan(p.left)) {
            EXPECT_NEAR(box.left(), pt(p.left), 0.3) << p.word.toStdString();
        }
        if (!std::isnan(p.right)) {
            EXPECT_NEAR(box.right(), pt(p.right), 0.3) << p.word.toStdString();
        }
        EXPECT_NEAR(box.top(), pt(p.top), 0.3) << p.word.toStdString();
    }
    const QRectF relacao = find(page1, QStringLiteral("RELAÇÃO"));
    const QRectF creditos = find(page1, QStringLiteral("CRÉDITOS"));
    EXPECT_NEAR((relacao.left() + creditos.right()) / 2, pt(105), 0.3);
    const QList<Word> page2 = words(pdf, 2);
    EXPECT_NEAR(find(page2, QStringLiteral("42,00")).right(), pt(190), 0.3);

    // Poppler draws it without a complaint.
    const ToolRun render = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), pdf,
                                                            dir.filePath(QStringLiteral("p"))});
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_TRUE(render.err.isEmpty()) << render.err.toStdString();
}

// The file's page, rendered by poppler, against the same page painted by paintPage at the
// same resolution: each text's area is the same ink in the same place, and the boxes, the
// rule and the picture too.
TEST(ReportPdf, PageLooksAsThePainterDrawsIt)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("relacao.pdf"));
    const Document doc = sampleDocument();
    ASSERT_TRUE(savePdf(doc, pdf));
    const ToolRun render = run(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-f"),
                                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                dir.filePath(QStringLiteral("p"))});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    const QStringList rendered = QDir(dir.path()).entryList({QStringLiteral("p*.pgm")});
    ASSERT_EQ(rendered.size(), 1);
    const QImage fromPdf = readPgm(dir.filePath(rendered.first()));
    ASSERT_FALSE(fromPdf.isNull());

    QImage painted(fromPdf.size(), QImage::Format_ARGB32);
    painted.setDotsPerMeterX(int(100 / 0.0254 + 0.5));
    painted.setDotsPerMeterY(int(100 / 0.0254 + 0.5));
    painted.fill(Qt::white);
    {
        QPainter painter(&painted);
        paintPage(painter, doc.pages.first());
    }
    // Grey as poppler computes it (Qt's own conversion corrects for gamma).
    QImage reference(painted.size(), QImage::Format_Grayscale8);
    for (int yy = 0; yy < painted.height(); ++yy) {
        const QRgb *from = reinterpret_cast<const QRgb *>(painted.constScanLine(yy));
        uchar *to = reference.scanLine(yy);
        for (int xx = 0; xx < painted.width(); ++xx)
            to[xx] = uchar((qRed(from[xx]) * 299 + qGreen(from[xx]) * 587 + qBlue(from[xx]) * 114 + 500) / 1000);
    }

    // Ink (darkness summed over an area in mm) and its centre, in pixels. Compared this way,
    // rasterizers that round a glyph to a different pixel still agree, while a text that is
    // missing, misplaced or drawn with other glyphs does not.
    struct Ink
    {
        double amount = 0;
        QPointF centre;
    };
    auto ink = [](const QImage &image, const QRectF &mm) {
        const QRect px = QRectF(mm.x() * 100 / 25.4, mm.y() * 100 / 25.4, mm.width() * 100 / 25.4,
                                mm.height() * 100 / 25.4)
                             .toAlignedRect()
                             .intersected(image.rect());
        Ink r;
        double sx = 0, sy = 0;
        for (int yy = px.top(); yy <= px.bottom(); ++yy) {
            const uchar *line = image.constScanLine(yy);
            for (int xx = px.left(); xx <= px.right(); ++xx) {
                const double v = 255 - line[xx];
                r.amount += v;
                sx += v * xx;
                sy += v * yy;
            }
        }
        if (r.amount > 0)
            r.centre = QPointF(sx / r.amount, sy / r.amount);
        return r;
    };
    // Every item's area, and the whole page. At 100 dpi the two rasterizers may round a
    // line of text or a picture's edge to the next pixel: centres agree within 1.5 pixels
    // (0.4 mm). The text Qt shaped is laid out at the printer's resolution for the file but
    // at the screen's by the painter, which moves its last glyphs by up to 2 pixels more.
    QList<QRectF> areas;
    QList<double> tolerance;
    for (const Item &item : doc.pages.first().items) {
        areas << (item.kind == Element::Kind::Text ? item.rect.adjusted(-2, 0, 2, 0) : item.rect.adjusted(-2, -1, 2, 1));
        tolerance << (item.text == kShaped ? 3.5 : 1.5);
    }
    areas << QRectF(QPointF(0, 0), doc.pageSize);
    tolerance << 1.5;
    QPointF shift; // summed over the texts in the report's fonts
    int shifted = 0;
    for (int i = 0; i < areas.size(); ++i) {
        const QString what = i < doc.pages.first().items.size() ? doc.pages.first().items[i].text : QStringLiteral("page");
        const Ink expected = ink(reference, areas[i]);
        const Ink actual = ink(fromPdf, areas[i]);
        ASSERT_GT(expected.amount, 0) << what.toStdString();
        EXPECT_NEAR(actual.amount / expected.amount, 1.0, 0.1) << what.toStdString();
        EXPECT_NEAR(actual.centre.x(), expected.centre.x(), tolerance[i]) << what.toStdString();
        EXPECT_NEAR(actual.centre.y(), expected.centre.y(), 1.5) << what.toStdString();
        if (i < doc.pages.first().items.size() && doc.pages.first().items[i].kind == Element::Kind::Text
            && what != kShaped) {
            shift += actual.centre - expected.centre;
            ++shifted;
        }
    }
    // Rounding goes either way from one text to the next; a shift of every text does not.
    EXPECT_LT(std::abs(shift.x() / shifted), 0.6);
    EXPECT_LT(std::abs(shift.y() / shifted), 0.6);
    // The picture's transparent half stays white, its red half is drawn.
    EXPECT_EQ(qGray(fromPdf.pixel(QPoint(int(35 * 100 / 25.4), int(45 * 100 / 25.4)))), 255);
    EXPECT_LT(qGray(fromPdf.pixel(QPoint(int(25 * 100 / 25.4), int(45 * 100 / 25.4)))), 128);
}

// A report without pages (nothing printed at all) still gives a file that opens: one blank page.
TEST(ReportPdf, DocumentWithoutPagesIsOneBlankPage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vazio.pdf"));
    Document doc;
    doc.title = QStringLiteral("Vazio");
    doc.pageSize = QSizeF(297, 210);
    QString error;
    ASSERT_TRUE(savePdf(doc, pdf, &error)) << error.toStdString();
    const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +841.8\\d* x 595.2\\d* pts")))) << info.toStdString();
    const ToolRun render = run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), pdf,
                                                            dir.filePath(QStringLiteral("p"))});
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_TRUE(render.err.isEmpty()) << render.err.toStdString();
}
