/*
 * A base window for the parameter tables: a grid over a ParameterTable, with browse and edit
 * modes. ParameterModel reads and writes the window's own m_table directly, so typed changes stay
 * pending in the table until apply sends them to the database or reload discards them. The edit
 * mode is read from "&Alterar" being disabled, and setEditing changes it together with the model
 * and the grid. The constructor is protected; a subclass builds the window and may override
 * FormKeyDown to take keys that the event filter sees on the grid and on its editors.
 */
#include "registers/ui/parameterwindow.h"

#include "registers/ui/registergrid.h"
#include "sigap/messages.h"
#include "sigap/ui/messageboxmessages.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace sigap {

// The table's rows as the grid shows them; cells of editable columns can be changed while
// the window is in edit mode.
class ParameterModel : public QAbstractTableModel
{
public:
    // The model keeps a reference to the window's m_table, which is constructed before the
    // constructor body creates the model.
    ParameterModel(ParameterTable &table, QObject *parent) : QAbstractTableModel(parent), m_table(table) {}

    void setEditing(bool editing) { m_editing = editing; }
    void reset()
    {
        // Nothing happens between begin and end: the table's contents have already changed through
        // load or apply, and the reset makes every view read them again.
        beginResetModel();
        endResetModel();
    }
    // The whole row, from the first column to the last, is reported as changed, so the view
    // repaints every cell of that row after an edit.
    void rowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_table.rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_table.columns().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The column description also decides the edit form and the alignment below.
        const ParameterColumn &c = m_table.columns()[index.column()];
        switch (role) {
        case Qt::DisplayRole:
            return m_table.displayText(index.row(), index.column());
        case Qt::EditRole:
            // Integer columns are edited in their displayed form; other columns are edited as the
            // string of the stored value.
            return c.integer ? m_table.displayText(index.row(), index.column())
                             : m_table.value(index.row(), index.column()).toString();
        case Qt::TextAlignmentRole:
            // Codes are centred; names and the CNPJ read from the left.
            return QVariant::fromValue(c.field == QLatin1String("NOME") || c.field == QLatin1String("CGC")
                                           ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignCenter));
        default:
            return {};
        }
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        // The table can refuse the text; the cell then keeps its old value and no change is
        // reported.
        if (!m_table.setText(index.row(), index.column(), value.toString()))
            return false;
        rowChanged(index.row());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Each column's editable setting applies only in edit mode.
        if (m_editing && index.isValid() && m_table.columns()[index.column()].editable)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_table.columns()[section].title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    ParameterTable &m_table;
    bool m_editing = false;
};

// The table is taken by value and moved into m_table; the model and the editor factory then refer
// to that member.
ParameterWindow::ParameterWindow(Database &db, Messages &messages, ParameterTable table, const QString &objectName,
                                 const QString &caption, QWidget *parent)
    : QWidget(parent), m_db(db), m_messages(messages), m_table(std::move(table))
{
    setObjectName(objectName);
    setWindowTitle(caption);

    RzPanel1 = new QLabel(caption, this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));

    btnalterar = new QPushButton(QStringLiteral("&Alterar"), this);
    btnalterar->setObjectName(QStringLiteral("btnalterar"));
    btnconfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    btnconfirmar->setObjectName(QStringLiteral("btnconfirmar"));
    btnfechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnfechar->setObjectName(QStringLiteral("btnfechar"));
    for (QPushButton *b : {btnalterar, btnconfirmar, btnfechar})
        b->setMinimumWidth(100);

    // Codes take digits only; the CNPJ is typed through its mask, punctuation kept.
    m_delegate = new RegisterGridDelegate(
        [this](QWidget *parent, int column) -> QWidget * {
            // The column description decides the editor: integer columns get a validator, columns
            // with a mask get that mask, and other columns are limited to their width when it is
            // set.
            const ParameterColumn &c = m_table.columns()[column];
            auto *edit = new QLineEdit(parent);
            if (c.integer)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edit));
            else if (!c.inputMask.isEmpty())
                // Every position of the mask may stay blank while typing.
                edit->setInputMask(QString(c.inputMask).replace(QLatin1Char('9'), QLatin1Char('0'))
                                   + QStringLiteral(";_"));
            else if (c.width > 0)
                edit->setMaxLength(c.width);
            edit->installEventFilter(this);
            return edit;
        },
        this);
    DBGrid1 = makeRegisterGrid("DBGrid1", m_delegate, this);
    m_model = new ParameterModel(m_table, this);
    DBGrid1->setModel(m_model);
    // The filter is installed on the grid here and on every editor the factory creates, so
    // FormKeyDown sees key presses from both.
    DBGrid1->installEventFilter(this);
    QHeaderView *header = DBGrid1->horizontalHeader();
    for (int i = 0; i < m_table.columns().size(); ++i) {
        const QString &field = m_table.columns()[i].field;
        // NOME fills the spare width, CGC is fixed at 160 pixels, and every other column at 120.
        if (field == QLatin1String("NOME"))
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        else
            header->resizeSection(i, field == QLatin1String("CGC") ? 160 : 120);
    }

    layOutRegisterWindow(this, RzPanel1, {btnalterar}, DBGrid1, {btnconfirmar, btnfechar});

    connect(btnalterar, &QPushButton::clicked, this, [this] { guarded(m_messages, [this] { btnalterarClick(); }); });
    connect(btnconfirmar, &QPushButton::clicked, this,
            [this] { guarded(m_messages, [this] { btnconfirmarClick(); }); });
    connect(btnfechar, &QPushButton::clicked, this, [this] { guarded(m_messages, [this] { btnfecharClick(); }); });

    // The window starts in browse mode with an empty grid; rows are loaded only by FormShow.
    setEditing(false);
}

