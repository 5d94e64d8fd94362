/*
 * Shared pieces of the register windows. RegisterGridDelegate paints rows in alternating colours
 * and builds each cell editor through a factory supplied by the window. It remembers the last
 * editor it opened so that finishEditing can commit or drop that editor before the window reloads
 * or writes. makeRegisterGrid builds a read-only, single-cell-selection table with this delegate,
 * setGridEditable switches its edit triggers, and layOutRegisterWindow arranges the title, the top
 * buttons, the grid and the bottom buttons.
 */
#include "registers/ui/registergrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace sigap {

const QColor RegisterGridDelegate::OddRow = QColor(215, 232, 227);
const QColor RegisterGridDelegate::SelectedCell = QColor(255, 204, 102);

RegisterGridDelegate::RegisterGridDelegate(EditorFactory factory, QObject *parent)
    : QStyledItemDelegate(parent), m_factory(std::move(factory))
{
}

void RegisterGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // A cell that has focus is highlighted like a selected one, even when it is not selected.
    const bool highlighted = opt.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    // Row numbers count from one: the first row is odd.
    const QColor background = highlighted ? SelectedCell : index.row() % 2 == 0 ? OddRow
                                                                                 : opt.palette.color(QPalette::Base);
    painter->fillRect(opt.rect, background);
    opt.backgroundBrush = Qt::NoBrush;
    // The selected and focus states are cleared so that the style does not paint its own highlight
    // over the fill, and the text is forced to black on every background.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.palette.setColor(QPalette::Text, Qt::black);
    opt.palette.setColor(QPalette::HighlightedText, Qt::black);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QWidget *RegisterGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    // A missing factory, or a factory that returns null, falls back to the default editor.
    QWidget *editor = m_factory ? m_factory(parent, index.column()) : nullptr;
    if (!editor)
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Only the most recent editor is remembered; finishEditing acts on that one alone.
    m_open = editor;
    return editor;
}

void RegisterGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(index.data(Qt::EditRole).toString());
        // The whole text is selected so that typing replaces the cell's value instead of adding to
        // it.
        line->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void RegisterGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // The model's answer is not checked: a refused value leaves the cell unchanged, and the
        // model issues any warning itself.
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// With keep set, the editor's text is committed before the editor closes; without it, the editor
// is only closed.
void RegisterGridDelegate::finishEditing(bool keep)
{
    QWidget *editor = m_open;
    // An editor the grid has already closed (Enter, Esc) is left alone.
    if (!editor || editor->isHidden())
        return;
    // The editor is forgotten before the signals are emitted, so a second call does nothing.
    m_open = nullptr;
    if (keep)
        Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QTableView *makeRegisterGrid(const char *objectName, RegisterGridDelegate *delegate, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setItemDelegate(delegate);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(false);
    // Row height is the font height plus 8 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    // Every grid starts read-only; windows turn editing on through setGridEditable.
    setGridEditable(grid, false);
    return grid;
}

void setGridEditable(QTableView *grid, bool editable)
{
    // AnyKeyPressed lets typing on a selected cell open its editor directly; NoEditTriggers blocks
    // every way of starting an edit.
    grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                         | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
}

void layOutRegisterWindow(QWidget *window, QLabel *title, const QList<QPushButton *> &top, QTableView *grid,
                          const QList<QPushButton *> &bottom)
{
    // Top buttons stay on the left with the stretch after them; bottom buttons are pushed to the
    // right by the stretch before them.
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : top)
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    for (QPushButton *b : bottom)
        closing->addWidget(b);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(title);
    layout->addLayout(buttons);
    // The grid's stretch factor of 1 gives it all the spare height.
    layout->addWidget(grid, 1);
    layout->addLayout(closing);
}

} // namespace sigap
