/*
 * Builds the XML generation window. The entity, month, destination folder and file-type checkboxes
 * become a RunOptions, which m_run.execute processes synchronously. m_run is built with a
 * reference to this window. runLocked, fileStarted, fileProgress, fileFinished, overallProgress
 * and processEvents receive the run's lock state, file rows and counts, which become list rows and
 * two progress bars. Repainting and event pumping are throttled by m_pump, m_barMoved and
 * m_pumpNow. m_inExecute, m_run.isLocked and m_cursorSet together decide what Gerar, Fechar and
 * closing do, because a cancel can unlock the controls while execute is still returning.
 */
#include "generation/ui/frmxml.h"

#include "data/database.h"
#include "sigap/messages.h"
#include "sigap/ui/artwork.h"
#include "sigap/ui/folderdialog.h"
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

namespace sigap {

namespace {

// gerarClick takes the first two characters as the month code: "03 - MARÇO" gives "03". The
// accented names are read as UTF-8.
const char *const kMonths[12] = {"01 - JANEIRO", "02 - FEVEREIRO", "03 - MARÇO",   "04 - ABRIL",
                                 "05 - MAIO",    "06 - JUNHO",     "07 - JULHO",   "08 - AGOSTO",
                                 "09 - SETEMBRO", "10 - OUTUBRO",  "11 - NOVEMBRO", "12 - DEZEMBRO"};

// The return after the switch covers a value that none of the cases names.
art::Pic statusPic(FileStatus status)
{
    switch (status) {
    case FileStatus::Filling: return art::Pic::StatusFilling;
    case FileStatus::Success: return art::Pic::StatusSuccess;
    case FileStatus::WithErrors: return art::Pic::StatusErrors;
    case FileStatus::NoRecords: return art::Pic::StatusNoRecords;
    case FileStatus::NotGenerated: return art::Pic::StatusNotGenerated;
    }
    return art::Pic::StatusFilling;
}

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// During a run the window looks for a cancel click ten times a second, and moves the file's
// bar every 0.4 s: each move repaints the window, which costs the run.
const int kPumpIntervalMs = 100;
// kPumpIntervalMs is used in processEvents, and kBarIntervalMs in pumpEvents.
const int kBarIntervalMs = 400;

} // namespace

TFrmXML::TFrmXML(Database &db, Messages &messages, QWidget *parent)
    : QWidget(parent), m_db(db), m_messages(messages), m_run(db, messages, *this)
{
    setObjectName(QStringLiteral("FrmXML"));
    setWindowTitle(QStringLiteral("Gerador de Arquivos XML para o SIGAP"));
    setWindowIcon(art::icon(art::Pic::Generate));

    RzPanel1 = new QLabel(QStringLiteral("Gerador de Arquivos XML para o SIGAP"), this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));

    cbent = new QComboBox(this);
    cbent->setObjectName(QStringLiteral("cbent"));
    cbent->setMinimumWidth(380);
    CbMes = new QComboBox(this);
    CbMes->setObjectName(QStringLiteral("CbMes"));
    CbMes->setMaxVisibleItems(12);
    CbMes->setMinimumWidth(170);
    for (const char *m : kMonths)
        CbMes->addItem(QString::fromUtf8(m));

