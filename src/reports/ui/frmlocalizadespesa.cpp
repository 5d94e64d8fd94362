/*
 * Implements a search dialog whose grid is backed by LocalizaModel, which holds one query result
 * as column names plus rows of values in memory. Typing in the code field or the description field
 * clears the other field, builds a query from Tag and the typed text, and runs it through abre.
 * abre reads every row, drops rows rejected by the optional filtro, replaces the model's contents
 * and selects the first row. On the first show, the query given to setConsulta runs. The
 * navigation buttons and header clicks, which sort, move the current row. valor and vazio read
 * that row and the row count.
 */
#include "reports/ui/frmlocalizadespesa.h"

#include "data/database.h"
#include "data/fb.h"
#include "reports/localizadespesa.h"
#include "reports/ui/acceptonenter.h"
#include "reports/ui/gradecores.h"
#include "sigap/messages.h"
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QGridLayout>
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

// ---- rows of the search --------------------------------------------------------------

void LocalizaModel::setResult(const QStringList &columns, const QVector<QVector<QVariant>> &rows)
{
    // Columns and rows are replaced within one reset so views rebuild headers and cells together.
    // Each row must hold at least as many values as there are columns, because data and rowMap
    // index without checking.
    beginResetModel();
    m_columns = columns;
    m_rows = rows;
    endResetModel();
}

void LocalizaModel::clear()
{
    // Only the rows are dropped; the column names stay, so the header keeps showing the last
    // search's columns.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void LocalizaModel::sortBy(int column)
{
    // An out-of-range column, such as -1 from a click outside the sections, leaves the order
    // unchanged.
    if (column < 0 || column >= m_columns.size())
        return;
    beginResetModel();
    // A stable sort keeps rows that compare equal in their previous order, so an earlier sort
    // still orders ties.
    std::stable_sort(m_rows.begin(), m_rows.end(), [column](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        const QVariant &x = a[column];
        const QVariant &y = b[column];
        // Null values sort before all others: null against non-null gives true, non-null against
        // null gives false, and two nulls compare equal.
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        // The left value's type picks the comparison. For example, integers 9 and 10 compare as
        // numbers, so 9 comes first, whereas as text "10" would sort before "9". Dates compare as
        // date-times and everything else compares as case-sensitive text.
        const QMetaType::Type t = QMetaType::Type(x.typeId());
        if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double)
            return x.toDouble() < y.toDouble();
        if (t == QMetaType::QDate || t == QMetaType::QDateTime)
            return x.toDateTime() < y.toDateTime();
        return x.toString() < y.toString();
    });
    endResetModel();
}

int LocalizaModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LocalizaModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant LocalizaModel::data(const QModelIndex &index, int role) const
{
    // Only display text is provided, so the grid uses its default alignment, colours and fonts.
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const QVariant &v = m_rows[index.row()][index.column()];
    // Dates and date-times are shown as day/month/four-digit year with no time part; sorting still
    // uses the stored values.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v;
}

QVariant LocalizaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows have no vertical header labels.
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns[section]) : QVariant();
    return QVariant();
}

int LocalizaModel::indexOf(const QString &column) const
{
    // Names match case-insensitively and the first match is used; an unknown name gives -1.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant LocalizaModel::value(int row, const QString &column) const
{
    const int c = indexOf(column);
    // An out-of-range row or an unknown column gives an invalid QVariant instead of failing.
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row][c];
}

QVariantMap LocalizaModel::rowMap(int row) const
{
    QVariantMap map;
    // Keys are upper-cased. For columns "Cod" and "COD", column 1 is inserted first and column 0
    // then overwrites it. The row must be in range.
    for (int c = int(m_columns.size()) - 1; c >= 0; --c) // the first column of a name wins
        map.insert(m_columns[c].toUpper(), m_rows[row][c]);
    return map;
}

// ---- the window ----------------------------------------------------------------------

QString mascaraQt(const QString &mascara)
{
    // Converts a mask of the form mask;flag;blank into a Qt input mask. For example, "99-99;0;*"
    // gives "00-00;*", and "!999" gives "000;_". The second part is never used.
    const QStringList parts = mascara.split(QLatin1Char(';'));
    QString mask;
    for (const QChar c : parts.value(0)) {
        if (c == QLatin1Char('!'))
            continue;
        mask += c == QLatin1Char('9') ? QLatin1Char('0') : c; // "9": an optional digit
    }
    if (mask.isEmpty())
        return QString();
    // Only the first character of the third part counts; without it the blank character is '_'.
    const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral("_");
    return mask + QLatin1Char(';') + blank;
}

