/*
 * Shows the remaining payables in an editable grid where the user corrects their classification of
 * origin one row at a time. RestosModel wraps the RestosPagar list and keeps at most one row apart
 * in an edit buffer. Cell edits, F1/F2 lookups and the delegate all reach that buffer through
 * editar(), and it goes to the database only through post(). Post runs when the current row
 * changes, on a title click, on "Corrigir p/ 99" and on "&Confirmar". A post that fails keeps the
 * row in edit and sends the cursor back to it, while the detail panel follows the current row,
 * including unposted values.
 */
#include "registers/ui/frmrestosmanu.h"

#include "data/database.h"
#include "registers/relatoriorestos.h"
#include "registers/restoslookups.h"
#include "reports/localizadespesa.h"
#include "reports/reportheader.h"
#include "reports/ui/frmlocalizadespesa.h"
#include "reports/ui/gradecores.h"
#include "reports/ui/reportpreview.h"
#include "reports/print/reportrender.h"
#include "sigap/messages.h"
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace sigap {

namespace {

// Background of cells whose classification fails a check; the legend square in the top panel uses
// the same colour.
const QColor kVermelho(255, 0, 0);

// Maps a column's field name to the editable field it stands for; read-only columns such as NEMPG
// or NOME give nullopt, so setData refuses them.
std::optional<CampoResto> campoDe(const QString &campo)
{
    for (CampoResto c : {CampoResto::CODLO_ANT, CampoResto::CATEC_ANT, CampoResto::CFPRO_ANT, CampoResto::FRG,
                         CampoResto::VINGRUPO, CampoResto::VINCODIGO})
        if (campoNome(c) == campo)
            return c;
    return std::nullopt;
}

// Editors of the editable columns, with the masks of the classification codes.
class RestosDelegate : public GradeDelegate
{
public:
    // filter is installed as event filter on every editor created; the window passes itself so its
    // eventFilter sees keys typed inside cells.
    RestosDelegate(QObject *filter, QObject *parent) : GradeDelegate(parent), m_filter(filter) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        // QVector::value gives a default Coluna with an empty campo for a column out of range,
        // which then falls to the plain three-character box.
        const QString campo = RestosModel::colunas().value(index.column()).campo;
        // The unit, functional classification and category get masks built by mascaraQt from their
        // patterns: the classification holds 17 digits in groups 2.3.4.4.4, the category 8 digits
        // in groups 1.1.2.2.2, 12 characters with the dots.
        if (campo == QLatin1String("CODLO_ANT"))
            editor->setInputMask(mascaraQt(QStringLiteral("!999999;1;_")));
        else if (campo == QLatin1String("CFPRO_ANT"))
            editor->setInputMask(mascaraQt(QStringLiteral("99.999.9999.9999.9999;1;_")));
        else if (campo == QLatin1String("CATEC_ANT"))
            editor->setInputMask(mascaraQt(QStringLiteral("9.9.99.99.99")));
        else
            editor->setMaxLength(3);
        editor->installEventFilter(m_filter); // F1 and F2 work while a cell is being typed
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A null value shows as an empty box.
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = static_cast<QLineEdit *>(editor);
        QString text = line->text();
        // A masked box where nothing was typed holds only its separators: no value.
        bool typed = false;
        // For example a category box left untouched holds only its dots and blanks, so typed stays
        // false and the value becomes null.
        for (QChar c : text)
            typed = typed || c.isLetterOrNumber();
        if (!typed)
            text = QString();
        // Nothing is written when both the text and its nullness match the current value, so
        // merely opening and leaving a cell does not put the row in edit.
        if (text == index.data(Qt::EditRole).toString() && text.isNull() == index.data(Qt::EditRole).isNull())
            return;
        // An empty result is stored as a null QVariant, which setData turns into a null QString,
        // the database NULL.
        model->setData(index, text.isNull() ? QVariant() : QVariant(text), Qt::EditRole);
    }
    // Called before an F1/F2 lookup: the typed text reaches the model first, and the lookup then
    // works on a row with no editor left open.
    void commitAndClose(QWidget *editor)
    {
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor);
    }

private:
    QObject *m_filter;
};

} // namespace

// ---- the grid's model ----------------------------------------------------------------

