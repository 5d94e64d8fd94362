// The grids of the register windows: alternate rows in two tints, the selected cell
// highlighted, black text, and the editor each column uses.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace sigap {

class RegisterGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Makes the editor of a column; nullptr leaves the default one.
    using EditorFactory = std::function<QWidget *(QWidget *parent, int column)>;

    explicit RegisterGridDelegate(EditorFactory factory, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Ends the cell being edited, if any: writes what was typed into the model or drops it.
    void finishEditing(bool keep);
    QWidget *openEditor() const { return m_open; }

    static const QColor OddRow;      // RGB(215, 232, 227): the first, third, ... row
    static const QColor SelectedCell; // RGB(255, 204, 102)

private:
    EditorFactory m_factory;
    mutable QPointer<QWidget> m_open;
};

// A grid of a register window: one cell selected at a time, no editing until switched on.
QTableView *makeRegisterGrid(const char *objectName, RegisterGridDelegate *delegate, QWidget *parent);
void setGridEditable(QTableView *grid, bool editable);

// From top to bottom: the title strip, the buttons bar (left), the grid, the confirm and
// close buttons (right).
void layOutRegisterWindow(QWidget *window, QLabel *title, const QList<QPushButton *> &top, QTableView *grid,
                          const QList<QPushButton *> &bottom);

} // namespace sigap
