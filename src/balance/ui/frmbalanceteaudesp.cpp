/*
 * Dialog that shows the trial balance of a chosen month, kind and entity. It lets the user
 * recalculate it, list inconsistencies, print it and open an account's ledger. The two combos and
 * the entity field feed selection(), which BalanceWorkspace uses for rows and totals in
 * BalanceteModel and which TrialBalance uses to recalculate. Checks fill Memo1 inside the Perros
 * panel that is laid over the grid. Signal handlers go through run(), which turns thrown errors
 * into message boxes. Shared state links the handlers: the same-code answer, the AUDESP code,
 * RECALCULANDO, m_loaded and m_totals. Questions, the entity search, report preview and the ledger
 * are reached through function members assigned in the constructor.
 */
#include "balance/ui/frmbalanceteaudesp.h"

#include "balance/inconsistencychecks.h"
#include "balance/trialbalance.h"
#include "balance/trialbalancereports.h"
#include "balance/ui/frmchecktitulo.h"
#include "data/database.h"
#include "reports/print/reportrender.h"
#include "reports/publicacao.h"
#include "reports/ui/frmaguarde.h"
#include "reports/ui/frmpesquisaempresa.h"
#include "reports/ui/frmrazao.h"
#include "sigap/entitycode.h"
#include "sigap/ui/artwork.h"
#include "sigap/ui/messageboxmessages.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sigap {

namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QString kRecalcularDesabilitado = QStringLiteral(
    "O botão recalcular será desabilitado, pois, os valores serão calculados sobre a importação do balancete "
    "individual de cada entidade!!!");
const QString kSemEncerramento = QStringLiteral(
    "Não foi encontrado nenhum lançamento de encerramento! Portanto não será possível calcular o balancete!");
const QString kSemFinalizacao = QStringLiteral(
    "Não foi encontrado nenhum lançamento de finalização! Portanto não será possível calcular o balancete!");

// Alternate row tints for the grid, and the highlight colour of the selected row.
const QColor kOdd(239, 239, 230);
const QColor kEven(247, 247, 239);
const QColor kSelected(247, 222, 156);

// An inverted row stays red with white text even when selected.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Clearing the selected state for rows flagged through Qt::UserRole makes the view paint the
    // model's red background and white text instead of the palette highlight.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::UserRole).toBool())
            option->state &= ~QStyle::State_Selected;
    }
};

// Push button with an object name and a hand cursor.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Bold, right-aligned framed label for one of the four totals.
QLabel *totalLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A question with buttons of its own; returns the index of the button pressed, -1 when the
// box was closed without one.
int askWithButtons(QWidget *parent, const QString &title, const QString &text, const QStringList &buttons, int width)
{
    // With NoButton, only the caption buttons added below show.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> added;
    for (const QString &caption : buttons) {
        QPushButton *b = box.addButton(caption, QMessageBox::ActionRole);
        b->setFixedWidth(width);
        b->setCursor(Qt::PointingHandCursor);
        added << b;
    }
    box.addButton(QMessageBox::Cancel)->hide(); // Esc closes the box without an answer
    box.exec();
    // The result is the position in buttons, so the second caption gives 1. A box closed with Esc
    // or the hidden Cancel returns a button outside added, which gives -1.
    return int(added.indexOf(box.clickedButton()));
}

} // namespace

// ---- the grid's rows ------------------------------------------------------------

void BalanceteModel::setRows(QList<DisplayRow> rows)
{
    // Rows are replaced wholesale, so a model reset is signalled rather than row inserts.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// A flat table: any valid parent has no children.
int BalanceteModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int BalanceteModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant BalanceteModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range indexes yield an empty variant for every role.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DisplayRow &r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Conta: return formatarConta(r.BALCO);
        case Ug: return r.UG;
        case Tp: return r.TIPO;
        case Titco: return r.TITCO;
        case Gr: return r.GRUPO;
        case SaldoInicial: return r.SALDO_INICIAL.toBrazilian();
        case Debit: return r.DEBIT.toBrazilian();
        case Credi: return r.CREDI.toBrazilian();
        case SaldoFinal: return r.SALDO_FINAL.toBrazilian();
        case Dc: return r.D_C;
        case Cc: return r.CC();
        }
        return {};
    case Qt::TextAlignmentRole:
        // Right-aligns every column from SaldoInicial to SaldoFinal, so those four must stay
        // adjacent in the column order.
        if (index.column() >= SaldoInicial && index.column() <= SaldoFinal)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Record numbers start at 1: odd rows in the first tint. Inverted balances in red.
        if (r.invertido())
            return QColor(Qt::red);
        // Row 0 is record 1: (0 + 1) % 2 == 1, so it takes kOdd.
        return (index.row() + 1) % 2 == 1 ? kOdd : kEven;
    case Qt::ForegroundRole:
        if (r.invertido())
            return QColor(Qt::white);
        // Inverted rows have already returned white; otherwise synthetic rows are black and
        // analytic rows blue.
        return r.sintetica() ? QColor(Qt::black) : QColor(Qt::blue);
    case Qt::FontRole:
        if (r.sintetica()) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    // Read by GridDelegate to stop the selection colour hiding inverted rows.
    case Qt::UserRole:
        return r.invertido();
    }
    return {};
}