const QVector<RestosModel::Coluna> &RestosModel::colunas()
{
    // The first six entries are the editable columns in CampoResto's order; a position in this
    // list is the grid's column number, and largura is the minimum width FormShow applies.
    static const QVector<Coluna> list = {
        {QStringLiteral("COD. LOC. ANT - F1"), QStringLiteral("CODLO_ANT"), 0, true},
        {QStringLiteral("CATEC ANT.- F2"), QStringLiteral("CATEC_ANT"), 85, true},
        {QStringLiteral("CFPRO ANT."), QStringLiteral("CFPRO_ANT"), 132, true},
        {QStringLiteral("F.R."), QStringLiteral("FRG"), 26, true},
        {QStringLiteral("GRUPO-C.A."), QStringLiteral("VINGRUPO"), 62, true},
        {QStringLiteral("C.A."), QStringLiteral("VINCODIGO"), 50, true},
        {QStringLiteral("NEMPG"), QStringLiteral("NEMPG"), 0, false},
        {QStringLiteral("TPEM"), QStringLiteral("TPEM"), 0, false},
        {QStringLiteral("DATAE"), QStringLiteral("DATAE"), 87, false},
        {QStringLiteral("NOME"), QStringLiteral("NOME"), 163, false},
        {QStringLiteral("VADEM"), QStringLiteral("VADEM"), 0, false},
        {QStringLiteral("CODIF"), QStringLiteral("CODIF"), 0, false},
        {QStringLiteral("SUBEM"), QStringLiteral("SUBEM"), 0, false},
        {QStringLiteral("ANULA"), QStringLiteral("ANULA"), 0, false},
    };
    return list;
}

RestosModel::RestosModel(RestosPagar &restos, QObject *parent)
    : QAbstractTableModel(parent), m_restos(restos)
{
}

int RestosModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_restos.rows().size());
}

int RestosModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(colunas().size());
}

const RestoPagar &RestosModel::linha(int row) const
{
    // The edited row is read from the buffer, so the grid, the red marks and the detail panel all
    // show values not yet posted.
    return row == m_editRow ? m_edit : m_restos.rows()[row];
}

QVariant RestosModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Coluna &col = colunas()[index.column()];
    const RestoPagar &r = linha(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // restoTexto gives a null QString for a NULL column; returning an invalid QVariant keeps
        // that apart from an empty text for setModelData's comparison.
        const QString text = restoTexto(r, col.campo);
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole:
        // Numeric columns are right-aligned.
        if (col.campo == QLatin1String("VADEM") || col.campo == QLatin1String("ANULA")
            || col.campo == QLatin1String("NEMPG") || col.campo == QLatin1String("CODIF")
            || col.campo == QLatin1String("SUBEM"))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        // The marks are computed on the shown values, so they change as the user types, before the
        // row is posted; ERROCODLO needs the reference codes loaded.
        if ((col.campo == QLatin1String("CATEC_ANT") && RestosPagar::ERROCATEC(r))
            || (col.campo == QLatin1String("CODLO_ANT") && m_restos.ERROCODLO(r))
            || (col.campo == QLatin1String("CFPRO_ANT") && RestosPagar::ERROCFPRO(r)))
            return kVermelho;
        return {};
    default:
        return {};
    }
}

bool RestosModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const auto campo = campoDe(colunas()[index.column()].campo);
    if (!campo)
        return false;
    // A null value becomes a null QString, which the row keeps as NULL.
    editar(index.row(), *campo, value.isNull() ? QString() : value.toString());
    return true;
}

Qt::ItemFlags RestosModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the first six columns accept an editor.
    if (index.isValid() && colunas()[index.column()].editavel)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RestosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The bound check keeps a section past the list from reading out of range.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < colunas().size())
        return colunas()[section].titulo;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == m_editRow ? QStringLiteral("I") : QString(); // the row being edited
    return {};
}

