/*
 * Shows the councillors' subsidy register in a grid and runs its browse and edit modes.
 * VereadorModel holds a working copy of the register's rows. TFrmVereador fills that copy through
 * showRegister, switches modes through setEditing, and on "&Confirmar" hands rowsToWrite to the
 * register's confirm together with the file path. "&Excluir" is only reachable in browse mode and
 * removes a row through the register and its file directly. Cancelling, and every successful
 * write, reloads the copy from the register, so anything typed and not confirmed is lost.
 */
#include "registers/ui/frmvereador.h"

#include "config/zeltini.h"
#include "registers/ui/registergrid.h"
#include "sigap/messages.h"
#include "sigap/ui/messageboxmessages.h"
#include "sigap/valuehelpers.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace sigap {

namespace {

// The enum values are the grid's column indexes, and ColumnCount sizes kTitles and kWidths, so a
// new column needs an entry in both arrays and a case in textField.
enum Column { Entidade, Movimento, Nome, Cpf, Mensal, Extraordinario, Total, ColumnCount };

const char *const kTitles[ColumnCount] = {"Entidade",        "Último dia do Mês de Referência",
                                          "Nome do Vereador", "CPF Vereador",
                                          "Subsídio Mensal",  "Subsídio Extraordinário",
                                          "Total de Subsídios"};
// Widths are in pixels and act only as a floor: the constructor takes the largest of this, the
// title's text width plus 16, and the header's default section size.
const int kWidths[ColumnCount] = {0, 160, 207, 0, 101, 113, 92}; // 0: the grid's default

// Maps a column to the string field of the row that stores it; data and setData deal with
// Movimento, the date column, before calling here.
QString &textField(VereadorRow &row, int column)
{
    switch (column) {
    case Entidade: return row.subCodigoEntidade;
    case Nome: return row.subNomeVereador;
    case Cpf: return row.subCPF;
    case Mensal: return row.subMensal;
    case Extraordinario: return row.subExtraordinario;
    // Total lands here, and so would Movimento or any other column without its own case.
    default: return row.subTotal;
    }
}

} // namespace

// The register's rows as the grid shows them. While editing, the rows are a working copy:
// nothing reaches the register or its file before "&Confirmar".
class VereadorModel : public QAbstractTableModel
{
public:
    // Messages is held by reference and must outlive the model; the model uses it only to warn
    // about a date it cannot parse.
    VereadorModel(Messages &messages, QObject *parent) : QAbstractTableModel(parent), m_messages(messages) {}

    const QVector<VereadorRow> &rows() const { return m_rows; }
    void setRows(const QVector<VereadorRow> &rows)
    {
        // A full reset is used because the new rows can differ from the old ones in number as well
        // as in content.
        beginResetModel();
        m_rows = rows;
        // m_appended runs parallel to m_rows, one flag per row; rows loaded from the register
        // start as false, so rowsToWrite keeps them even when they are blank.
        m_appended = QVector<bool>(rows.size(), false);
        endResetModel();
    }
    void setEditing(bool editing) { m_editing = editing; }
    int appendRow()
    {
        // The new row's index is the old count: with 3 rows, the new row is row 3.
        const int row = int(m_rows.size());
        beginInsertRows({}, row, row);
        m_rows.append(VereadorRow());
        m_appended.append(true);
        endInsertRows();
        return row;
    }
    // The rows to write: a row appended and left without anything typed is dropped.
    QVector<VereadorRow> rowsToWrite() const
    {
        QVector<VereadorRow> out;
        // Example: a loaded row A, an appended blank row and an appended row B with typing give A
        // and B; a blank row that came from the register is still written.
        for (int i = 0; i < m_rows.size(); ++i)
            if (!(m_appended[i] && isBlank(m_rows[i])))
                out.append(m_rows[i]);
        return out;
    }