QVariant BalanceteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Titles follow the column order; sections outside 0..ColumnCount-1 get no title.
    static const char *const titles[] = {"CONTA", "UG", "TP", "TITCO", "GR", "SALDO_INICIAL",
                                         "DEBIT", "CREDI", "SALDO_FINAL", "D_C", "CC"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

// ---- the window -----------------------------------------------------------------

TfrmBalanceteAUDESP::TfrmBalanceteAUDESP(Database &db, Messages &messages, QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages), m_ws(db), m_busy(std::make_unique<AguardeIndicator>())
{
    // The five function members are assigned here, and later calls go through them.
    setObjectName(QStringLiteral("frmBalanceteAUDESP"));
    setWindowTitle(QStringLiteral("Balancete das contas"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // Returns 0 for the selected entity only, 1 for every entity with the same AUDESP code, and -1
    // when closed.
    askSameCode = [this] {
        return askWithButtons(this, QStringLiteral("DIARIO TCE"),
                              QStringLiteral("Desela Calcular os Balancetes...") + QString(87, QLatin1Char(' ')),
                              {QStringLiteral("&Apenas da Entidade Selecionada"),
                               QStringLiteral("&Para as Entidades do Mesmo Cód.Audesp")},
                              230);
    };
    askOpening = [this] {
        const int answer = askWithButtons(
            this, QStringLiteral("BALANCETE"),
            QStringLiteral("Visualizar a <Abertura atual> ou <XML carregado contendo o encerramento> "),
            {QStringLiteral("&Abertura"), QStringLiteral("&XML"), QStringLiteral("&Cancelar")}, 80);
        // Maps the answers: Abertura (0) gives 0, XML (1) gives -1, and Cancelar or closing gives
        // 1. btnvisualizarClick uses 0 and -1 as the month to show and stops on 1.
        return answer == 0 ? 0 : answer == 1 ? -1 : 1;
    };
    // On cancel this returns false and leaves both outputs untouched.
    pesquisaEmpresa = [this](QString *empresa, QString *nome) {
        TFrmPesquisaEmpresa search(m_db, this);
        if (search.exec() != QDialog::Accepted)
            return false;
        *empresa = search.empresa();
        *nome = search.nome();
        return true;
    };
    presentReport = [this](const report::Document &document) { previewModal(document, m_messages, this); };
    // Fills the ledger dialog's fields, with dates as dd/MM/yyyy, and then triggers its OK action.
    abrirRazao = [this](const RazaoRequest &r) {
        TFrmRazao razao(m_db, m_messages, this);
        razao.presentReport = presentReport;
        razao.editempresa->setText(r.entidade);
        razao.dbbalco->setText(r.conta);
        razao.de->setText(r.de.toString(QStringLiteral("dd/MM/yyyy")));
        razao.ate->setText(r.ate.toString(QStringLiteral("dd/MM/yyyy")));
        razao.btnokClick();
    };

    build();
    resize(1180, 720);
}

TfrmBalanceteAUDESP::~TfrmBalanceteAUDESP() = default;

void TfrmBalanceteAUDESP::build()
{
    // No outer margins, so the title bar spans the whole width.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RzPanel3 = new QFrame(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    RzPanel3->setAutoFillBackground(true);
    QPalette pal = RzPanel3->palette();
    pal.setColor(QPalette::Window, QColor(51, 98, 115));
    RzPanel3->setPalette(pal);
    auto *title = new QHBoxLayout(RzPanel3);
    title->setContentsMargins(10, 6, 10, 6);
    Label4 = new QLabel(QStringLiteral("Balancete das contas "), RzPanel3);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont tf = Label4->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 4);
    Label4->setFont(tf);
    Label4->setStyleSheet(QStringLiteral("color: white;"));
    title->addWidget(Label4);
    title->addStretch(1);
    layout->addWidget(RzPanel3);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 6, 8, 6);
    body->addWidget(buildSelection());
    body->addWidget(buildButtons());

    // The grid takes the stretch of the body layout.
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes sobre a conta para visualizar os lançamentos do periodo !"));
    m_model = new BalanceteModel(this);
    DBGrid1->setModel(m_model);
    DBGrid1->setItemDelegate(new GridDelegate(DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    QFont gridFont = DBGrid1->font();
    gridFont.setPointSizeF(gridFont.pointSizeF() - 1);
    DBGrid1->setFont(gridFont);
    DBGrid1->verticalHeader()->setFixedWidth(12);
    QPalette gp = DBGrid1->palette();
    gp.setColor(QPalette::Highlight, kSelected);
    gp.setColor(QPalette::HighlightedText, Qt::black);
    DBGrid1->setPalette(gp);
    // One width per column, in the model's column order.
    const int widths[] = {170, 30, 28, 250, 28, 112, 108, 108, 112, 34, 44};
    for (int c = 0; c < BalanceteModel::ColumnCount; ++c)
        DBGrid1->setColumnWidth(c, widths[c]);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { run([this] { DBGrid1DblClick(); }); });
    body->addWidget(DBGrid1, 1);
    body->addWidget(buildBottom());
    layout->addLayout(body, 1);

    // Perros is not placed in any layout; placePerros positions it over the grid by hand.
    buildPerros();
}

QWidget *TfrmBalanceteAUDESP::buildSelection()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);

    auto *mesBox = new QVBoxLayout;
    mesBox->addWidget(new QLabel(QStringLiteral("Mês de Referência"), panel));
    RzMes = new QComboBox(panel);
    RzMes->setObjectName(QStringLiteral("RzMes"));
    // The combo index is the month number passed to the workspace and the calculation; index -1
    // means no month, which selectionComplete refuses.
    RzMes->addItems(TrialBalance::periodLabels());
    RzMes->setMaxVisibleItems(15);
    RzMes->setCurrentIndex(-1);
    RzMes->setMinimumWidth(220);
    mesBox->addWidget(RzMes);
    row->addLayout(mesBox);

    auto *tipoBox = new QVBoxLayout;
    tipoBox->addWidget(new QLabel(QStringLiteral("Tipo de Balancete Contábil"), panel));
    COMBOTIPO = new QComboBox(panel);
    COMBOTIPO->setObjectName(QStringLiteral("COMBOTIPO"));
    // The kind index is compared with TrialBalance::Isolado throughout.
    COMBOTIPO->addItems(TrialBalance::kindLabels());
    COMBOTIPO->setCurrentIndex(-1);
    COMBOTIPO->setMinimumWidth(210);
    tipoBox->addWidget(COMBOTIPO);
    row->addLayout(tipoBox);

    PAINELEMPRESA = new QGroupBox(QStringLiteral(" Entidade "), panel);
    PAINELEMPRESA->setObjectName(QStringLiteral("PAINELEMPRESA"));
    auto *ent = new QHBoxLayout(PAINELEMPRESA);
    editempresa = new QLineEdit(PAINELEMPRESA);
    editempresa->setObjectName(QStringLiteral("editempresa"));
    editempresa->setFixedWidth(60);
    // The filter watches this field for focus loss and for the navigation keys.
    editempresa->installEventFilter(this);
    btnconsultaPre = new QToolButton(PAINELEMPRESA);
    btnconsultaPre->setObjectName(QStringLiteral("btnconsultaPre"));
    btnconsultaPre->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    btnconsultaPre->setIcon(art::icon(art::Pic::Entity));
    btnconsultaPre->setCursor(Qt::PointingHandCursor);
    LABELEMPRESA = new QLabel(QStringLiteral("???"), PAINELEMPRESA);
    LABELEMPRESA->setObjectName(QStringLiteral("LABELEMPRESA"));
    LABELEMPRESA->setMinimumWidth(260);
    ent->addWidget(editempresa);
    ent->addWidget(btnconsultaPre);
    ent->addWidget(LABELEMPRESA, 1);
    row->addWidget(PAINELEMPRESA, 1);

    // Every change, including a programmatic one that is not blocked, runs its handler through
    // run().
    connect(RzMes, &QComboBox::currentIndexChanged, this, [this] { run([this] { RzMesChange(); }); });
    connect(COMBOTIPO, &QComboBox::currentIndexChanged, this, [this] { run([this] { COMBOTIPOChange(); }); });
    connect(btnconsultaPre, &QToolButton::clicked, this, [this] { run([this] { btnconsultaPreClick2(); }); });
    return panel;
}