void RestosModel::editar(int row, CampoResto campo, const QString &value)
{
    // A row outside the list is ignored.
    if (row < 0 || row >= m_restos.rows().size())
        return;
    // Entering edit copies the stored row into m_edit; further changes to the same row accumulate
    // in that copy.
    if (m_editRow != row) {
        if (m_editRow >= 0)
            return; // another row is being edited: it must be posted first
        m_editRow = row;
        m_edit = m_restos.rows()[row];
        // Refreshes the vertical header so the "I" marker appears on the row.
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    }
    setValorCampo(m_edit, campo, value);
    // The whole row is signalled, which also refreshes the detail panel through the window's
    // dataChanged connection.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool RestosModel::post()
{
    // No pending row counts as success, so callers can post before sorting or bulk work without
    // checking first.
    if (m_editRow < 0)
        return true;
    const int row = m_editRow;
    // On failure RestosPagar::post has already shown its message; m_editRow and the buffer stay as
    // they were, so the user's values remain on screen and in edit.
    if (!m_restos.post(row, m_edit))
        return false;
    // Only after success does the row read from the list again, which now holds the saved values.
    m_editRow = -1;
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void RestosModel::cancelaEdicao()
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    // Dropping the index is enough: linha() then reads the stored row, and m_edit's values are
    // simply left unused.
    m_editRow = -1;
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RestosModel::recarrega()
{
    beginResetModel();
    // A pending edit is discarded here; callers that must keep it post first.
    m_editRow = -1;
    endResetModel();
}

// ---- the window ----------------------------------------------------------------------

TfrmrestosManu::TfrmrestosManu(Database &db, Messages &messages, QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages), m_restos(db, messages)
{
    setObjectName(QStringLiteral("frmrestosManu"));
    setWindowTitle(QStringLiteral("Manutenção de Restos a Pagar para adequação das classificações do Sigap"));
    resize(1000, 640);

    auto *layout = new QVBoxLayout(this);

    // Top panel: what to do, the legend of the red mark, the bulk completion.
    auto *topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("pnlCabecalho"));
    topo->setFrameShape(QFrame::StyledPanel);
    auto *topoLayout = new QHBoxLayout(topo);
    auto *texto = new QLabel(QStringLiteral("Defina abaixo a Unidade Orçamentária, Funcional e Categoria de\n"
                                            "depesa dos Empenhos de Restos a Pagar"),
                             topo);
    QFont bold = texto->font();
    bold.setBold(true);
    texto->setFont(bold);
    topoLayout->addWidget(texto, 1);
    auto *quadrado = new QLabel(topo);
    quadrado->setFixedSize(14, 14);
    quadrado->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0); border: 1px solid black;"));
    topoLayout->addWidget(quadrado);
    topoLayout->addWidget(new QLabel(QStringLiteral("Classificação com Erro"), topo));
    topoLayout->addSpacing(20);
    BitBtn1 = new QPushButton(QStringLiteral("Corrigir p/ 99"), topo);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(
        QStringLiteral("Altera todas as categorias sem desdobro, colocando o desdobro 99 (Outras)."));
    BitBtn1->setAutoDefault(false);
    topoLayout->addWidget(BitBtn1);
    layout->addWidget(topo);

    m_model = new RestosModel(m_restos, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // F1 in the grid looks budget units up; elsewhere in the window it opens the manual.
    DBGrid1->setProperty("teclaF1Propria", true);
    DBGrid1->setModel(m_model);
    aplicaCoresGrade(DBGrid1);
    // Together with the filter on the grid below, this makes F1, F2 and Esc reach eventFilter both
    // from the grid and from an open editor.
    DBGrid1->setItemDelegate(new RestosDelegate(this, DBGrid1));
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing any key starts editing; flags() keeps read-only columns from opening an editor.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);

    // Detail of the current row.
    auto *detalhe = new QFrame(this);
    detalhe->setObjectName(QStringLiteral("pnlDetalhe"));
    detalhe->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(detalhe);
    auto caption = [&](const QString &text, int row, int col) {
        auto *l = new QLabel(text, detalhe);
        l->setFont(bold);
        grid->addWidget(l, row, col, Qt::AlignTop);
    };
    auto valor = [&](const char *name, int row, int col) {
        auto *l = new QLabel(detalhe);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, row, col);
        return l;
    };
    caption(QStringLiteral("Empenho:"), 0, 0);
    lblEmpenho = valor("lblEmpenho", 0, 1);
    caption(QStringLiteral("Fornecedor:"), 0, 2);
    lblFornecedor = valor("lblFornecedor", 0, 3);
    caption(QStringLiteral("Valor:"), 0, 4);
    lblValor = valor("lblValor", 0, 5);
    caption(QStringLiteral("Histórico:"), 1, 0);
    memHistorico = new QPlainTextEdit(detalhe);
    memHistorico->setObjectName(QStringLiteral("memHistorico"));
    memHistorico->setReadOnly(true);
    memHistorico->setMaximumHeight(70);
    grid->addWidget(memHistorico, 1, 1, 1, 5);
    btnimprime = new QPushButton(QStringLiteral("&Imprimir"), detalhe);
    btnimprime->setObjectName(QStringLiteral("btnimprime"));
    btnimprime->setAutoDefault(false);
    grid->addWidget(btnimprime, 0, 6, 2, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(detalhe);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnimprimir = new QPushButton(QStringLiteral("&Confirmar"), this);
    btnimprimir->setObjectName(QStringLiteral("btnimprimir"));
    btncancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    for (QPushButton *b : {btnimprimir, btncancel}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    auto handler = [this](QPushButton *b, void (TfrmrestosManu::*fn)()) {
        connect(b, &QPushButton::clicked, this, [this, fn] { guarded(m_messages, [this, fn] { (this->*fn)(); }); });
    };
    handler(BitBtn1, &TfrmrestosManu::BitBtn1Click);
    handler(btnimprime, &TfrmrestosManu::btnimprimeClick);
    handler(btnimprimir, &TfrmrestosManu::BtnImprimirClick);
    handler(btncancel, &TfrmrestosManu::btncancelClick);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { guarded(m_messages, [this, c] { DBGrid1TitleClick(c); }); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                // Leaving the row being edited posts it; a row that does not pass stays current.
                if (!m_voltando && m_model->editando() && current.isValid()
                    && current.row() != m_model->linhaEditada()) {
                    bool posted = false;
                    guarded(m_messages, [&] { posted = m_model->post(); });
                    if (!posted) {
                        const int back = m_model->linhaEditada();
                        // The jump back is deferred to the event loop so it runs after the current
                        // change has finished instead of inside this signal.
                        QTimer::singleShot(0, this, [this, back] {
                            // m_voltando keeps the move back from being treated as leaving the
                            // edited row.
                            m_voltando = true;
                            vaiPara(back);
                            m_voltando = false;
                        });
                    }
                }
                // Runs on every row change, posted or not, so the panel always matches the current
                // row.
                atualizaDetalhe();
            });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { atualizaDetalhe(); });

    // Default preview: modal, sized to the screen's available area and maximized.
    presentReport = [this](const report::Document &document) {
        ReportPreview preview(document, m_messages, this);
        if (const QScreen *screen = this->screen())
            preview.setGeometry(screen->availableGeometry());
        preview.setWindowState(Qt::WindowMaximized);
        preview.exec();
    };
    executaPesquisa = [](TFrmLocalizadespesa &pesquisa) { return pesquisa.exec() == QDialog::Accepted; };

    // The reference codes are loaded before the first load, since ERROCODLO marks units against
    // them.
    m_restos.loadReference();
    FormShow();
}