    // A flat table: a valid parent would ask for child rows, and there are none.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const VereadorRow &r = m_rows[index.row()];
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            // A null date is shown as empty text, so the masked editor opens on blanks rather than
            // on a default date.
            if (index.column() == Movimento)
                return r.subMesAnoMovimento.isValid() ? r.subMesAnoMovimento.toString(QStringLiteral("dd/MM/yyyy"))
                                                      : QString();
            // The const_cast only lets the read reuse textField; nothing is written through it
            // here.
            return textField(const_cast<VereadorRow &>(r), index.column());
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(index.column() == Movimento ? Qt::Alignment(Qt::AlignCenter)
                                                                    : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Reusing flags makes every cell read-only in browse mode and keeps Total read-only at all
        // times.
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        VereadorRow &r = m_rows[index.row()];
        const QString text = value.toString();
        if (index.column() == Movimento) {
            // The date is typed as dd/mm/yyyy; a mask with no digit typed leaves it empty.
            QString digits = text;
            // Example: an untouched mask such as "__/__/____" leaves no digits and clears the
            // date, while "01/02/20__" keeps digits, fails to parse and brings up the warning.
            digits.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
            if (digits.isEmpty()) {
                r.subMesAnoMovimento = QDate();
            } else {
                // Only the exact dd/MM/yyyy form is accepted; a well-formed but impossible date
                // such as "31/02/2024" also comes back invalid.
                const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
                if (!date.isValid()) {
                    m_messages.warning(QStringLiteral("Atenção"),
                                       QStringLiteral("'%1' não é uma data válida.").arg(text.trimmed()));
                    // Returning false leaves the row's previous date in place.
                    return false;
                }
                r.subMesAnoMovimento = date;
            }
        } else {
            // Text is stored exactly as typed; amounts are not checked here, and a bad one only
            // shows up as a ValueError from confirm.
            textField(r, index.column()) = text;
        }
        // Only the edited cell is reported as changed.
        Q_EMIT dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Total never gets the editable flag, and in browse mode no cell does.
        if (m_editing && index.isValid() && index.column() != Total)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The section range check keeps kTitles from being read out of bounds.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return QString::fromUtf8(kTitles[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    Messages &m_messages;
    QVector<VereadorRow> m_rows;
    QVector<bool> m_appended;
    bool m_editing = false;
};

// Builds the controls and the masked cell editors, lays them out and wires the buttons, then shows
// the register as it is held in memory; reading the file is left to FormShow.
TFrmVereador::TFrmVereador(VereadorRegister &reg, const ZeltIni &ini, Messages &messages, QWidget *parent)
    : QWidget(parent), m_register(reg), m_ini(ini), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmVereador"));
    const QString caption = QStringLiteral("Cadastro de Subsídios a Vereadores");
    setWindowTitle(caption);
    RzPanel1 = new QLabel(caption, this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));

    // Creates each button with this window as its parent, its object name and a 100-pixel minimum
    // width.
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(100);
        return b;
    };
    BtnIncluir = button("BtnIncluir", "&Incluir");
    btnalterar = button("btnalterar", "&Alterar");
    BtnExcluir = button("BtnExcluir", "&Excluir");
    btnconfirmar = button("btnconfirmar", "&Confirmar");
    btnfechar = button("btnfechar", "Fecha&r");

    // Entry masks: four digits of the entity's code, the date with its separators, the
    // eleven digits of the CPF; names and amounts are free text of their field's width.
    m_delegate = new RegisterGridDelegate(
        [this](QWidget *parent, int column) -> QWidget * {
            // The delegate's createEditor calls this factory with the cell's column, and the
            // editor it returns replaces the default one.
            auto *edit = new QLineEdit(parent);
            switch (column) {
            case Entidade: edit->setInputMask(QStringLiteral("0000;_")); break;
            case Movimento: edit->setInputMask(QStringLiteral("00/00/0000;_")); break;
            case Nome: edit->setMaxLength(80); break;
            case Cpf: edit->setInputMask(QStringLiteral("00000000000;_")); break;
            // The amount columns, and any other column without its own case, take at most 30
            // characters.
            default: edit->setMaxLength(30); break;
            }
            edit->installEventFilter(this);
            return edit;
        },
        this);
    DBGrid1 = makeRegisterGrid("DBGrid1", m_delegate, this);
    // The model is given the same Messages, so a date warning uses the window's message channel.
    m_model = new VereadorModel(messages, this);
    DBGrid1->setModel(m_model);
    DBGrid1->installEventFilter(this);
    // Each column at least as wide as its title; the names take the room left.
    QHeaderView *header = DBGrid1->horizontalHeader();
    for (int c = 0; c < ColumnCount; ++c) {
        // Example: a title 90 pixels wide asks for 106; against a kWidths entry of 0 and a default
        // of 100, the column gets 106.
        const int title = header->fontMetrics().horizontalAdvance(QString::fromUtf8(kTitles[c])) + 16;
        header->resizeSection(c, std::max({kWidths[c], title, header->defaultSectionSize()}));
    }
    // Nome absorbs the spare width, and with last-section stretching turned off, Total keeps the
    // width computed above.
    header->setSectionResizeMode(Nome, QHeaderView::Stretch);
    header->setStretchLastSection(false);