    edtLocal = new QLineEdit(this);
    edtLocal->setObjectName(QStringLiteral("edtLocal"));
    edtLocal->setReadOnly(true);
    edtLocal->setPlaceholderText(QStringLiteral("Clique no botão ao lado para escolher a pasta"));
    sb = new QToolButton(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setIcon(art::icon(art::Pic::Folder));
    sb->setIconSize(QSize(22, 22));
    sb->setToolTip(QStringLiteral("Selecione onde o Arquivo será Gerado"));

    box = new QGroupBox(QStringLiteral("Tipos de Arquivos a serem Gerados"), this);
    box->setObjectName(QStringLiteral("box"));
    const char *const boxNames[4] = {"chkNegocios", "chkComplementares", "chkRelacionamento", "chkExercicioAnterior"};
    const char *const boxTexts[4] = {"Arquivos de Negócios", "Arquivos Complementares", "Arquivos de Relacionamento",
                                     "Arquivos do Exercício Anterior"};
    auto *boxLayout = new QGridLayout(box);
    for (int i = 0; i < 4; ++i) {
        boxItems[i] = new QCheckBox(QString::fromUtf8(boxTexts[i]), box);
        boxItems[i]->setObjectName(QString::fromLatin1(boxNames[i]));
        // The first three types start checked. The fourth is unchecked and disabled by FormShow,
        // and runLocked keeps it disabled.
        boxItems[i]->setChecked(i < 3);
        // Two per row: i = 3 lands at row 1, column 1.
        boxLayout->addWidget(boxItems[i], i / 2, i % 2);
    }

    lstArqs = new QTreeWidget(this);
    lstArqs->setObjectName(QStringLiteral("lstArqs"));
    lstArqs->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Registros"), QStringLiteral("Data"),
                              QStringLiteral("Tamanho")});
    lstArqs->setRootIsDecorated(false);
    lstArqs->setUniformRowHeights(true);
    lstArqs->setAlternatingRowColors(true);
    lstArqs->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstArqs->setSelectionMode(QAbstractItemView::SingleSelection);
    lstArqs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstArqs->setIconSize(QSize(16, 16));
    // With last-section stretch off, only the name column stretches, and columns 1 to 3 keep the
    // fixed widths set below.
    lstArqs->header()->setStretchLastSection(false);
    lstArqs->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        lstArqs->header()->setSectionResizeMode(c, QHeaderView::Fixed);
    lstArqs->setColumnWidth(1, 110);
    lstArqs->setColumnWidth(2, 120);
    lstArqs->setColumnWidth(3, 130);
    lstArqs->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lstArqs->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    lstArqs->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);

    p1 = new QProgressBar(this);
    p1->setObjectName(QStringLiteral("p1"));
    // Both bars start empty at 0 of 1; gerarClick puts them back to the same state before each
    // run.
    p1->setRange(0, 1);
    p1->setValue(0);
    p2 = new QProgressBar(this);
    p2->setObjectName(QStringLiteral("p2"));
    p2->setRange(0, 1);
    p2->setValue(0);

    GroupBox3 = new QGroupBox(QStringLiteral("Legenda"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *legend = new QGridLayout(GroupBox3);
    legend->setHorizontalSpacing(6);
    const FileStatus states[] = {FileStatus::Success, FileStatus::WithErrors, FileStatus::Filling,
                                 FileStatus::NoRecords, FileStatus::NotGenerated};
    for (int i = 0; i < int(std::size(states)); ++i) {
        auto *icon = new QLabel(GroupBox3);
        icon->setPixmap(art::pixmap(statusPic(states[i]), 16));
        auto *text = new QLabel(fileStatusText(states[i]), GroupBox3);
        // Each legend entry takes an icon column and a text column, two entries per row: i = 4
        // goes to row 2, columns 0 and 1. Columns 1 and 3 hold text and take the stretch.
        legend->addWidget(icon, i / 2, (i % 2) * 2);
        legend->addWidget(text, i / 2, (i % 2) * 2 + 1);
    }
    legend->setColumnStretch(1, 1);
    legend->setColumnStretch(3, 1);

    gerar = new QPushButton(art::icon(art::Pic::Generate), QStringLiteral("&Gerar"), this);
    gerar->setObjectName(QStringLiteral("gerar"));
    gerar->setIconSize(QSize(24, 24));
    gerar->setMinimumSize(120, 38);
    Fechar = new QPushButton(this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    Fechar->setIconSize(QSize(24, 24));
    Fechar->setMinimumSize(120, 38);
    // Fechar was created without text; this gives it "Fecha&r" and the close icon.
    setFecharCaption(false);

    // Layout.
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(4);
    form->addWidget(caption(QStringLiteral("Entidade"), cbent, this), 0, 0);
    form->addWidget(caption(QStringLiteral("Mês de Referência"), CbMes, this), 0, 1);
    form->addWidget(cbent, 1, 0);
    form->addWidget(CbMes, 1, 1);
    form->addWidget(caption(QStringLiteral("Pasta onde os arquivos serão gerados"), edtLocal, this), 2, 0, 1, 2);
    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(4);
    folderRow->addWidget(edtLocal, 1);
    folderRow->addWidget(sb);
    form->addLayout(folderRow, 3, 0, 1, 2);
    form->setColumnStretch(0, 3);
    form->setColumnStretch(1, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addWidget(box, 2);

    auto *bars = new QGridLayout;
    bars->setVerticalSpacing(2);
    bars->addWidget(caption(QStringLiteral("Arquivo Atual"), p1, this), 0, 0);
    bars->addWidget(p1, 1, 0);
    bars->addWidget(caption(QStringLiteral("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"), p2,
                            this),
                    2, 0);
    bars->addWidget(p2, 3, 0);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(GroupBox3, 1);
    bottom->addSpacing(20);
    bottom->addWidget(gerar, 0, Qt::AlignBottom);
    bottom->addWidget(Fechar, 0, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(RzPanel1);
    layout->addLayout(top);
    layout->addWidget(lstArqs, 1);
    layout->addLayout(bars);
    layout->addLayout(bottom);

    // These clicks are not wrapped in guarded; gerarClick catches std::exception itself.
    connect(gerar, &QPushButton::clicked, this, [this] { gerarClick(); });
    connect(Fechar, &QPushButton::clicked, this, [this] { FecharClick(); });
    connect(sb, &QToolButton::clicked, this, [this] { sbClick(); });
}

TFrmXML::~TFrmXML()
{
    // If the window is destroyed while runLocked(true) has the wait cursor set, the override is
    // restored here, keeping the cursor stack balanced.
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

void TFrmXML::FormShow()
{
    // Each item carries its entity's own code: codes of three digits are not cut to two.
    cbent->clear();
    cbent->addItem(QStringLiteral("00 - CONSOLIDADO"), QStringLiteral("00"));
    guarded(m_messages, [this] {
        for (const QVariantMap &row : m_db.rows(QStringLiteral("SELECT * FROM TABEMPRESA"))) {
            const QVariant code = row.value(QStringLiteral("EMPRESA"));
            bool numeric = false;
            // Numeric codes are padded to two digits, and longer codes stay whole: "7" gives "07"
            // and "123" stays "123". A non-numeric code is kept as trimmed text. The item data
            // holds that code, and gerarClick reads it as options.entidade.
            const qlonglong n = code.toString().trimmed().toLongLong(&numeric);
            const QString text = numeric ? QString::number(n).rightJustified(2, QLatin1Char('0'))
                                         : code.toString().trimmed();
            cbent->addItem((text + QStringLiteral(" - ") + row.value(QStringLiteral("NOME")).toString().trimmed())
                               .toUpper(),
                           text);
        }
    });
    cbent->setCurrentIndex(0);
    // The month resets to January each time the window is shown.
    CbMes->setCurrentIndex(0);
    // The previous exercise's files are shown but never take part in a run.
    boxItems[3]->setChecked(false);
    boxItems[3]->setEnabled(false);
}

void TFrmXML::sbClick()
{
    QFileDialog dialog(this, QStringLiteral("Selecione onde o Arquivo será Gerado"));
    // OP points to the dialog only while exec runs, and is set back to null before the dialog is
    // destroyed at the end of this method.
    OP = &dialog;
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
    const QString current = edtLocal->text();
    if (!current.isEmpty() && QFileInfo(current).isDir())
        dialog.setDirectory(current);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    OP = nullptr;
    if (!accepted || dialog.selectedFiles().isEmpty())
        return;
    // Native separators and a trailing separator: on Windows, "C:/saida" becomes "C:\saida\".
    QString folder = QDir::toNativeSeparators(dialog.selectedFiles().first());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    edtLocal->setText(folder);
}

void TFrmXML::gerarClick()
{
    // A cancelled run unlocks the window before it has left its loop: until it has,
    // "&Gerar" does nothing, so a second run never starts inside the first.
    if (m_inExecute)
        return;
    // Resets the list, both bars and the per-file counters, so a pending count from the previous
    // run cannot move the new run's bar.
    m_inExecute = true;
    lstArqs->clear();
    p1->setRange(0, 1);
    p1->setValue(0);
    p2->setRange(0, 1);
    p2->setValue(0);
    m_fileDone = m_fileTotal = 0;
    m_fileProgressPending = false;

    RunOptions options;
    // The entity comes from the item data, not the display text, so three-digit codes pass whole.
    options.entidade = cbent->currentData().toString();
    options.mes = CbMes->currentText().left(2);
    options.pastaDestino = edtLocal->text();
    options.negocios = boxItems[0]->isChecked();
    options.complementares = boxItems[1]->isChecked();
    options.relacionamento = boxItems[2]->isChecked();

    RunOutcome outcome = RunOutcome::NotStarted;
    // Restarting the pump timer makes the first processEvents of the run wait a full interval
    // before pumping.
    m_pump.restart();
    try {
        outcome = m_run.execute(options);
    } catch (const std::exception &e) {
        showGeneralError(m_messages, errorMessage(e));
        // After a failure the window is unlocked only if the run is still locked, so controls and
        // the wait cursor are not left locked.
        if (m_run.isLocked())
            runLocked(false);
    }
    // Shows any file count the throttling held back, before the run is marked finished.
    flushFileProgress();
    m_inExecute = false;
    // A run that did not start and whose folder is missing or empty opens the folder dialog; the
    // user then clicks Gerar again.
    if (outcome == RunOutcome::NotStarted && !QFileInfo(options.pastaDestino).isDir())
        sbClick();
}

void TFrmXML::FecharClick()
{
    // During a locked run the button cancels. After the cancel, and until execute returns, it does
    // nothing. Otherwise it closes the window.
    if (m_run.isLocked())
        m_run.cancel();
    else if (!m_inExecute)
        close();
}

void TFrmXML::closeEvent(QCloseEvent *event)
{
    // The window closes only when no run is in progress (nor still unwinding after a cancel).
    if (m_run.isLocked() || m_inExecute) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TFrmXML::setFecharCaption(bool running)
{
    Fechar->setText(running ? QStringLiteral("Cancela&r") : QStringLiteral("Fecha&r"));
    Fechar->setIcon(art::icon(running ? art::Pic::Cancel : art::Pic::Close));
}

void TFrmXML::runLocked(bool locked)
{
    // The fourth checkbox is disabled again even when unlocking, since it never takes part in a
    // run.
    for (QWidget *w : {static_cast<QWidget *>(gerar), static_cast<QWidget *>(cbent), static_cast<QWidget *>(CbMes),
                       static_cast<QWidget *>(box), static_cast<QWidget *>(sb)})
        w->setEnabled(!locked);
    boxItems[3]->setEnabled(false);
    setFecharCaption(locked);
    // m_cursorSet ensures the wait cursor is pushed at most once and popped only if it was pushed,
    // so repeated calls do not stack overrides.
    if (locked && !m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    } else if (!locked && m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    Q_EMIT runLockChanged(locked);
    if (!locked)
        flushFileProgress();
    // Pumping right away makes the new lock state and the Fechar caption visible at once.
    pumpEvents();
}

void TFrmXML::fileStarted(int row, const FileRow &file)
{
    Q_UNUSED(row);
    // The previous file's pending count is shown before the next row appears. fileFinished finds
    // rows by index, so the row numbers a run passes must match the order in which rows are
    // appended here.
    flushFileProgress();
    auto *item = new QTreeWidgetItem(lstArqs, QStringList{file.name});
    item->setIcon(0, art::icon(statusPic(file.status)));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
    item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    lstArqs->scrollToItem(item);
    lstArqs->setFocus();
    pumpEvents();
}

void TFrmXML::fileProgress(int done, int total)
{
    // Only records the count. The bar moves when the count is flushed, at most every
    // kBarIntervalMs from pumpEvents, or when a file starts or the run unlocks.
    m_fileDone = done;
    m_fileTotal = total;
    m_fileProgressPending = true;
}

void TFrmXML::fileFinished(int row, const FileRow &file)
{
    QTreeWidgetItem *item = lstArqs->topLevelItem(row);
    // A row with no list item is ignored.
    if (!item)
        return;
    item->setText(1, file.countText());
    item->setText(2, file.date.toString(QStringLiteral("dd/MM/yyyy")));
    item->setText(3, file.sizeText());
    item->setIcon(0, art::icon(statusPic(file.status)));
    // The file is complete: its bar shows it whole, also when it had no records.
    m_fileProgressPending = false;
    p1->setRange(0, 1);
    p1->setValue(1);
}

void TFrmXML::overallProgress(int done, int total)
{
    // At least 1 as maximum: total 0 gives a range of 0..1 at value 0, and done 12 of total 10
    // shows 10.
    p2->setRange(0, std::max(total, 1));
    p2->setValue(std::min(done, std::max(total, 1)));
    // After each file the screen is always refreshed and a cancel click seen.
    m_pumpNow = true;
}

void TFrmXML::flushFileProgress()
{
    if (!m_fileProgressPending)
        return;
    m_fileProgressPending = false;
    // Same clamping as the overall bar: total 0 gives a range of 0..1.
    p1->setRange(0, std::max(m_fileTotal, 1));
    p1->setValue(std::min(m_fileDone, std::max(m_fileTotal, 1)));
}

void TFrmXML::processEvents()
{
    // Called for every record: the screen is refreshed (and a cancel click seen) at most
    // every few hundredths of a second, so the window costs the run next to nothing.
    if (!m_pumpNow && m_pump.isValid() && m_pump.elapsed() < kPumpIntervalMs)
        return;
    pumpEvents();
}

void TFrmXML::pumpEvents()
{
    m_pumpNow = false;
    // The file's bar moves a few times a second: each move repaints the window, which
    // costs the run far more than looking for a cancel click.
    if (!m_barMoved.isValid() || m_barMoved.elapsed() >= kBarIntervalMs) {
        flushFileProgress();
        m_barMoved.restart();
    }
    QApplication::processEvents();
    // The timer restarts after processEvents returns, so the interval counts from the end of the
    // last pump.
    m_pump.restart();
}

} // namespace sigap