ParameterWindow::~ParameterWindow()
{
    // The grid is still painted while the window goes; the rows it reads go first.
    DBGrid1->setModel(nullptr);
}

QAbstractTableModel *ParameterWindow::model() const
{
    return m_model;
}

bool ParameterWindow::isEditing() const
{
    // The edit mode is read from "&Alterar" being disabled, which setEditing sets.
    return !btnalterar->isEnabled();
}

void ParameterWindow::setEditing(bool editing)
{
    m_model->setEditing(editing);
    setGridEditable(DBGrid1, editing);
    btnalterar->setEnabled(!editing);
    btnconfirmar->setEnabled(editing);
    btnfechar->setText(editing ? QStringLiteral("Cancela&r") : QStringLiteral("&Fechar"));
}

void ParameterWindow::reload()
{
    // An open editor is dropped without committing, and then the table is read again from the
    // database, discarding every pending change.
    m_delegate->finishEditing(false);
    m_table.load(m_db);
    m_model->reset();
    if (m_table.rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
}

void ParameterWindow::FormShow()
{
    setEditing(false);
    reload();
}

void ParameterWindow::btnalterarClick()
{
    // Editing is allowed even on an empty table; the cursor moves only when there are rows.
    setEditing(true);
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    if (m_table.rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(row, m_table.columnIndex(QStringLiteral("CODAUDESP"))));
    DBGrid1->setFocus();
}

void ParameterWindow::btnfecharClick()
{
    if (!isEditing()) {
        close();
        return;
    }
    // Cancel: every change not yet written is dropped.
    setEditing(false);
    reload();
}

void ParameterWindow::btnconfirmarClick()
{
    m_delegate->finishEditing(true);
    // All changes in one transaction: any row that fails undoes them all, and they stay
    // pending for another try.
    const int errors = m_table.apply(m_db);
    if (errors != 0) {
        // The reset makes the grid show the table as it stands after the failed apply, with the
        // pending changes still there.
        m_model->reset();
        // Which rows failed and why, so that the user knows what to correct.
        const QStringList &failures = m_table.failures();
        QString text = QStringLiteral("Erro ao Gravar as Alterações!\n\n")
            + failures.mid(0, 5).join(QLatin1Char('\n'));
        if (failures.size() > 5)
            text += QStringLiteral("\ne mais %1 linha(s).").arg(failures.size() - 5);
        m_messages.error(QStringLiteral("ERRO"), text);
        return;
    }
    // The window is still in edit mode, so this takes the cancel path: it returns to browse mode
    // and reloads from the database, which now holds the written values.
    btnfecharClick();
    m_messages.information(QStringLiteral("OK"), QStringLiteral("Alteração Efetuada com Sucesso!"));
}

bool ParameterWindow::FormKeyDown(int)
{
    // The base window claims no key, so every key goes on to normal handling.
    return false;
}

bool ParameterWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press on the grid or on an editor is offered to FormKeyDown first, and a true
    // result consumes it.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace sigap