QWidget *TfrmBalanceteAUDESP::buildButtons()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 4, 0, 4);
    btnvisualizar = button(panel, "btnvisualizar", QStringLiteral("Visualizar"));
    btnrecalcular = button(panel, "btnrecalcular", QStringLiteral("Recalcular"));
    btnerros = button(panel, "btnerros", QStringLiteral("Inconsistências"));
    row->addWidget(btnvisualizar);
    row->addWidget(btnrecalcular);
    row->addWidget(btnerros);
    row->addStretch(1);
    auto *search = new QGroupBox(QStringLiteral("Localizar Conta"), panel);
    auto *sl = new QHBoxLayout(search);
    sl->setContentsMargins(6, 2, 6, 2);
    Edit1 = new QLineEdit(search);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(160);
    Edit1->installEventFilter(this);
    btnlocconta = new QToolButton(search);
    btnlocconta->setObjectName(QStringLiteral("btnlocconta"));
    btnlocconta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnlocconta->setCursor(Qt::PointingHandCursor);
    sl->addWidget(Edit1);
    sl->addWidget(btnlocconta);
    row->addWidget(search);

    connect(btnvisualizar, &QPushButton::clicked, this, [this] { run([this] { btnvisualizarClick(); }); });
    connect(btnrecalcular, &QPushButton::clicked, this, [this] { run([this] { btnrecalcularClick(); }); });
    connect(btnerros, &QPushButton::clicked, this, [this] { run([this] { btnerrosClick(); }); });
    connect(btnlocconta, &QToolButton::clicked, this, [this] { run([this] { btnloccontaClick(); }); });
    return panel;
}

