/*
 * Draws every picture of the interface in code. Each Pic is painted on a 64-unit grid that the
 * painter scales to the size asked for, and pixmap caches the result per picture and size. The
 * helpers sheet, badge, check, cross, gear and person paint shapes that several pictures combine.
 * Each helper sets its own pen and brush, so a picture that draws on after one sets them again.
 * banner and waitBackground paint at whatever size they are given and are not cached; the wait
 * windows stretch waitBackground over their area.
 */
#include "sigap/ui/artwork.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace sigap::art {

namespace {

const QColor kPaper(0xfb, 0xfb, 0xf7);
const QColor kInk(0x3b, 0x44, 0x4b);
const QColor kGold(0xe0, 0xa8, 0x2e);
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kGreen(0x2e, 0x8b, 0x3e);

// Every stroke gets round caps and joins, so line ends and corners look alike at every scale.
QPen pen(const QColor &c, double w)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A sheet of paper with a folded corner inside r.
void sheet(QPainter &p, const QRectF &r, bool lines = true)
{
    // The fold is 28% of the width. For Generate's 36-wide sheet that is about 10 units, cut from
    // the top-right corner and filled as a shaded triangle.
    const double fold = r.width() * 0.28;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(pen(QColor(0x7a, 0x86, 0x8c), 2));
    p.setBrush(kPaper);
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xd9, 0xdf, 0xe2));
    p.drawPath(corner);
    if (lines) {
        p.setPen(pen(QColor(0xa9, 0xb4, 0xba), 2));
        // Ruled lines start 6 units below the fold and repeat every 6 while more than 5 units
        // remain above the bottom. In Generate's sheet (top 4, bottom 52) that gives five lines,
        // from about y 20 to y 44.
        for (double y = r.top() + fold + 6; y < r.bottom() - 5; y += 6)
            p.drawLine(QPointF(r.left() + 5, y), QPointF(r.right() - 6, y));
    }
}

void badge(QPainter &p, const QPointF &c, double radius, const QColor &color)
{
    // The gradient centre sits a third of the radius up and to the left and reaches 1.4 radii, so
    // the top-left is lighter and the rim darker.
    QRadialGradient g(c - QPointF(radius / 3, radius / 3), radius * 1.4);
    g.setColorAt(0, color.lighter(135));
    g.setColorAt(1, color.darker(110));
    p.setPen(pen(color.darker(140), 1.5));
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
}

void check(QPainter &p, const QPointF &c, double s)
{
    // The stroke is 28% of s, so the size-30 check of StatusSuccess is drawn 8.4 units wide.
    p.setPen(pen(Qt::white, s * 0.28));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(c + QPointF(-s * 0.5, 0));
    path.lineTo(c + QPointF(-s * 0.12, s * 0.38));
    path.lineTo(c + QPointF(s * 0.55, -s * 0.42));
    p.drawPath(path);
}

void cross(QPainter &p, const QPointF &c, double s)
{
    p.setPen(pen(Qt::white, s * 0.28));
    p.drawLine(c + QPointF(-s * 0.4, -s * 0.4), c + QPointF(s * 0.4, s * 0.4));
    p.drawLine(c + QPointF(s * 0.4, -s * 0.4), c + QPointF(-s * 0.4, s * 0.4));
}

void gear(QPainter &p, const QPointF &c, double r, const QColor &color)
{
    QPainterPath path;
    const int teeth = 8;
    // There are sixteen steps of 22.5 degrees. Even steps draw a chord at the full radius (a
    // tooth) and odd steps one at 78% of it (a gap). The line joining one step to the next is the
    // side of a tooth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i - 0.5) * M_PI / teeth;
        const double a1 = (i + 0.5) * M_PI / teeth;
        const double rr = (i % 2 == 0) ? r : r * 0.78;
        const QPointF p0 = c + QPointF(qCos(a0) * rr, qSin(a0) * rr);
        const QPointF p1 = c + QPointF(qCos(a1) * rr, qSin(a1) * rr);
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    // The hole is added as a second subpath, and OddEvenFill leaves it unpainted, so the gear
    // shows a hole of 32% of its radius.
    path.addEllipse(c, r * 0.32, r * 0.32);
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(color.darker(150), 1.5));
    p.setBrush(color);
    p.drawPath(path);
}