TfrmrestosManu::~TfrmrestosManu() = default;

void TfrmrestosManu::FormShow()
{
    m_restos.load();
    // Resets the model, which also drops any row in edit.
    m_model->recarrega();
    // Columns as wide as their titles and codes; the supplier's name is cut at a readable width.
    DBGrid1->resizeColumnsToContents();
    for (int c = 0; c < RestosModel::colunas().size(); ++c)
        DBGrid1->setColumnWidth(c, std::min(std::max(DBGrid1->columnWidth(c), RestosModel::colunas()[c].largura), 260));
    // With an empty list vaiPara does nothing and atualizaDetalhe clears the panel.
    vaiPara(0);
    atualizaDetalhe();
}

int TfrmrestosManu::linhaAtual() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TfrmrestosManu::vaiPara(int row)
{
    if (m_model->rowCount() == 0)
        return;
    // Keeps the target inside the list, so a row index from before a reload that shrank the list
    // lands on the last row.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    // Stays in the current column; with no current index column() is -1 and the first column is
    // used.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    DBGrid1->setCurrentIndex(m_model->index(row, column));
    DBGrid1->scrollTo(DBGrid1->currentIndex());
}

void TfrmrestosManu::atualizaDetalhe()
{
    const int row = linhaAtual();
    if (row < 0 || row >= m_model->rowCount()) {
        lblEmpenho->clear();
        lblFornecedor->clear();
        lblValor->clear();
        memHistorico->clear();
        return;
    }
    // linha() gives the edit buffer for the edited row, so the panel shows unposted values.
    const RestoPagar &r = m_model->linha(row);
    lblEmpenho->setText(QString::number(r.NEMPG));
    lblFornecedor->setText(r.NOME);
    lblValor->setText(r.VADEM.toBrazilian());
    // The history box is reset only when its text differs, so a refresh does not throw away the
    // user's selection or scroll position.
    if (memHistorico->toPlainText() != r.PRODU)
        memHistorico->setPlainText(r.PRODU);
}