QWidget *TfrmBalanceteAUDESP::buildBottom()
{
    auto *panel = new QWidget(this);
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 4, 0, 0);
    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    DBText1 = totalLabel(panel, "DBText1");
    DBText2 = totalLabel(panel, "DBText2");
    DBText3 = totalLabel(panel, "DBText3");
    DBText4 = totalLabel(panel, "DBText4");
    // In setTotals, DBText1 shows the opening balance, DBText2 credits, DBText3 debits and DBText4
    // the final balance.
    for (QLabel *l : {DBText1, DBText2, DBText3, DBText4})
        totals->addWidget(l);
    col->addLayout(totals);

    auto *legend = new QHBoxLayout;
    auto *red = new QLabel(panel);
    red->setFixedSize(16, 16);
    red->setStyleSheet(QStringLiteral("background: red; border: 1px solid #800;"));
    legend->addWidget(red, 0, Qt::AlignTop);
    Label2 = new QLabel(QStringLiteral("(Contas em vermelho)->Saldos finais invertidos em relação a sua natureza.\n"
                                       " Merecem uma análise mais detalhada. Pois podem conter erros na abertura ou "
                                       "nos lançamentos mensais.\n"
                                       "Clique 2 vezes na linha em vermelho para visualizar os lançamentos do periodo "
                                       "e analise-os!"),
                        panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    legend->addWidget(Label2, 1);
    BitBtn3 = button(panel, "BitBtn3", QStringLiteral("Imprimir"));
    BitBtn3->setIcon(art::icon(art::Pic::Print));
    btncancel = button(panel, "btncancel", QStringLiteral("Fechar"));
    legend->addWidget(BitBtn3, 0, Qt::AlignBottom);
    legend->addWidget(btncancel, 0, Qt::AlignBottom);
    col->addLayout(legend);

    connect(BitBtn3, &QPushButton::clicked, this, [this] { run([this] { BitBtn3Click(); }); });
    connect(btncancel, &QPushButton::clicked, this, [this] { run([this] { btncancelClick(); }); });
    return panel;
}