void person(QPainter &p, const QPointF &head, double s, const QColor &color)
{
    p.setPen(pen(color.darker(140), 1.5));
    p.setBrush(color);
    p.drawEllipse(head, s * 0.42, s * 0.42);
    QPainterPath body;
    // The body is a closed curve 2s wide, from shoulder to shoulder, with its base 1.9s below the
    // centre of the head.
    body.moveTo(head + QPointF(-s, s * 1.9));
    body.cubicTo(head + QPointF(-s, s * 0.55), head + QPointF(s, s * 0.55), head + QPointF(s, s * 1.9));
    body.closeSubpath();
    p.drawPath(body);
}

void draw(QPainter &p, Pic pic)
{
    switch (pic) {
    case Pic::App: {
        QLinearGradient g(0, 0, 0, 64);
        g.setColorAt(0, kTealLight);
        g.setColorAt(1, kTealDark);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // A square of 60 units, inset 2 on each side with corner radius 12, leaves a margin around
        // the gradient tile.
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        sheet(p, QRectF(14, 8, 36, 46), false);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kTeal);
        p.drawText(QRectF(14, 24, 36, 18), Qt::AlignCenter, QStringLiteral("XML"));
        p.setPen(pen(kGold, 3));
        p.drawLine(QPointF(20, 46), QPointF(44, 46));
        break;
    }
    case Pic::Generate:
        sheet(p, QRectF(8, 4, 36, 48));
        gear(p, QPointF(44, 44), 15, kGold);
        break;
    case Pic::Log:
        sheet(p, QRectF(10, 4, 38, 52));
        badge(p, QPointF(44, 44), 14, kRed);
        p.setPen(pen(Qt::white, 4));
        p.drawLine(QPointF(44, 36), QPointF(44, 45));
        p.drawPoint(QPointF(44, 51));
        break;
    case Pic::Councillors:
        person(p, QPointF(22, 20), 11, kTealLight);
        person(p, QPointF(42, 24), 12, kTeal);
        break;
    case Pic::TrialBalance: {
        p.setPen(pen(kInk, 3));
        p.drawLine(QPointF(32, 10), QPointF(32, 54));
        p.drawLine(QPointF(20, 56), QPointF(44, 56));
        p.drawLine(QPointF(10, 18), QPointF(54, 18));
        p.setPen(pen(kInk, 1.5));
        // The two pans hang 36 units apart from the beam at y 18. Strings reach 8 units to each
        // side and end at y 38, where the pan starts.
        for (double x : {14.0, 50.0}) {
            p.drawLine(QPointF(x, 18), QPointF(x - 8, 38));
            p.drawLine(QPointF(x, 18), QPointF(x + 8, 38));
            QPainterPath pan;
            pan.moveTo(x - 10, 38);
            // Starting at 180 degrees and sweeping 180 traces the lower half of a 20 by 12
            // ellipse, which forms the bowl.
            pan.arcTo(QRectF(x - 10, 32, 20, 12), 180, 180);
            pan.closeSubpath();
            p.setBrush(kGold);
            p.drawPath(pan);
        }
        p.setBrush(kGold);
        p.drawEllipse(QPointF(32, 10), 4, 4);
        break;
    }
    case Pic::Entity: {
        p.setPen(pen(kInk, 1.5));
        p.setBrush(QColor(0xe8, 0xec, 0xee));
        QPolygonF roof;
        roof << QPointF(6, 22) << QPointF(32, 6) << QPointF(58, 22);
        p.drawPolygon(roof);
        p.drawRect(QRectF(8, 50, 48, 6));
        p.setBrush(QColor(0xf7, 0xf9, 0xfa));
        // Four columns 6 wide stand 12 apart, at x 11, 23, 35 and 47, between the roof and the
        // base.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(11 + i * 12, 24, 6, 26));
        p.setBrush(kTeal);
        p.drawEllipse(QPointF(32, 16), 3, 3);
        break;
    }
    case Pic::BudgetUnit: {
        p.setPen(pen(kInk, 2));
        p.drawLine(QPointF(32, 20), QPointF(32, 30));
        p.drawLine(QPointF(14, 30), QPointF(50, 30));
        p.drawLine(QPointF(14, 30), QPointF(14, 40));
        p.drawLine(QPointF(50, 30), QPointF(50, 40));
        p.setPen(pen(kTealDark, 1.5));
        p.setBrush(kTeal);
        p.drawRoundedRect(QRectF(20, 6, 24, 14), 3, 3);
        p.setBrush(kTealLight);
        p.drawRoundedRect(QRectF(3, 40, 22, 14), 3, 3);
        p.drawRoundedRect(QRectF(39, 40, 22, 14), 3, 3);
        break;
    }
    case Pic::Payables: {
        p.setPen(pen(kGold.darker(150), 1.5));
        // Coins are painted from the top of the stack down: i = 4 puts one at y 20 and i = 0 at y
        // 44. Each lower coin is painted over the one above it, and the shades alternate.
        for (int i = 4; i >= 0; --i) {
            p.setBrush(i % 2 ? kGold : kGold.lighter(115));
            p.drawEllipse(QRectF(8, 34 - i * 6 + 10, 34, 12));
        }
        badge(p, QPointF(46, 20), 13, kTeal);
        p.setPen(pen(Qt::white, 2.5));
        // Both hands start at the badge's centre; one points straight up and the other down to the
        // right.
        p.drawLine(QPointF(46, 20), QPointF(46, 12));
        p.drawLine(QPointF(46, 20), QPointF(52, 23));
        break;
    }
    case Pic::Annex: {
        sheet(p, QRectF(12, 8, 38, 50));
        QPainterPath clip;
        clip.moveTo(22, 30);
        clip.lineTo(22, 6);
        // A negative sweep turns the outer bend over the top of its ellipse, and the inner bend
        // below turns under. The path stays open with no brush, so only the wire is stroked.
        clip.arcTo(QRectF(22, 0, 14, 12), 180, -180);
        clip.lineTo(36, 34);
        clip.arcTo(QRectF(26, 28, 10, 12), 0, -180);
        clip.lineTo(26, 10);
        p.setPen(pen(QColor(0x55, 0x61, 0x68), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
        break;
    }
    case Pic::Exit: {
        badge(p, QPointF(32, 32), 27, kRed);
        p.setPen(pen(Qt::white, 5));
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree. The arc starts at 125 degrees and runs 290,
        // which leaves a 70-degree gap centred on the top, where the vertical line passes.
        p.drawArc(QRectF(18, 18, 28, 28), 125 * 16, 290 * 16);
        p.drawLine(QPointF(32, 13), QPointF(32, 31));
        break;
    }
    case Pic::Folder: {
        p.setPen(pen(QColor(0xa8, 0x7b, 0x18), 1.5));
        p.setBrush(QColor(0xf0, 0xc0, 0x4a));
        QPainterPath back;
        back.moveTo(4, 14);
        back.lineTo(24, 14);
        back.lineTo(29, 19);
        back.lineTo(60, 19);
        back.lineTo(60, 54);
        back.lineTo(4, 54);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(QColor(0xf8, 0xd6, 0x74));
        QPolygonF front;
        front << QPointF(4, 54) << QPointF(12, 27) << QPointF(62, 27) << QPointF(56, 54);
        p.drawPolygon(front);
        break;
    }
    case Pic::Close: {
        p.setPen(pen(QColor(0x6d, 0x4c, 0x2b), 2));
        p.setBrush(QColor(0xb8, 0x86, 0x4f));
        p.drawRect(QRectF(14, 6, 30, 52));
        p.setBrush(QColor(0x8a, 0x5f, 0x30));
        QPolygonF leaf;
        leaf << QPointF(14, 6) << QPointF(30, 12) << QPointF(30, 60) << QPointF(14, 58);
        p.drawPolygon(leaf);
        p.setPen(pen(kGreen, 5));
        p.drawLine(QPointF(36, 32), QPointF(58, 32));
        p.drawLine(QPointF(50, 24), QPointF(58, 32));
        p.drawLine(QPointF(50, 40), QPointF(58, 32));
        break;
    }
    case Pic::Cancel: {
        QPolygonF oct;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees and stepping 45 gives an octagon with flat top, bottom and
            // sides, with a radius of 28 around the centre.
            const double a = M_PI / 8 + i * M_PI / 4;
            oct << QPointF(32 + qCos(a) * 28, 32 + qSin(a) * 28);
        }
        p.setPen(pen(kRed.darker(140), 2));
        p.setBrush(kRed);
        p.drawPolygon(oct);
        cross(p, QPointF(32, 32), 30);
        break;
    }
    case Pic::Hourglass: {
        p.setPen(pen(QColor(0x5b, 0x3d, 0x1e), 3));
        p.setBrush(QColor(0x8a, 0x5f, 0x30));
        p.drawRoundedRect(QRectF(12, 4, 40, 6), 2, 2);
        p.drawRoundedRect(QRectF(12, 54, 40, 6), 2, 2);
        QPainterPath glass;
        glass.moveTo(17, 10);
        glass.lineTo(47, 10);
        // The four cubic curves narrow the glass to a waist 6 units wide, between x 29 and 35 at y
        // 32.
        glass.cubicTo(47, 26, 35, 28, 35, 32);
        glass.cubicTo(35, 36, 47, 38, 47, 54);
        glass.lineTo(17, 54);
        glass.cubicTo(17, 38, 29, 36, 29, 32);
        glass.cubicTo(29, 28, 17, 26, 17, 10);
        p.setPen(pen(QColor(0x9a, 0xb8, 0xc4), 1.5));
        p.setBrush(QColor(230, 244, 250, 220));
        p.drawPath(glass);
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        QPolygonF top;
        // Both sand triangles are painted after the glass so they lie over its fill. The upper one
        // tapers down towards the waist and the lower one rises from the base.
        top << QPointF(21, 18) << QPointF(43, 18) << QPointF(32, 30);
        p.drawPolygon(top);
        QPolygonF bottom;
        bottom << QPointF(19, 53) << QPointF(45, 53) << QPointF(32, 42);
        p.drawPolygon(bottom);
        break;
    }
    case Pic::Print: {
        p.setPen(pen(kInk, 2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(18, 6, 28, 20));
        p.setBrush(QColor(0x9a, 0xa7, 0xad));
        p.drawRoundedRect(QRectF(6, 22, 52, 24), 5, 5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(18, 36, 28, 22));
        p.setPen(pen(QColor(0xa9, 0xb4, 0xba), 2));
        p.drawLine(QPointF(22, 44), QPointF(42, 44));
        p.drawLine(QPointF(22, 50), QPointF(38, 50));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(50, 29), 2.5, 2.5);
        break;
    }
    case Pic::Pdf: {
        sheet(p, QRectF(10, 4, 40, 54), false);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRoundedRect(QRectF(4, 30, 44, 18), 3, 3);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(4, 30, 44, 18), Qt::AlignCenter, QStringLiteral("PDF"));
        break;
    }
    case Pic::StatusSuccess:
        badge(p, QPointF(32, 32), 28, kGreen);
        check(p, QPointF(32, 33), 30);
        break;
    case Pic::StatusErrors:
        badge(p, QPointF(32, 32), 28, kRed);
        cross(p, QPointF(32, 32), 28);
        break;
    case Pic::StatusFilling: {
        badge(p, QPointF(32, 32), 28, QColor(0xf2, 0xa5, 0x1a));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(QPointF(32 + i * 14, 32), 5, 5);
        break;
    }
    case Pic::StatusNoRecords:
        badge(p, QPointF(32, 32), 28, QColor(0x8d, 0x99, 0xa0));
        p.setPen(pen(Qt::white, 8));
        p.drawLine(QPointF(18, 32), QPointF(46, 32));
        break;
    case Pic::StatusNotGenerated:
        badge(p, QPointF(32, 32), 28, QColor(0x55, 0x5f, 0x66));
        cross(p, QPointF(32, 32), 28);
        break;
    }
}

} // namespace