TFrmLocalizadespesa::TFrmLocalizadespesa(Database &db, Messages &messages, QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmLocalizadespesa"));
    setWindowTitle(QStringLiteral("Localizar..."));
    resize(620, 420);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    auto *titulo = new QLabel(QStringLiteral("LOCALIZAR POR..."), this);
    QFont bold = titulo->font();
    bold.setBold(true);
    titulo->setFont(bold);
    top->addWidget(titulo, 0, 0, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Codigo"), this), 1, 0);
    top->addWidget(new QLabel(QStringLiteral("Descrição"), this), 1, 2);
    editcodigo = new QLineEdit(this);
    editcodigo->setObjectName(QStringLiteral("editcodigo"));
    editcodigo->setMaximumWidth(160);
    top->addWidget(editcodigo, 2, 0);
    top->addWidget(new QLabel(QStringLiteral("OU"), this), 2, 1);
    Editnome = new QLineEdit(this);
    Editnome->setObjectName(QStringLiteral("Editnome"));
    top->addWidget(Editnome, 2, 2);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    cdsLocaliza = new LocalizaModel(this);
    gridpesquisa = new QTableView(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setModel(cdsLocaliza);
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->horizontalHeader()->setSectionsClickable(true);
    aplicaCoresGrade(gridpesquisa);
    layout->addWidget(gridpesquisa, 1);

    auto *bottom = new QHBoxLayout;
    // Buttons are not auto-default, so Enter in an edit field presses no button; the fields'
    // returnPressed moves focus to the grid instead.
    auto button = [this, bottom](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    BtnPrimeiro = button("BtnPrimeiro", QStringLiteral("|<"));
    BtnAnterior = button("BtnAnterior", QStringLiteral("<"));
    BtnProximo = button("BtnProximo", QStringLiteral(">"));
    BtnUltimo = button("BtnUltimo", QStringLiteral(">|"));
    BtnPrimeiro->setToolTip(QStringLiteral("Primeiro"));
    BtnAnterior->setToolTip(QStringLiteral("Anterior"));
    BtnProximo->setToolTip(QStringLiteral("Próximo"));
    BtnUltimo->setToolTip(QStringLiteral("Último"));
    bottom->addStretch(1);
    BtnOk = button("BtnOk", QStringLiteral("&Ok"));
    BtnCancela = button("BtnCancela", QStringLiteral("&Cancela"));
    layout->addLayout(bottom);

    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnPrimeiro, &QPushButton::clicked, this, &TFrmLocalizadespesa::BtnPrimeiroClick);
    connect(BtnAnterior, &QPushButton::clicked, this, &TFrmLocalizadespesa::BtnAnteriorClick);
    connect(BtnProximo, &QPushButton::clicked, this, &TFrmLocalizadespesa::BtnProximoClick);
    connect(BtnUltimo, &QPushButton::clicked, this, &TFrmLocalizadespesa::BtnUltimoClick);
    // textEdited fires only for user edits, so the clear() calls in the key handlers do not start
    // a second search.
    connect(editcodigo, &QLineEdit::textEdited, this, [this] { editcodigoKeyUp(); });
    connect(Editnome, &QLineEdit::textEdited, this, [this] { EditnomeKeyUp(); });
    // The first Enter in a field moves focus to the grid, and an Enter in the grid then accepts
    // the dialog.
    connect(editcodigo, &QLineEdit::returnPressed, gridpesquisa, [this] { gridpesquisa->setFocus(); });
    connect(Editnome, &QLineEdit::returnPressed, gridpesquisa, [this] { gridpesquisa->setFocus(); });
    connect(gridpesquisa, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(gridpesquisa->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmLocalizadespesa::gridpesquisaTitleClick);
    acceptOnEnter(gridpesquisa, this);
}

void TFrmLocalizadespesa::setMascara(const QString &mascara)
{
    editcodigo->setInputMask(mascaraQt(mascara));
}

void TFrmLocalizadespesa::setConsulta(const QString &sql)
{
    m_consulta = sql;
}

void TFrmLocalizadespesa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first show runs the initial query. Hiding and showing the dialog again keeps the current
    // result.
    if (!m_ativado) {
        m_ativado = true;
        FormActivate();
    }
}

void TFrmLocalizadespesa::FormActivate()
{
    // Without a query from setConsulta, the grid stays empty until the user types.
    if (!m_consulta.isEmpty())
        abre(m_consulta, {});
}

void TFrmLocalizadespesa::abre(const QString &sql, const QVariantMap &params)
{
    // The grid is cleared before querying, so a failing query leaves it empty after the error
    // message.
    cdsLocaliza->clear();
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    try {
        m_db.select(sql, params, [&](const fb::Cursor &c) {
            // Column names come from the first row only, which is why an empty result names no
            // columns.
            if (columns.isEmpty())
                for (int k = 0; k < c.columnCount(); ++k)
                    columns << c.columnName(k);
            QVector<QVariant> values(c.columnCount());
            for (int k = 0; k < c.columnCount(); ++k)
                values[k] = c.value(k);
            rows << values;
        });
    } catch (const std::exception &e) {
        showGeneralError(m_messages, errorMessage(e));
        return;
    }
    // filtro sees each row as rowMap's upper-cased name-to-value map. The temporary model only
    // builds those maps, and rows for which filtro returns false are dropped.
    if (filtro) {
        LocalizaModel probe;
        probe.setResult(columns, rows);
        QVector<QVector<QVariant>> kept;
        for (int r = 0; r < rows.size(); ++r)
            if (filtro(probe.rowMap(r)))
                kept << rows[r];
        // If the filter drops every row, the columns still come from the query, so the grid shows
        // the new headers with no rows.
        rows = kept;
    }
    // Without rows the cursor names no columns: the list keeps those of the last search.
    if (columns.isEmpty())
        cdsLocaliza->clear();
    else
        cdsLocaliza->setResult(columns, rows);
    // Each search makes the first row current, so valor reads it unless the user moves.
    vaiPara(0);
}

void TFrmLocalizadespesa::editcodigoKeyUp()
{
    // The code is taken as the field shows it, so an input mask's literal and blank characters are
    // part of the search text.
    const ConsultaLocaliza q = consultaPorCodigo(Tag, editcodigo->displayText());
    Editnome->clear();
    abre(q.sql, q.params);
}

void TFrmLocalizadespesa::EditnomeKeyUp()
{
    // Cleared before reading the description, so only one field ever holds search text.
    editcodigo->clear();
    const ConsultaLocaliza q = consultaPorNome(Tag, Editnome->text());
    abre(q.sql, q.params);
}

void TFrmLocalizadespesa::gridpesquisaTitleClick(int column)
{
    // Pending events are handled before the sort resets the model.
    QApplication::processEvents();
    cdsLocaliza->sortBy(column);
    // After sorting, the first row becomes current, not the row that was current before.
    vaiPara(0);
}

int TFrmLocalizadespesa::atual() const
{
    const QModelIndex current = gridpesquisa->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TFrmLocalizadespesa::vaiPara(int row)
{
    // With no rows, the current index is left as it is.
    const int count = cdsLocaliza->rowCount();
    if (count == 0)
        return;
    // For example, with 5 rows, 7 becomes 4 and -1 becomes 0; this also absorbs the "next" and
    // "last" buttons going past the end.
    row = std::clamp(row, 0, count - 1);
    // The current column is kept and falls back to 0 when there is none (-1). It is limited to the
    // last column after a search with fewer columns.
    const int column = std::max(0, gridpesquisa->currentIndex().column());
    gridpesquisa->setCurrentIndex(cdsLocaliza->index(row, std::min(column, cdsLocaliza->columnCount() - 1)));
    gridpesquisa->scrollTo(gridpesquisa->currentIndex());
}

void TFrmLocalizadespesa::BtnPrimeiroClick() { vaiPara(0); }
// With no current row, atual gives -1, so this goes to row 0.
void TFrmLocalizadespesa::BtnAnteriorClick() { vaiPara(std::max(0, atual() - 1)); }
// From no current row (-1) this goes to row 0; past the last row, vaiPara holds it at the last
// row.
void TFrmLocalizadespesa::BtnProximoClick() { vaiPara(atual() + 1); }
void TFrmLocalizadespesa::BtnUltimoClick() { vaiPara(cdsLocaliza->rowCount() - 1); }

QVariant TFrmLocalizadespesa::valor(const QString &column) const
{
    // With no current row, the first row is read if any exists. An empty grid gives row -1 and
    // therefore an invalid QVariant.
    const int row = atual() >= 0 ? atual() : (cdsLocaliza->rowCount() > 0 ? 0 : -1);
    return cdsLocaliza->value(row, column);
}

bool TFrmLocalizadespesa::vazio() const
{
    // Counts the rows left after filtro, not the rows the query returned.
    return cdsLocaliza->rowCount() == 0;
}

} // namespace sigap