void TfrmBalanceteAUDESP::buildPerros()
{
    // Overlay frame created hidden; showPerros places it, shows it and raises it.
    Perros = new QFrame(this);
    Perros->setObjectName(QStringLiteral("Perros"));
    Perros->setFrameShape(QFrame::Box);
    Perros->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(Perros);
    auto *caption = new QLabel(QStringLiteral("Inconsistências entre as contas"), Perros);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    layout->addWidget(caption);
    Memo1 = new QPlainTextEdit(Perros);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // No wrapping keeps the fixed-width check lines aligned.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = button(Perros, "BitBtn1", QStringLiteral("Imprimir"));
    BitBtn1->setIcon(art::icon(art::Pic::Print));
    BitBtn2 = button(Perros, "BitBtn2", QStringLiteral("Fechar"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    Perros->hide();
    connect(BitBtn1, &QPushButton::clicked, this, [this] { run([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { run([this] { BitBtn2Click(); }); });
}

// The panel lies over the grid.
void TfrmBalanceteAUDESP::placePerros()
{
    // The panel is inset 40 px on each side and 20 px top and bottom. A 1000 x 500 grid at (8, 80)
    // gives a 920 x 460 panel at (48, 100).
    const QRect grid = DBGrid1->geometry();
    Perros->setGeometry(grid.adjusted(40, 20, -40, -20));
}

void TfrmBalanceteAUDESP::resizeEvent(QResizeEvent *event)
{
    // Keeps the panel over the grid as the window is resized.
    QDialog::resizeEvent(event);
    placePerros();
}

void TfrmBalanceteAUDESP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placePerros();
    // Runs only on the first show. The zero-delay timer lets the show finish before FormShow can
    // load data or raise messages.
    if (!m_shown) {
        m_shown = true;
        QTimer::singleShot(0, this, [this] { run([this] { FormShow(); }); });
    }
}

void TfrmBalanceteAUDESP::run(const std::function<void()> &handler)
{
    // BalanceError becomes a plain warning with its own text; any other std::exception becomes the
    // general error box; other thrown types are not caught.
    try {
        handler();
    } catch (const BalanceError &e) {
        m_messages.warning(kAtencao, e.message());
    } catch (const std::exception &e) {
        showGeneralError(m_messages, errorMessage(e));
    }
}

bool TfrmBalanceteAUDESP::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the entity field validates it. Returning false still lets the focus change happen.
    if (watched == editempresa && event->type() == QEvent::FocusOut) {
        run([this] { editempresaExit2(); });
        return false;
    }
    // Only key presses in the two edit fields are handled below.
    if (event->type() != QEvent::KeyPress || (watched != editempresa && watched != Edit1))
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Down, or Enter in the entity field, moves to the next control; Up moves back in either
    // field.
    if (key->key() == Qt::Key_Down || (enter && watched == editempresa)) {
        focusNextChild();
        return true;
    }
    if (key->key() == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    if (watched == Edit1) {
        if (enter) {
            run([this] { btnloccontaClick(); });
            return true;
        }
        // Only digits, the comma, Backspace and Ctrl+V; keys without a character (arrows,
        // Delete) are not typing and pass.
        if (key->matches(QKeySequence::Paste) || key->key() == Qt::Key_Backspace)
            return false;
        const QString text = key->text();
        // A single digit or comma passes. A letter is swallowed, and so is any multi-character
        // text.
        if (!text.isEmpty() && !(text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char(','))))
            return true;
    }
    return false;
}

// ---- period, kind and entity ------------------------------------------------------

void TfrmBalanceteAUDESP::FormShow()
{
    // Applies the recalc rule of the current kind. Rows load automatically only when both combos
    // are above index 0.
    RECALCULANDO = false;
    COMBOTIPOChange();
    if (RzMes->currentIndex() > 0 && COMBOTIPO->currentIndex() > 0)
        btnvisualizarClick();
}

void TfrmBalanceteAUDESP::RzMesChange()
{
    if (COMBOTIPO->currentIndex() >= 0)
        return;
    // A period chosen first: the isolated trial balance of the main entity.
    {
        // Blocking stops the index change from running COMBOTIPOChange through the signal, so it
        // runs once, explicitly, on the next line.
        const QSignalBlocker block(COMBOTIPO);
        COMBOTIPO->setCurrentIndex(TrialBalance::Isolado);
    }
    COMBOTIPOChange();
    // The main entity is filled in and validated as if the user had left the field.
    editempresa->setText(mainEntity(m_db));
    editempresaExit2();
}

void TfrmBalanceteAUDESP::COMBOTIPOChange()
{
    const int tipo = COMBOTIPO->currentIndex();
    // The entity panel shows only for the isolated kind; other kinds clear the entity, so
    // selection() carries an empty one.
    PAINELEMPRESA->setVisible(tipo == TrialBalance::Isolado);
    if (tipo != TrialBalance::Isolado)
        editempresa->clear();
    bool enabled = true;
    // The button state changes only when the workspace returns a rule for this kind, and disabling
    // it is announced.
    if (m_ws.kindRecalcRule(tipo, &enabled)) {
        btnrecalcular->setEnabled(enabled);
        if (!enabled)
            m_messages.warning(kAtencao, kRecalcularDesabilitado);
    }
}

void TfrmBalanceteAUDESP::editempresaExit2()
{
    // The look-up moves the focus, which would check the entity again meanwhile.
    if (m_checkingEntity)
        return;
    // The rollback resets the flag on every exit, including a thrown error.
    const QScopedValueRollback<bool> checking(m_checkingEntity, true);
    // An empty field clears the name without a lookup.
    if (editempresa->text().trimmed().isEmpty()) {
        LABELEMPRESA->clear();
        return;
    }
    const BalanceWorkspace::EntityCheck check = m_ws.checkEntity(editempresa->text());
    // An unknown entity opens the search and returns the focus to the field.
    if (!check.found) {
        LABELEMPRESA->clear();
        btnconsultaPreClick2();
        editempresa->setFocus();
        return;
    }
    LABELEMPRESA->setText(check.nome);
    // The entity may set the recalc button state too, with the same warning when it is disabled.
    if (check.setsRecalc) {
        btnrecalcular->setEnabled(check.recalcEnabled);
        if (!check.recalcEnabled)
            m_messages.warning(kAtencao, kRecalcularDesabilitado);
    }
}

void TfrmBalanceteAUDESP::btnconsultaPreClick2()
{
    QString empresa;
    QString nome;
    // Without a search function nothing is looked up, but the focus still returns to the field.
    if (pesquisaEmpresa && pesquisaEmpresa(&empresa, &nome)) {
        editempresa->setText(empresa);
        LABELEMPRESA->setText(nome);
    }
    if (editempresa->isEnabled() && editempresa->isVisible())
        editempresa->setFocus();
}

bool TfrmBalanceteAUDESP::selectionComplete()
{
    // Warns, then focuses the list and opens it when it is usable. The checks go in order: month,
    // kind, then the entity for the isolated kind only.
    auto refuse = [this](QComboBox *list, const QString &text) {
        m_messages.warning(kAtencao, text);
        if (list->isVisible() && list->isEnabled()) {
            list->setFocus();
            list->showPopup();
        }
        return false;
    };
    if (RzMes->currentIndex() < 0)
        return refuse(RzMes, QStringLiteral("Especifique o Mês de Referência!"));
    if (COMBOTIPO->currentIndex() < 0)
        return refuse(COMBOTIPO, QStringLiteral("Especifique o tipo de balancete!"));
    if (COMBOTIPO->currentIndex() == TrialBalance::Isolado && editempresa->text().trimmed().isEmpty()) {
        m_messages.warning(kAtencao, QStringLiteral("Especifique a Entidade Contabil!"));
        if (editempresa->isVisible() && editempresa->isEnabled())
            editempresa->setFocus();
        return false;
    }
    return true;
}

void TfrmBalanceteAUDESP::sameCodeQuestion()
{
    // Without a question the flag is cleared and a non-zero code replaces the stored one. With a
    // question the code is stored, and a closed box (-1) leaves TODAS_MESMO_COD as it was.
    const BalanceWorkspace::SameCode q = m_ws.sameCodeQuestion(COMBOTIPO->currentIndex(), editempresa->text());
    if (!q.ask) {
        TODAS_MESMO_COD = false;
        if (q.codAudesp != 0)
            COD_AUDESP_ENTIDADE = q.codAudesp;
        return;
    }
    COD_AUDESP_ENTIDADE = q.codAudesp;
    const int answer = askSameCode ? askSameCode() : -1;
    if (answer >= 0)
        TODAS_MESMO_COD = answer == 1;
}

BalanceSelection TfrmBalanceteAUDESP::selection() const
{
    BalanceSelection s;
    s.mes = RzMes->currentIndex();
    s.tipo = COMBOTIPO->currentIndex();
    s.entidade = editempresa->text().trimmed();
    // The same-code choice only applies to the isolated kind.
    s.todasMesmoCod = TODAS_MESMO_COD && s.tipo == TrialBalance::Isolado;
    s.codAudesp = COD_AUDESP_ENTIDADE;
    return s;
}

QString TfrmBalanceteAUDESP::kindText() const { return COMBOTIPO->currentText(); }
QString TfrmBalanceteAUDESP::periodText() const { return RzMes->currentText(); }

// ---- recalculation, display, checks ----------------------------------------------

void TfrmBalanceteAUDESP::btnrecalcularClick()
{
    if (!selectionComplete())
        return;
    if (!m_messages.question(kAtencao,
                             QStringLiteral("Recalcular ") + kindText() + QStringLiteral(" Referente a ") + periodText()
                                 + QLatin1Char('?'),
                             true))
        return;
    // The same-code question comes after confirmation, because selection() below reads its answer.
    sameCodeQuestion();

    // Postings in accounts missing from the chart would be left out: list them, compute nothing.
    Memo1->clear();
    // Missing-account lines from the workspace abort the recalculation and are shown in the panel
    // instead.
    const QStringList missing = m_ws.missingAccountLines(selection());
    if (!missing.isEmpty()) {
        Memo1->setPlainText(missing.join(QLatin1Char('\n')));
        showPerros();
        return;
    }

    TrialBalance balance(m_db, m_messages, m_busy.get());
    balance.TODAS_MESMO_COD = selection().todasMesmoCod;
    balance.COD_AUDESP_ENTIDADE = COD_AUDESP_ENTIDADE;
    // A false return stops here, with no display and no checks.
    if (!balance.CALCULA_BALANCETE(RzMes->currentIndex(), COMBOTIPO->currentIndex(), editempresa->text().trimmed()))
        return;

    // RECALCULANDO stops btnvisualizarClick from asking the same-code question a second time. The
    // Reset guard clears it even if the display throws.
    RECALCULANDO = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{RECALCULANDO};
    btnvisualizarClick();
    RECALCULANDO = false;
    m_messages.warning(kAtencao, QStringLiteral("Calculo efetuado!"));

    // After a completed calculation, postings on synthetic accounts are checked; a failed check
    // only warns.
    TFRMCHECKTITULO check(m_db, m_messages, this);
    check.presentReport = presentReport;
    if (!check.VERIFICA_LANCAMENTOS_TITULO())
        m_messages.warning(QStringLiteral("ERRO NA CHECAGEM"),
                           QStringLiteral("Os lançamentos mostrados anteriormente em contas títulos podem prejudicar o "
                                          "balancete!"));
}

void TfrmBalanceteAUDESP::btnvisualizarClick()
{
    if (!selectionComplete())
        return;
    if (!RECALCULANDO)
        sameCodeQuestion();
    const BalanceSelection sel = selection();
    BalanceWorkspace::DisplayPeriod period = m_ws.displayPeriod(sel);
    if (period.ask) {
        // Without the hook the answer defaults to 1, which aborts the display.
        const int answer = askOpening ? askOpening() : 1;
        if (answer != 0 && answer != -1)
            return;
        period.mes = answer;
    }
    // The month actually shown is remembered, and it may be 0 or -1 from the opening question.
    m_displayMes = period.mes;
    QList<DisplayRow> rows = m_ws.rows(sel, m_displayMes);
    m_totals = m_ws.totals(sel, m_displayMes);
    // Emptiness is read before the rows are moved into the model.
    const bool empty = rows.isEmpty();
    m_model->setRows(std::move(rows));
    // The grid counts as loaded even when empty, so search and checks work on the empty result.
    m_loaded = true;
    setTotals();
    if (empty) {
        m_messages.warning(kAtencao, QStringLiteral("Clique em recalcular! Pois nada foi encontrado para o mês escolhido!"));
        return;
    }
    // Checks run only when rows exist; their lines are already in Memo1 when the panel opens.
    if (INCONSISTENCIAS()) {
        m_messages.warning(kAtencao, QStringLiteral("Algumas inconsistências precisam ser corrigidas!"));
        showPerros();
    }
}

bool TfrmBalanceteAUDESP::INCONSISTENCIAS()
{
    // The memo is cleared first, so it holds only this run's lines.
    Memo1->clear();
    InconsistencyChecks checks(m_db, m_busy.get());
    const InconsistencyChecks::Result r =
        checks.INCONSISTENCIAS(RzMes->currentIndex(), COMBOTIPO->currentIndex(), editempresa->text(), m_totals);
    // A result without an entity reveals the entity panel for input and reports that nothing was
    // found.
    if (r.semEntidade) {
        PAINELEMPRESA->setVisible(true);
        editempresa->setFocus();
        return false;
    }
    Memo1->setPlainText(r.lines.join(QLatin1Char('\n')));
    return r.found;
}

void TfrmBalanceteAUDESP::btnerrosClick()
{
    // Before anything is loaded, this does a full display, which runs the checks itself.
    if (!m_loaded) {
        btnvisualizarClick();
        return;
    }
    if (INCONSISTENCIAS())
        showPerros();
    else
        m_messages.warning(kAtencao, QStringLiteral("Nenhuma inconsistencia foi encontrada!"));
}

void TfrmBalanceteAUDESP::showPerros()
{
    // The panel is placed again first, in case the grid moved while the panel was hidden.
    placePerros();
    Perros->show();
    Perros->raise();
}

void TfrmBalanceteAUDESP::setTotals()
{
    DBText1->setText(m_totals.SALDO_INICIAL.toBrazilian());
    DBText2->setText(m_totals.CREDI.toBrazilian());
    DBText3->setText(m_totals.DEBIT.toBrazilian());
    DBText4->setText(m_totals.SALDO_FINAL.toBrazilian());
}

void TfrmBalanceteAUDESP::btnloccontaClick()
{
    if (!m_loaded)
        return;
    // The search compares the raw BALCO, not the formatted text, case-insensitively, and selects
    // the first match. An empty field matches the first row.
    const QString wanted = Edit1->text().trimmed();
    const QList<DisplayRow> &rows = m_model->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].BALCO.startsWith(wanted, Qt::CaseInsensitive)) {
            DBGrid1->setCurrentIndex(m_model->index(i, 0));
            DBGrid1->scrollTo(m_model->index(i, 0), QAbstractItemView::PositionAtCenter);
            return;
        }
    }
    m_messages.warning(kAtencao, QStringLiteral("Conta não localizada!"));
}