QPixmap pixmap(Pic pic, int size)
{
    static QHash<quint64, QPixmap> cache;
    // The picture takes the high 32 bits and the size the low 32, so each pair has its own key.
    // The cache lives for the whole process and entries are only ever added.
    const quint64 key = (quint64(pic) << 32) | quint32(size);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it is cleared first. Whatever a picture leaves
    // unpainted stays transparent.
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Scaling by size / 64 maps the drawing grid onto the pixmap; at 16 pixels one unit is a
        // quarter of a pixel.
        p.scale(size / 64.0, size / 64.0);
        draw(p, pic);
    }
    cache.insert(key, pm);
    return pm;
}

QIcon icon(Pic pic)
{
    QIcon result;
    // Each of the five sizes is drawn, or taken from the cache, so the icon can pick a drawn
    // pixmap rather than scale one.
    for (int size : {16, 24, 32, 48, 64})
        result.addPixmap(pixmap(pic, size));
    return result;
}

QPixmap banner(const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Every measure below is a fraction of the height h, so the layout keeps its proportions; the
    // width only bounds the text areas.
    const double h = size.height();
    // Faint brackets in the background, the product's mark.
    QFont mark(QStringLiteral("DejaVu Sans Mono"));
    mark.setPixelSize(int(h * 1.1));
    mark.setBold(true);
    p.setFont(mark);
    p.setPen(QColor(255, 255, 255, 28));
    p.drawText(QRectF(size.width() * 0.55, -h * 0.2, size.width() * 0.45, h * 1.3),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("</>"));
    // For a banner 60 pixels high the icon is 48 pixels, placed 6 from the left and 6 from the
    // top, and the text starts at x 66.
    const int iconSize = int(h * 0.8);
    p.drawPixmap(QPointF(h * 0.1, (h - iconSize) / 2), pixmap(Pic::App, iconSize));
    const double x = h * 0.1 + iconSize + h * 0.2;
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(int(h * 0.34));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title is aligned to the bottom of the band from 0.08h to 0.54h, and the subtitle to the
    // top of the band from 0.56h. The two meet near the middle.
    p.drawText(QRectF(x, h * 0.08, size.width() - x, h * 0.46), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Gerador de Arquivos XML"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(int(h * 0.22));
    p.setFont(sub);
    p.setPen(QColor(0xd4, 0xee, 0xec));
    p.drawText(QRectF(x, h * 0.56, size.width() - x, h * 0.36), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("TCE - RO  \u2022  SIGAP"));
    return pm;
}

QPixmap waitBackground(const QSize &size)
{
    // The pixmap is not cleared first, because the gradient fill below covers every pixel.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, kTealLight);
    g.setColorAt(0.5, kTeal);
    g.setColorAt(1, kTealDark);
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // Coordinates at half a pixel centre the 1-pixel lines on pixel rows, so the top highlight and
    // the border stay sharp with antialiasing on.
    p.drawLine(QPointF(0, 0.5), QPointF(size.width(), 0.5));
    p.setPen(QPen(kTealDark.darker(130), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return pm;
}

} // namespace sigap::art
