// The colours of the program's data grids: alternate rows in two light tints, the current
// cell in a highlight colour, text always black; a cell may ask for its own colour (a red
// mark) through Qt::BackgroundRole, which then wins over everything else.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QTableView;

namespace sigap {

inline const QColor kLinhaImpar(239, 239, 230);
inline const QColor kLinhaPar(247, 247, 239);
inline const QColor kCelulaAtual(247, 222, 156);
inline const QColor kTituloGrade(51, 98, 115);

class GradeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Applies the delegate, the title colour and whole-grid settings to a table view.
void aplicaCoresGrade(QTableView *view);

} // namespace sigap
