/*
 * Builds the month-check window: an entity and a month are chosen, a MonthVerifier runs every
 * check for them synchronously, and the resulting checks fill a grid coloured by situation, with a
 * conclusion line drawn from the worst one. The window is itself the verifier's observer. Its
 * progress moves the wait window's gauge, and its processEvents lets the event loop run inside
 * verify. That is how a click on the relabelled button, or Esc, reaches cancel during a run. The
 * result lives in m_result, which showResult, printing and the double click all read. The double
 * click dispatches on the check's correction place to the replaceable openers installed by the
 * constructor.
 */
#include "generation/ui/frmverificarmes.h"

#include "balance/titlepostings.h"
#include "balance/trialbalancereports.h"
#include "balance/ui/frmbalanceteaudesp.h"
#include "data/database.h"
#include "generation/verificacaoreports.h"
#include "registers/ui/frmrestosmanu.h"
#include "reports/errorlogreport.h"
#include "reports/print/reportrender.h"
#include "reports/ui/frmaguardevista.h"
#include "reports/ui/waitwindow.h"
#include "reports/ui/gradecores.h"
#include "reports/ui/reportpreview.h"
#include "sigap/ui/artwork.h"
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sigap {

namespace {

// Situation colours: light red for what stops the sending, light amber for what deserves a
// look, light green for what is in order.
QColor situationColor(CheckSituation s)
{
    // The return after the switch covers a value that none of the cases names, and yields a
    // default-constructed QColor.
    switch (s) {
    case CheckSituation::Impeditivo:
        return QColor(244, 190, 190);
    case CheckSituation::Atencao:
        return QColor(250, 226, 160);
    case CheckSituation::Ok:
        return QColor(206, 236, 200);
    }
    return QColor();
}

// Makes a bold label whose buddy is the control it titles, so the label and its control are linked
// for focus.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Column indices in display order. ColumnCount is one past the last, and it sizes both the grid
// and the per-row loop in showResult.
enum Column { ColVerificacao, ColSituacao, ColQuantidade, ColDetalhe, ColOnde, ColumnCount };

} // namespace

TFrmVerificarMes::TFrmVerificarMes(Database &db, Messages &messages, QWidget *parent)
    : QWidget(parent), m_db(db), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmVerificarMes"));
    setWindowTitle(QStringLiteral("Verificar o Mês"));
    setWindowIcon(art::icon(art::Pic::StatusSuccess));

    RzPanel1 = new QLabel(QStringLiteral("Verificar o Mês antes do Envio ao Tribunal"), this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));

    cbent = new QComboBox(this);
    cbent->setObjectName(QStringLiteral("cbent"));
    cbent->setMinimumWidth(380);
    CbMes = new QComboBox(this);
    CbMes->setObjectName(QStringLiteral("CbMes"));
    CbMes->setMaxVisibleItems(12);
    CbMes->setMinimumWidth(170);
    // Index 0 is month 1. btnVerificarClick adds 1 back, and FormShow subtracts 1 from the current
    // month.
    for (int m = 1; m <= 12; ++m)
        CbMes->addItem(monthLabel(m));

    btnVerificar = new QPushButton(this);
    btnVerificar->setObjectName(QStringLiteral("btnVerificar"));
    btnVerificar->setIconSize(QSize(24, 24));
    btnVerificar->setMinimumSize(130, 38);
    btnImprimir = new QPushButton(art::icon(art::Pic::Print), QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setIconSize(QSize(24, 24));
    btnImprimir->setMinimumSize(120, 38);
    // Printing starts disabled. setRunning enables it only once a finished run has left checks in
    // m_result.
    btnImprimir->setEnabled(false);
    Fechar = new QPushButton(art::icon(art::Pic::Close), QStringLiteral("Fecha&r"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    Fechar->setIconSize(QSize(24, 24));
    Fechar->setMinimumSize(120, 38);

    // The grid starts with no rows; showResult sets the row count from the checks.
    grdVerificacoes = new QTableWidget(0, ColumnCount, this);
    grdVerificacoes->setObjectName(QStringLiteral("grdVerificacoes"));
    grdVerificacoes->setHorizontalHeaderLabels({QStringLiteral("Verificação"), QStringLiteral("Situação"),
                                                QStringLiteral("Quantidade"), QStringLiteral("Detalhe"),
                                                QStringLiteral("Onde corrigir")});
    grdVerificacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdVerificacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdVerificacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdVerificacoes->setWordWrap(true);
    grdVerificacoes->setToolTip(QStringLiteral("Clique 2 vezes sobre uma verificação para abrir onde corrigi-la"));
    aplicaCoresGrade(grdVerificacoes);
    grdVerificacoes->verticalHeader()->setVisible(false);
    grdVerificacoes->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView *header = grdVerificacoes->horizontalHeader();
    header->setSectionResizeMode(ColVerificacao, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColSituacao, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColQuantidade, QHeaderView::ResizeToContents);
    // The two free-text columns share the remaining width. With word wrap on, long text makes a
    // row taller, and the vertical header's ResizeToContents lets it grow.
    header->setSectionResizeMode(ColDetalhe, QHeaderView::Stretch);
    header->setSectionResizeMode(ColOnde, QHeaderView::Stretch);

    lblConclusao = new QLabel(this);
    lblConclusao->setObjectName(QStringLiteral("lblConclusao"));
    lblConclusao->setWordWrap(true);
    QFont bold = lblConclusao->font();
    bold.setBold(true);
    lblConclusao->setFont(bold);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(4);
    form->addWidget(caption(QStringLiteral("Entidade"), cbent, this), 0, 0);
    form->addWidget(caption(QStringLiteral("Mês de Referência"), CbMes, this), 0, 1);
    form->addWidget(cbent, 1, 0);
    form->addWidget(CbMes, 1, 1);
    form->setColumnStretch(0, 3);
    form->setColumnStretch(1, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addSpacing(20);
    top->addWidget(btnVerificar, 0, Qt::AlignBottom);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblConclusao, 1);
    bottom->addWidget(btnImprimir, 0, Qt::AlignBottom);
    bottom->addWidget(Fechar, 0, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(RzPanel1);
    layout->addLayout(top);
    layout->addWidget(grdVerificacoes, 1);
    layout->addLayout(bottom);

    // The verify button was created without text or icon. This call gives it "&Verificar" and its
    // icon, and keeps printing disabled because m_result has no checks yet.
    setRunning(false);
    connect(btnVerificar, &QPushButton::clicked, this, [this] { guarded(m_messages, [this] { btnVerificarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { guarded(m_messages, [this] { btnImprimirClick(); }); });
    connect(Fechar, &QPushButton::clicked, this, [this] { FecharClick(); });
    connect(grdVerificacoes, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { guarded(m_messages, [this, row] { grdVerificacoesDblClick(row); }); });

    // Default preview: application-modal, sized to this screen's available area, and blocking in
    // exec until it is closed.
    presentReport = [this](const report::Document &document) {
        ReportPreview preview(document, m_messages, this);
        preview.setWindowModality(Qt::ApplicationModal);
        if (const QScreen *screen = this->screen())
            preview.setGeometry(screen->availableGeometry());
        preview.showMaximized();
        preview.exec();
    };
    // The wait object lives until the lambda returns, so it also exists while the
    // remaining-payables window runs its exec.
    abrirRestos = [this] {
        WaitWindow<TfrmAguardeVista> wait;
        TfrmrestosManu window(m_db, m_messages, this);
        window.exec();
    };
    abrirBalancete = [this](int mes, const QString &entidade) {
        TfrmBalanceteAUDESP window(m_db, m_messages, this);
        window.setWindowTitle(QStringLiteral("Balancete SIGAP"));
        window.Label4->setText(QStringLiteral("Balancete SIGAP"));
        window.RzMes->setCurrentIndex(mes);
        // Every entity: the joint trial balance; one entity: its isolated trial balance.
        const bool todas = entidade == QLatin1String("00");
        window.COMBOTIPO->setCurrentIndex(todas ? 1 : 0);
        window.COMBOTIPOChange();
        if (!todas) {
            // toInt drops the padding before the code is typed into the window: entity "07"
            // becomes "7".
            window.editempresa->setText(QString::number(entidade.toInt()));
            window.editempresaExit2();
        }
        window.setWindowModality(Qt::ApplicationModal);
        window.exec();
    };
}

TFrmVerificarMes::~TFrmVerificarMes() = default;

void TFrmVerificarMes::FormShow()
{
    cbent->clear();
    cbent->addItem(QStringLiteral("00 - CONSOLIDADO"));
    // The consolidated item is always first. Each TABEMPRESA row then adds its code padded to two
    // digits: EMPRESA 7 with NOME " Prefeitura " becomes "07 - PREFEITURA".
    guarded(m_messages, [this] {
        for (const QVariantMap &row : m_db.rows(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"))) {
            const qlonglong n = row.value(QStringLiteral("EMPRESA")).toLongLong();
            cbent->addItem((QString::number(n).rightJustified(2, QLatin1Char('0')) + QStringLiteral(" - ")
                            + row.value(QStringLiteral("NOME")).toString().trimmed())
                               .toUpper());
        }
    });
    cbent->setCurrentIndex(0);
    // Preselects the current month: in March, index 2.
    CbMes->setCurrentIndex(QDate::currentDate().month() - 1);
}

void TFrmVerificarMes::setRunning(bool running)
{
    m_running = running;
    btnVerificar->setText(running ? QStringLiteral("Cancela&r") : QStringLiteral("&Verificar"));
    btnVerificar->setIcon(art::icon(running ? art::Pic::Cancel : art::Pic::StatusSuccess));
    // Everything except the verify button is disabled while running, so that button (then
    // "Cancelar") and Esc are the only ways to act on a run.
    for (QWidget *w : {static_cast<QWidget *>(cbent), static_cast<QWidget *>(CbMes),
                       static_cast<QWidget *>(btnImprimir), static_cast<QWidget *>(Fechar),
                       static_cast<QWidget *>(grdVerificacoes)})
        w->setEnabled(!running);
    // This follows the loop because the loop alone would re-enable printing even when there are no
    // checks to print.
    btnImprimir->setEnabled(!running && !m_result.checks.isEmpty());
}

void TFrmVerificarMes::btnVerificarClick()
{
    // While the checks run the button cancels them.
    if (m_running) {
        if (m_verifier)
            m_verifier->cancel();
        return;
    }
    const int mes = CbMes->currentIndex() + 1;
    // The entity code is the text before the first space: "07 - PREFEITURA" gives "07", and the
    // consolidated item gives "00", which abrirBalancete reads as every entity.
    const QString entidade = cbent->currentText().section(QLatin1Char(' '), 0, 0);
    // Clearing and redrawing first empties the grid and the conclusion, so an earlier result is
    // never shown while a new run goes on.
    m_result = MonthVerification();
    showResult();
    setRunning(true);
    m_verifier = std::make_unique<MonthVerifier>(m_db, m_messages, static_cast<VerificationObserver *>(this));
    m_wait = std::make_unique<TfrmAguardeVista>();
    m_wait->PROGRESS->setRange(0, 2); // the gauge shows itself when its maximum is not 1
    showAndPaint(m_wait.get());
    // The window stays usable only to cancel: the wait window goes on every way out.
    struct Done
    {
        TFrmVerificarMes *w;
        ~Done()
        {
            w->m_wait.reset();
            w->m_verifier.reset();
            w->setRunning(false);
        }
    } done{this};
    // verify returns only when every check has run or a cancel was seen. Clicks processed
    // meanwhile come back into this method through the m_running branch.
    m_result = m_verifier->verify(mes, entidade);
    // This runs before Done's destructor, so the grid is filled while the controls are still
    // locked, and they are unlocked afterwards.
    showResult();
}

// Updates the wait window. The maximum is at least 2 so the gauge stays visible: total 0 or 1
// gives a range of 0..2. done is clamped to the maximum, so done 7 of total 5 shows 5. An empty
// description shows "Aguarde...". Without a wait window, that is, outside a run, nothing happens.
void TFrmVerificarMes::progress(int done, int total, const QString &what)
{
    if (!m_wait)
        return;
    m_wait->PROGRESS->setRange(0, std::max(total, 2));
    m_wait->PROGRESS->setValue(std::min(done, m_wait->PROGRESS->maximum()));
    m_wait->lblCaption->setText(what.isEmpty() ? QStringLiteral("Aguarde...") : what);
}

void TFrmVerificarMes::processEvents()
{
    // This is what lets queued clicks and key presses run inside verify, so cancel can arrive
    // mid-run.
    QApplication::processEvents();
}

void TFrmVerificarMes::showResult()
{
    // Dropping to zero rows first discards every old item before the grid is resized to the new
    // checks.
    grdVerificacoes->setRowCount(0);
    grdVerificacoes->setRowCount(int(m_result.checks.size()));
    for (int r = 0; r < m_result.checks.size(); ++r) {
        const MonthCheck &c = m_result.checks[r];
        const QStringList texts{c.verificacao, checkSituationText(c.situacao),
                                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(c.quantidade), c.detalhe,
                                c.ondeCorrigir};
        for (int col = 0; col < ColumnCount; ++col) {
            auto *item = new QTableWidgetItem(texts[col]);
            item->setBackground(situationColor(c.situacao));
            if (col == ColQuantidade)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c.onde != CorrectionPlace::None)
                item->setToolTip(QStringLiteral("Clique 2 vezes para abrir onde corrigir"));
            grdVerificacoes->setItem(r, col, item);
        }
    }
    // A cancelled run is reported before the empty case, so a run stopped before any check still
    // explains why the grid is empty.
    if (m_result.cancelled) {
        lblConclusao->setText(QStringLiteral("Verificação interrompida: as verificações não listadas não foram feitas."));
        return;
    }
    if (m_result.checks.isEmpty()) {
        lblConclusao->clear();
        return;
    }
    // worst() is consulted only when there is at least one check.
    switch (m_result.worst()) {
    case CheckSituation::Ok:
        lblConclusao->setText(QStringLiteral("Nenhuma pendência encontrada: o mês pode ser enviado."));
        break;
    case CheckSituation::Atencao:
        lblConclusao->setText(QStringLiteral("Há itens que merecem atenção antes do envio."));
        break;
    case CheckSituation::Impeditivo:
        lblConclusao->setText(QStringLiteral("Há pendências impeditivas: corrija-as antes de gerar e enviar os arquivos."));
        break;
    }
}

void TFrmVerificarMes::btnImprimirClick()
{
    if (m_result.checks.isEmpty())
        return;
    report::Document document;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore
        {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        document = report::layoutForPrinting(verificacaoReport(readReportHeader(m_db), m_result),
                                             verificacaoRows(m_result));
    }
    presentReport(document);
}

void TFrmVerificarMes::grdVerificacoesDblClick(int row)
{
    // Row r of the grid is check r of m_result, because showResult fills the rows in the same
    // order. Out-of-range rows and clicks during a run are ignored.
    if (m_running || row < 0 || row >= m_result.checks.size())
        return;
    const MonthCheck &c = m_result.checks[row];
    switch (c.onde) {
    case CorrectionPlace::None:
        return;
    case CorrectionPlace::RemainingPayables:
        abrirRestos();
        return;
    case CorrectionPlace::TrialBalance:
        abrirBalancete(m_result.mes, m_result.entidade);
        return;
    case CorrectionPlace::TitlePostings: {
        // Title postings are read when the row is clicked, not taken from m_result, and their
        // report is numbered before preview.
        const QList<TituloPosting> postings = lancamentosEmTitulos(m_db);
        report::Document document = report::layoutForPrinting(relatorio1Report(), tituloRows(postings));
        numberPages(document);
        presentReport(document);
        return;
    }
    case CorrectionPlace::ErrorLog: {
        // The defects of the row's file, or all of them from the summary line.
        QList<LogRecord> records = m_result.log;
        const QString prefix = QStringLiteral("DEFEITOS:");
        if (c.verificacao.startsWith(prefix)) {
            // Example: verificacao "DEFEITOS:ABC.XML" keeps only the log entries whose logArquivos
            // entry at the same index is "ABC.XML". QList::value gives a default QString for
            // indices past the end of logArquivos.
            const QString arquivo = c.verificacao.mid(prefix.size());
            records.clear();
            for (int i = 0; i < m_result.log.size(); ++i)
                if (m_result.logArquivos.value(i) == arquivo)
                    records << m_result.log[i];
        }
        presentReport(report::layoutForPrinting(errorLogReport(readReportHeader(m_db)), errorLogRows(records)));
        return;
    }
    }
}

void TFrmVerificarMes::FecharClick()
{
    // While running, the click does nothing; closeEvent enforces the same rule for other ways of
    // closing.
    if (!m_running)
        close();
}

void TFrmVerificarMes::keyPressEvent(QKeyEvent *event)
{
    // Esc cancels the checks in progress.
    if (event->key() == Qt::Key_Escape && m_running && m_verifier) {
        m_verifier->cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmVerificarMes::closeEvent(QCloseEvent *event)
{
    // The window closes only when no verification is in progress.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace sigap