bool TfrmrestosManu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only the grid and the editors have this filter, so anything other than the grid is an
        // editor.
        const bool editor = watched != DBGrid1;
        if (key == Qt::Key_F1 || key == Qt::Key_F2) {
            // The editor's text is committed before the lookup, so a lookup on a row being typed
            // starts from what was typed.
            if (editor)
                static_cast<RestosDelegate *>(DBGrid1->itemDelegate())->commitAndClose(static_cast<QWidget *>(watched));
            guarded(m_messages, [this, key] { DBGrid1KeyDown(key); });
            // The key is consumed in both the grid and the editor.
            return true;
        }
        // Esc in an open editor is left to the editor; only from the grid itself does it drop the
        // row's pending changes.
        if (key == Qt::Key_Escape && !editor && m_model->editando()) {
            m_model->cancelaEdicao(); // Esc drops the row's unposted changes
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmrestosManu::DBGrid1KeyDown(int key)
{
    if (key == Qt::Key_F1)
        pesquisa(LocalizaUnidade);
    else if (key == Qt::Key_F2)
        pesquisa(LocalizaCategoria);
}

void TfrmrestosManu::pesquisa(int modo)
{
    const int row = linhaAtual();
    if (row < 0)
        return;
    // The lookup's mode, mask, query, offered filter, result column and target field all come from
    // the chosen configuration.
    const RestosPesquisa escolha = modo == LocalizaUnidade ? pesquisaUnidadeResto() : pesquisaCategoriaResto();
    TFrmLocalizadespesa pesquisa(m_db, m_messages, this);
    pesquisa.Tag = escolha.modo;
    pesquisa.setMascara(escolha.mascara);
    pesquisa.setConsulta(escolha.consulta);
    pesquisa.filtro = escolha.oferecida;
    // Cancel or an empty result leaves the row untouched.
    if (!executaPesquisa(pesquisa) || pesquisa.vazio())
        return;
    // The chosen value goes to the row, also when the row is already being edited.
    const QString valor = pesquisa.valor(escolha.coluna).toString();
    // While another row is in edit the value is dropped, as editar would refuse it too.
    if (m_model->editando() && m_model->linhaEditada() != row)
        return;
    m_model->editar(row, escolha.campo, valor);
}

void TfrmrestosManu::DBGrid1TitleClick(int column)
{
    // A failed post cancels the sort, so the edited row keeps its place and its index stays valid.
    if (!m_model->post())
        return;
    m_restos.sortBy(RestosModel::colunas().value(column).campo);
    m_model->recarrega();
    // After sorting the cursor returns to the first row.
    vaiPara(0);
    atualizaDetalhe();
}

void TfrmrestosManu::BtnImprimirClick()
{
    // Only posts; the window stays open, and on failure the row stays in edit with the message
    // already shown.
    m_model->post();
}

void TfrmrestosManu::btncancelClick()
{
    reject();
}

void TfrmrestosManu::BitBtn1Click()
{
    // Posting first keeps the pending row from being lost when the model is reset after the bulk
    // run.
    if (!m_model->post())
        return;
    const int row = linhaAtual();
    DBGrid1->setUpdatesEnabled(false);
    // Restores grid painting on every exit, including the early return and an exception out of
    // corrigir99.
    struct Resume
    {
        QTableView *grid;
        ~Resume() { grid->setUpdatesEnabled(true); }
    } resume{DBGrid1};
    // -1 means the user declined; nothing changed, so no reload is needed.
    if (m_restos.corrigir99(true) < 0)
        return;
    m_model->recarrega();
    // Returns to the same row index, clamped to the list.
    vaiPara(row);
}

void TfrmrestosManu::btnimprimeClick()
{
    const RelatorioRestosResult result = RelatorioRestos(m_db).run(m_messages);
    // A failed run produces no report.
    if (result.failed)
        return;
    const ReportHeaderData header = readReportHeader(m_db);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::Document document;
    try {
        document = report::layoutForPrinting(relatorioRestosReport(header.clnt1, result.lines), {QVariantMap()});
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The preview opens only after the wait cursor is gone.
    presentReport(document);
}


} // namespace sigap
