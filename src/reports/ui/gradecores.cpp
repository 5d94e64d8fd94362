/*
 * Paints every cell of a table view in the grid colours by adjusting the style option before the
 * default delegate draws it. aplicaCoresGrade installs that delegate, plus the header styles and
 * row height, on one view.
 */
#include "reports/ui/gradecores.h"

#include <QHeaderView>
#include <QTableView>

namespace sigap {

void GradeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant own = index.data(Qt::BackgroundRole);
    const bool selected = option->state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // Row 0, the first record, gives (0+1)%2 == 1 and takes kLinhaImpar; row 1 takes kLinhaPar.
    QColor fill = (index.row() + 1) % 2 == 1 ? kLinhaImpar : kLinhaPar;
    if (selected)
        fill = kCelulaAtual;
    if (own.isValid())
        fill = own.value<QColor>();
    option->backgroundBrush = fill;
    option->palette.setColor(QPalette::Text, Qt::black);
    option->palette.setColor(QPalette::HighlightedText, Qt::black);
    // Highlight is set to the same fill, so the style's selection painting does not cover the
    // chosen colour.
    option->palette.setColor(QPalette::Highlight, fill);
    option->state &= ~QStyle::State_HasFocus; // no focus frame over the colours
}

void aplicaCoresGrade(QTableView *view)
{
    view->setItemDelegate(new GradeDelegate(view));
    // The delegate already alternates the two tints itself.
    view->setAlternatingRowColors(false);
    view->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(51, 98, 115); color: white; padding: 2px; "
                       "border: 1px solid rgb(80, 120, 135); }"));
    view->verticalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(51, 98, 115); color: white; }"));
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

} // namespace sigap