    layOutRegisterWindow(this, RzPanel1, {BtnIncluir, btnalterar, BtnExcluir}, DBGrid1, {btnconfirmar, btnfechar});

    auto handler = [this](QPushButton *b, void (TFrmVereador::*fn)()) {
        // Each click runs through guarded with m_messages instead of calling the handler directly.
        connect(b, &QPushButton::clicked, this, [this, fn] { guarded(m_messages, [this, fn] { (this->*fn)(); }); });
    };
    handler(BtnIncluir, &TFrmVereador::BtnIncluirClick);
    handler(btnalterar, &TFrmVereador::btnalterarClick);
    handler(BtnExcluir, &TFrmVereador::BtnExcluirClick);
    handler(btnconfirmar, &TFrmVereador::btnconfirmarClick);
    handler(btnfechar, &TFrmVereador::btnfecharClick);

    // Starting in browse mode also puts the buttons and edit triggers in their matching state.
    setEditing(false);
    showRegister(0);
}

QString TFrmVereador::registerFile() const
{
    return VereadorRegister::filePath(m_ini);
}

const QVector<VereadorRow> &TFrmVereador::gridRows() const
{
    return m_model->rows();
}

bool TFrmVereador::isEditing() const
{
    // The edit mode is not stored separately: it is read from the "&Confirmar" button, which
    // setEditing enables only while editing.
    return btnconfirmar->isEnabled();
}

void TFrmVereador::setEditing(bool editing)
{
    // The model's editable flag, the grid's edit triggers and the button states are set together
    // so they cannot disagree.
    m_model->setEditing(editing);
    setGridEditable(DBGrid1, editing);
    BtnIncluir->setEnabled(!editing);
    btnalterar->setEnabled(!editing);
    BtnExcluir->setEnabled(!editing);
    btnconfirmar->setEnabled(editing);
    // The same button closes the window in browse mode and cancels in edit mode; btnfecharClick
    // chooses between the two through isEditing.
    btnfechar->setText(editing ? QStringLiteral("Cancela&r") : QStringLiteral("Fecha&r"));
}

void TFrmVereador::showRegister(int currentRow)
{
    // Any open editor is dropped first, so its text is not committed into the rows that are about
    // to replace the old ones.
    m_delegate->finishEditing(false);
    m_model->setRows(m_register.rows());
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(qBound(0, currentRow, m_model->rowCount() - 1), 0));
}

void TFrmVereador::FormShow()
{
    const QString file = registerFile();
    // With no file, the register already in memory is shown without change.
    if (QFileInfo::exists(file)) {
        try {
            m_register.load(file);
        } catch (const DataPacketError &e) {
            // An unreadable file is named and left alone; the register in memory is shown.
            m_messages.error(QStringLiteral("Atenção"), e.message());
        }
    }
    // FormShow always ends in browse mode on the first row, even after a load error.
    setEditing(false);
    showRegister(0);
}

void TFrmVereador::BtnIncluirClick()
{
    // A row added here and left blank is dropped by rowsToWrite on confirmation.
    setEditing(true);
    const int row = m_model->appendRow();
    DBGrid1->setCurrentIndex(m_model->index(row, Entidade));
    DBGrid1->setFocus();
}

