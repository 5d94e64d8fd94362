/*
 * Provides a window that compares two generation folders and a dialog listing the records that
 * differ in one file. The comparison runs synchronously on the UI thread. compare() is given a
 * progress callback and a callback that pumps events, so the same button, relabelled Cancelar, and
 * the Escape key can call cancel() while it works. m_running gates the buttons, the grid,
 * double-clicks and closing. m_result, m_anterior and m_nova are set only by a completed run, so
 * printing and the record dialog always use the folders of the result on screen. Choosing a
 * folder, showing the report and showing the record dialog go through the function members
 * escolherPasta, presentReport and mostrarRegistros, which can be replaced.
 */
#include "generation/ui/frmcomparargeracoes.h"

#include "generation/verificacaoreports.h"
#include "reports/print/reportrender.h"
#include "reports/ui/frmaguardevista.h"
#include "reports/ui/waitwindow.h"
#include "reports/ui/gradecores.h"
#include "reports/ui/reportpreview.h"
#include "sigap/ui/artwork.h"
#include "sigap/ui/folderdialog.h"
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sigap {

namespace {

// Uses Brazilian digit grouping; for example, 1234567 is shown as "1.234.567".
QString number(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// Equal files in light green, changed ones in light amber, a file of one folder only in
// light red.
QColor statusColor(ComparisonStatus s)
{
    switch (s) {
    case ComparisonStatus::Equal:
        return QColor(206, 236, 200);
    case ComparisonStatus::Different:
        return QColor(250, 226, 160);
    case ComparisonStatus::OnlyPrevious:
    case ComparisonStatus::OnlyNew:
        return QColor(244, 190, 190);
    }
    return QColor();
}

// The buddy ties the bold caption to the field it names.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QToolButton *folderButton(const char *name, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(art::icon(art::Pic::Folder));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    return b;
}

// Makes the grid read-only, with single whole-row selection and no row numbers.
void setupGrid(QTableWidget *grid, const QStringList &titles)
{
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    aplicaCoresGrade(grid);
    grid->verticalHeader()->setVisible(false);
}

// The order must match the titles passed to setupGrid and the texts built in showResult.
// ColumnCount, being last, equals the number of columns (5). Columns from ColIguais onward hold
// counts and are right-aligned.
enum Column { ColArquivo, ColSituacao, ColIguais, ColAnterior, ColNova, ColumnCount };

} // namespace

// The differing records are read here, during construction, so the caller pays that cost before
// the dialog is shown. comparison is non-const because differingRecords is called on it.
TFrmRegistrosDiferentes::TFrmRegistrosDiferentes(const FileComparison &file, GenerationComparison &comparison,
                                                 QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRegistrosDiferentes"));
    setWindowTitle(QStringLiteral("Registros diferentes - ") + file.arquivo);
    resize(900, 500);
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setWordWrap(true);
    grdRegistros = new QTableWidget(0, 2, this);
    grdRegistros->setObjectName(QStringLiteral("grdRegistros"));
    setupGrid(grdRegistros, {QStringLiteral("Lado"), QStringLiteral("Registro (- só na anterior, + só na nova)")});
    grdRegistros->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grdRegistros->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto *fechar = new QPushButton(art::icon(art::Pic::Close), QStringLiteral("Fecha&r"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblResumo);
    layout->addWidget(grdRegistros, 1);
    layout->addWidget(fechar, 0, Qt::AlignRight);

    // total counts every differing record, but only the first kMaxListed are kept. For example,
    // with 5 differing records and a limit of 3, total ends at 5, three rows are shown, and the
    // note about the full list is appended.
    qint64 total = 0;
    QList<QPair<bool, QString>> listed;
    comparison.differingRecords(file, [&](bool anterior, const RecordFields &fields) {
        if (++total <= kMaxListed)
            listed.append({anterior, recordText(fields)});
    });
    grdRegistros->setRowCount(int(listed.size()));
    for (int r = 0; r < listed.size(); ++r) {
        // A true first member means the record exists only in the previous generation. It is shown
        // as "-" on red, and the others as "+" on green, matching the column title.
        auto *lado = new QTableWidgetItem(listed[r].first ? QStringLiteral("-") : QStringLiteral("+"));
        lado->setTextAlignment(Qt::AlignCenter);
        lado->setBackground(listed[r].first ? QColor(244, 190, 190) : QColor(206, 236, 200));
        grdRegistros->setItem(r, 0, lado);
        grdRegistros->setItem(r, 1, new QTableWidgetItem(listed[r].second));
    }
    // The counts come from the file's own totals, not from the listed rows, so the summary stays
    // complete even when the list is cut short.
    QString resumo = QStringLiteral("%1: %2 registro(s) só na geração anterior, %3 só na nova.")
                         .arg(file.arquivo, number(file.soAnterior), number(file.soNova));
    if (total > kMaxListed)
        resumo += QStringLiteral(" Mostrando os primeiros %1; a lista completa sai em "
                                 "\"sigap-ro-cli comparar --detalhe\".")
                      .arg(number(kMaxListed));
    lblResumo->setText(resumo);
}

TFrmCompararGeracoes::TFrmCompararGeracoes(Messages &messages, QWidget *parent)
    : QWidget(parent), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmCompararGeracoes"));
    setWindowTitle(QStringLiteral("Comparar Gerações"));
    setWindowIcon(art::icon(art::Pic::Folder));

    RzPanel1 = new QLabel(QStringLiteral("Comparar Gerações: o que mudou nos arquivos"), this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    edtAnterior = new QLineEdit(this);
    edtAnterior->setObjectName(QStringLiteral("edtAnterior"));
    edtAnterior->setReadOnly(true);
    edtAnterior->setPlaceholderText(QStringLiteral("Clique no botão ao lado para escolher a pasta"));
    sbAnterior = folderButton("sbAnterior", QStringLiteral("Selecione a pasta da geração anterior"), this);
    edtNova = new QLineEdit(this);
    edtNova->setObjectName(QStringLiteral("edtNova"));
    edtNova->setReadOnly(true);
    edtNova->setPlaceholderText(QStringLiteral("Clique no botão ao lado para escolher a pasta"));
    sbNova = folderButton("sbNova", QStringLiteral("Selecione a pasta da nova geração"), this);

    btnComparar = new QPushButton(this);
    btnComparar->setObjectName(QStringLiteral("btnComparar"));
    btnComparar->setIconSize(QSize(24, 24));
    btnComparar->setMinimumSize(130, 38);
    btnImprimir = new QPushButton(art::icon(art::Pic::Print), QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setIconSize(QSize(24, 24));
    btnImprimir->setMinimumSize(120, 38);
    Fechar = new QPushButton(art::icon(art::Pic::Close), QStringLiteral("Fecha&r"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    Fechar->setIconSize(QSize(24, 24));
    Fechar->setMinimumSize(120, 38);

    grdArquivos = new QTableWidget(0, ColumnCount, this);
    grdArquivos->setObjectName(QStringLiteral("grdArquivos"));
    setupGrid(grdArquivos, {QStringLiteral("Arquivo"), QStringLiteral("Situação"), QStringLiteral("Iguais"),
                            QStringLiteral("Só na anterior"), QStringLiteral("Só na nova")});
    grdArquivos->setToolTip(QStringLiteral("Clique 2 vezes sobre um arquivo para ver os registros diferentes"));
    grdArquivos->horizontalHeader()->setSectionResizeMode(ColArquivo, QHeaderView::Stretch);
    for (int c = ColSituacao; c < ColumnCount; ++c)
        grdArquivos->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    lblConclusao = new QLabel(this);
    lblConclusao->setObjectName(QStringLiteral("lblConclusao"));
    QFont bold = lblConclusao->font();
    bold.setBold(true);
    lblConclusao->setFont(bold);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(4);
    form->addWidget(caption(QStringLiteral("Pasta da geração anterior"), edtAnterior, this), 0, 0, 1, 2);
    form->addWidget(edtAnterior, 1, 0);
    form->addWidget(sbAnterior, 1, 1);
    form->addWidget(caption(QStringLiteral("Pasta da nova geração"), edtNova, this), 2, 0, 1, 2);
    form->addWidget(edtNova, 3, 0);
    form->addWidget(sbNova, 3, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addSpacing(20);
    top->addWidget(btnComparar, 0, Qt::AlignBottom);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblConclusao, 1);
    bottom->addWidget(btnImprimir, 0, Qt::AlignBottom);
    bottom->addWidget(Fechar, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(RzPanel1);
    layout->addLayout(top);
    layout->addWidget(grdArquivos, 1);
    layout->addLayout(bottom);

    // Sets the initial Comparar label. It also disables Imprimir, because no result exists yet.
    setRunning(false);
    // Comparar, Imprimir and double-click go through guarded with m_messages. The folder buttons
    // and Fechar call their handlers directly.
    connect(btnComparar, &QPushButton::clicked, this, [this] { guarded(m_messages, [this] { btnCompararClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { guarded(m_messages, [this] { btnImprimirClick(); }); });
    connect(Fechar, &QPushButton::clicked, this, [this] { FecharClick(); });
    connect(sbAnterior, &QToolButton::clicked, this, [this] { sbAnteriorClick(); });
    connect(sbNova, &QToolButton::clicked, this, [this] { sbNovaClick(); });
    connect(grdArquivos, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { guarded(m_messages, [this, row] { grdArquivosDblClick(row); }); });

    // Returns an empty string when the user cancels, and callers then leave the field as it was.
    // The non-native dialog is used so that the Portuguese labels set below take effect. The
    // dialog opens at the current folder only if that folder still exists.
    escolherPasta = [this](const QString &title, const QString &current) {
        QFileDialog dialog(this, title);
        dialog.setObjectName(QStringLiteral("OP"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        useBrazilianDates(dialog);
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Procurar em:"));
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Pasta:"));
        dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Selecionar"));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
        if (!current.isEmpty() && QFileInfo(current).isDir())
            dialog.setDirectory(current);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return QDir::toNativeSeparators(dialog.selectedFiles().first());
    };
    // Shows the preview modally, sized to the screen's available area and then maximized.
    presentReport = [this](const report::Document &document) {
        ReportPreview preview(document, m_messages, this);
        preview.setWindowModality(Qt::ApplicationModal);
        if (const QScreen *screen = this->screen())
            preview.setGeometry(screen->availableGeometry());
        preview.showMaximized();
        preview.exec();
    };
    mostrarRegistros = [](TFrmRegistrosDiferentes &window) { window.exec(); };
}

TFrmCompararGeracoes::~TFrmCompararGeracoes() = default;

// One button serves as both start and cancel. Imprimir also needs a result, so it stays disabled
// after a cancelled or empty run.
void TFrmCompararGeracoes::setRunning(bool running)
{
    m_running = running;
    btnComparar->setText(running ? QStringLiteral("Cancela&r") : QStringLiteral("&Comparar"));
    btnComparar->setIcon(art::icon(running ? art::Pic::Cancel : art::Pic::Folder));
    for (QWidget *w : {static_cast<QWidget *>(sbAnterior), static_cast<QWidget *>(sbNova),
                       static_cast<QWidget *>(Fechar), static_cast<QWidget *>(grdArquivos)})
        w->setEnabled(!running);
    btnImprimir->setEnabled(!running && !m_result.isEmpty());
}

void TFrmCompararGeracoes::sbAnteriorClick()
{
    const QString folder = escolherPasta(QStringLiteral("Selecione a pasta da geração anterior"), edtAnterior->text());
    if (!folder.isEmpty())
        edtAnterior->setText(folder);
}

void TFrmCompararGeracoes::sbNovaClick()
{
    const QString folder = escolherPasta(QStringLiteral("Selecione a pasta da nova geração"), edtNova->text());
    if (!folder.isEmpty())
        edtNova->setText(folder);
}

void TFrmCompararGeracoes::btnCompararClick()
{
    // This branch runs only because compare() pumps events, which lets a click on Cancelar arrive
    // while compare() is still on the stack.
    if (m_running) {
        if (m_comparison)
            m_comparison->cancel();
        return;
    }
    const QString anterior = edtAnterior->text();
    const QString nova = edtNova->text();
    for (const auto &[folder, what] : {std::pair{anterior, QStringLiteral("anterior")}, std::pair{nova, QStringLiteral("nova")}}) {
        // Both folders must be non-blank and be existing directories before anything is cleared.
        if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
            m_messages.warning(QStringLiteral("Atenção"),
                               QStringLiteral("Selecione uma pasta existente para a geração %1!").arg(what));
            return;
        }
    }
    // The old result is dropped and the grid emptied before the run. A cancelled run therefore
    // leaves no result, which disables printing and double-clicks.
    m_result.clear();
    showResult();
    m_comparison = std::make_unique<GenerationComparison>(anterior, nova);
    setRunning(true);
    m_wait = std::make_unique<TfrmAguardeVista>();
    m_wait->PROGRESS->setRange(0, 21); // the gauge shows itself when its maximum is not 1
    showAndPaint(m_wait.get());
    // Done's destructor runs on every way out of this function, including the cancelled return and
    // an exception from compare(). The wait window therefore always closes and the controls are
    // always re-enabled.
    struct Done
    {
        TFrmCompararGeracoes *w;
        ~Done()
        {
            w->m_wait.reset();
            w->setRunning(false);
        }
    } done{this};
    QList<FileComparison> result = m_comparison->compare(
        [this](int i, int total, const QString &arquivo) {
            if (!m_wait)
                return;
            // The maximum is kept at 2 or more because the gauge hides itself at 1. For example,
            // total 1 gives the range 0..2.
            m_wait->PROGRESS->setRange(0, std::max(total, 2));
            m_wait->PROGRESS->setValue(i);
            m_wait->lblCaption->setText(arquivo);
        },
        [] { QApplication::processEvents(); });
    if (m_comparison->cancelled()) {
        lblConclusao->setText(QStringLiteral("Comparação interrompida pelo usuário."));
        return;
    }
    // The folders are stored only with a completed result. Later edits to the fields do not change
    // what printing or the record dialog compare.
    m_result = result;
    m_anterior = anterior;
    m_nova = nova;
    showResult();
}

void TFrmCompararGeracoes::showResult()
{
    // Clearing the rows first discards the old items before the new rows are filled.
    grdArquivos->setRowCount(0);
    grdArquivos->setRowCount(int(m_result.size()));
    bool different = false;
    for (int r = 0; r < m_result.size(); ++r) {
        const FileComparison &f = m_result[r];
        different = different || f.status != ComparisonStatus::Equal;
        const QStringList texts{f.arquivo, comparisonStatusText(f.status), number(f.iguais), number(f.soAnterior),
                                number(f.soNova)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setBackground(statusColor(f.status));
            if (c >= ColIguais)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdArquivos->setItem(r, c, item);
        }
    }
    // A blank conclusion is shown only before any comparison has been made. After one, an empty
    // result is reported as no SIGAP files found.
    if (m_result.isEmpty())
        lblConclusao->setText(m_comparison ? QStringLiteral("Nenhum arquivo do SIGAP nas duas pastas.") : QString());
    else
        lblConclusao->setText(different ? QStringLiteral("As gerações são diferentes: clique 2 vezes num arquivo para ver "
                                                         "os registros que mudaram.")
                                        : QStringLiteral("As duas gerações têm os mesmos registros."));
}

void TFrmCompararGeracoes::grdArquivosDblClick(int row)
{
    // Double-clicks are ignored during a run, before any comparison, and for rows outside the
    // result.
    if (m_running || !m_comparison || row < 0 || row >= m_result.size())
        return;
    const FileComparison &file = m_result[row];
    if (file.status == ComparisonStatus::Equal) {
        m_messages.information(QStringLiteral("Comparar Gerações"),
                               file.arquivo + QStringLiteral(": os registros são os mesmos nas duas gerações."));
        return;
    }
    std::unique_ptr<TFrmRegistrosDiferentes> window;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restore ends the wait cursor when the block closes, even if building the dialog throws,
        // so the cursor is normal again before the dialog is shown.
        struct Restore
        {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // A comparison of its own: the window's may have been cancelled.
        GenerationComparison again(m_anterior, m_nova);
        // The dialog reads everything it needs while it is constructed, so it outlives again,
        // which is destroyed at the end of the block.
        window = std::make_unique<TFrmRegistrosDiferentes>(file, again, this);
    }
    mostrarRegistros(*window);
}

void TFrmCompararGeracoes::btnImprimirClick()
{
    if (m_result.isEmpty())
        return;
    QList<QVariantMap> rows;
    // The printed report has one summary row per compared file, in grid order.
    for (const FileComparison &f : m_result)
        rows << comparacaoSummaryRow(f);
    presentReport(report::layoutForPrinting(comparacaoReport(m_anterior, m_nova), rows));
}

void TFrmCompararGeracoes::FecharClick()
{
    // Closing is refused while a run is in progress.
    if (!m_running)
        close();
}

void TFrmCompararGeracoes::keyPressEvent(QKeyEvent *event)
{
    // During a run, Escape cancels the comparison instead of reaching the default handling.
    if (event->key() == Qt::Key_Escape && m_running && m_comparison) {
        m_comparison->cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmCompararGeracoes::closeEvent(QCloseEvent *event)
{
    // The window is kept open while compare() is still running under processEvents, since
    // compare() reports its progress into this window.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace sigap