void TfrmBalanceteAUDESP::DBGrid1DblClick()
{
    if (!m_loaded)
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    // The row comes from the current index, which the double-click has already set.
    const DisplayRow &row = m_model->rows().at(current.row());
    if (row.sintetica()) {
        m_messages.warning(kAtencao, QStringLiteral("PARA EMITIR O RAZÃO DA CONTA! CLIQUE DUAS VEZES SOBRE UMA CONTA "
                                                    "ANALITICA! ESSA CONTA É SINTÉTICA!"));
        return;
    }
    RazaoRequest request;
    const int mes = RzMes->currentIndex();
    // A failed date lookup means the closing posting is missing for month 13, or the final posting
    // for any other month.
    if (!m_ws.ledgerDates(mes, m_db.anoExercicio().toInt(), &request.de, &request.ate)) {
        m_messages.warning(kAtencao, mes == 13 ? kSemEncerramento : kSemFinalizacao);
        return;
    }
    request.entidade = editempresa->text().trimmed();
    request.conta = row.BALCO;
    if (abrirRazao)
        abrirRazao(request);
}

// ---- printing -------------------------------------------------------------------

void TfrmBalanceteAUDESP::BitBtn3Click()
{
    // The panel is hidden before printing; the page count is filled in before the preview.
    Perros->hide();
    const report::Definition def =
        balanceteReport(readReportHeader(m_db), m_db.anoExercicio(), kindText(), periodText(), m_totals);
    report::Document document = report::layoutForPrinting(def, balanceteRows(m_model->rows()));
    numberPages(document);
    presentReport(document);

    // Then offered to the transparency portal, with the grid left as it is meanwhile.
    DBGrid1->setUpdatesEnabled(false);
    // The guard turns grid updates back on however SALVA_WEB ends, including when it throws.
    struct Resume
    {
        QWidget *grid;
        ~Resume() { grid->setUpdatesEnabled(true); }
    } resume{DBGrid1};
    // The entity is passed untrimmed; balancetePublicacao trims it for the isolated kind. The
    // callback writes the already laid-out document as a PDF.
    SALVA_WEB(m_db, m_messages,
              balancetePublicacao(COMBOTIPO->currentIndex(), RzMes->currentIndex(), editempresa->text()),
              [&document](const QString &file) { return report::CONFIGURA_RELATORIO(document, QStringLiteral("PDF"), file); });
}

void TfrmBalanceteAUDESP::BitBtn1Click()
{
    // The memo is split into lines here, and inconsistenciasRows joins them back into one MEMO
    // field.
    const report::Definition def = inconsistenciasReport(readReportHeader(m_db), m_db.anoExercicio(), kindText(), periodText());
    report::Document document =
        report::layoutForPrinting(def, inconsistenciasRows(Memo1->toPlainText().split(QLatin1Char('\n'))));
    numberPages(document);
    presentReport(document);
}

void TfrmBalanceteAUDESP::BitBtn2Click() { Perros->hide(); }

void TfrmBalanceteAUDESP::btncancelClick()
{
    Perros->hide();
    // The panel is hidden before closing.
    close();
}

} // namespace sigap