void TFrmVereador::btnalterarClick()
{
    // Unlike "&Incluir", editing needs at least one existing row.
    if (m_model->rowCount() == 0) {
        m_messages.warning(QStringLiteral("Atenção"), QStringLiteral("Não existem registros para Alterar!"));
        return;
    }
    setEditing(true);
    // The current cell is kept when there is one; otherwise editing starts on the first row's
    // Entidade cell.
    if (!DBGrid1->currentIndex().isValid())
        DBGrid1->setCurrentIndex(m_model->index(0, Entidade));
    DBGrid1->setFocus();
}

void TFrmVereador::BtnExcluirClick()
{
    if (m_model->rowCount() == 0) {
        m_messages.warning(QStringLiteral("Atenção"), QStringLiteral("Não existem registros para Excluir!"));
        return;
    }
    // With no current cell, the first row is the one deleted.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    // The row goes at once, without a question; the file is rewritten with the others.
    try {
        // The deletion goes through the register and its file, not through the model's working
        // copy; the button is disabled while editing.
        m_register.removeAt(row, registerFile());
    } catch (const DataPacketError &e) {
        m_messages.error(QStringLiteral("Atenção"),
                         e.message() + QStringLiteral("\nO registro não foi excluído e o arquivo não foi alterado."));
        return;
    }
    // The cursor stays at the deleted row's position; deleting the last row moves it to the new
    // last row through the clamp in showRegister.
    showRegister(row);
    m_messages.warning(QStringLiteral("Atenção"), QStringLiteral("Arquivo Salvo com Sucesso!"));
}

void TFrmVereador::btnconfirmarClick()
{
    // The cell being typed is committed into the model first, so its text is part of rowsToWrite.
    m_delegate->finishEditing(true);
    try {
        m_register.confirm(m_model->rowsToWrite(), registerFile());
    } catch (const ValueError &e) {
        // An amount that is not a number: nothing is written and the rows typed stay.
        m_messages.error(QStringLiteral("Atenção"),
                         e.message() + QStringLiteral("\nO arquivo não foi alterado."));
        // The window stays in edit mode with the working copy, so the user can correct the entry
        // and confirm again.
        return;
    } catch (const DataPacketError &e) {
        m_messages.error(QStringLiteral("Atenção"),
                         e.message() + QStringLiteral("\nO arquivo não foi alterado."));
        return;
    }
    // The grid is reloaded from the register as it now stands after the write.
    showRegister(0);
    m_messages.information(QStringLiteral("Atenção"), QStringLiteral("Arquivo Salvo com Sucesso!"));
    // isEditing is still true at this point, so btnfecharClick takes its cancel path: it leaves
    // edit mode and reloads once more, at row 0, which showRegister(0) has just made current.
    btnfecharClick();
}

void TFrmVereador::btnfecharClick()
{
    if (!isEditing()) {
        close();
        return;
    }
    // Cancel: every change typed since "&Incluir" or "&Alterar" is dropped; the grid shows
    // the register as its file holds it.
    const int row = DBGrid1->currentIndex().row();
    setEditing(false);
    showRegister(row);
}

bool TFrmVereador::eventFilter(QObject *watched, QEvent *event)
{
    // While editing, moving down past the last row adds a row, as in any data grid.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && isEditing() && !m_delegate->openEditor()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        // The check applies only to key presses on the grid itself while no cell editor is
        // reported open, so Down inside an editor is not caught here.
        const QModelIndex current = DBGrid1->currentIndex();
        const int last = m_model->rowCount() - 1;
        // Only the last row qualifies, and only if it is not blank, so pressing Down on a fresh
        // empty row does not stack up more rows.
        if (current.isValid() && current.row() == last && !isBlank(m_model->rows()[last])) {
            const int row = m_model->appendRow();
            DBGrid1->setCurrentIndex(m_model->index(row, current.column()));
            // Returning true consumes the key, so the view does not also move the cursor.
            return true;
        }
    }
    // Every other event goes on to QWidget's normal handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace sigap
