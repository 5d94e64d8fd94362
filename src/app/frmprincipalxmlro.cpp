/*
 * Builds the main window: a header band with help and exit buttons, a grouped side bar whose
 * buttons open the program's windows, an MDI area that holds one child window at a time, and a
 * status bar. The status bar has a scrolling pane, a clock, the exercise, the client and the
 * version. The constructor builds the widgets and calls FormCreate, and runDesktop then calls
 * FormShow, which connects the database and fills the status panes. Each button handler runs
 * through guarded, so an exception becomes a message. A generation window reports its run through
 * runLockChanged, which disables the buttons and blocks closing until the run ends.
 */
#include "app/frmprincipalxmlro.h"
#include "balance/ui/frmbalanceteaudesp.h"

#include "app/groupbar.h"
#include "app/helpwindow.h"
#include "config/zeltini.h"
#include "data/database.h"
#include "generation/run.h"
#include "generation/ui/frmcomparargeracoes.h"
#include "generation/ui/frmverificarmes.h"
#include "generation/ui/frmxml.h"
#include "registers/ui/frmconfigentidade.h"
#include "registers/ui/frmconfigunidade.h"
#include "registers/ui/frmrestosmanu.h"
#include "registers/ui/frmvereador.h"
#include "reports/errorlogreport.h"
#include "reports/print/reportrender.h"
#include "reports/reportheader.h"
#include "reports/ui/frmaguardevista.h"
#include "reports/ui/reportpreview.h"
#include "sigap/errorlog.h"
#include "sigap/messages.h"
#include "sigap/ui/artwork.h"
#include "sigap/ui/messageboxmessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <csignal>

namespace sigap {

// ---- status pane with scrolling text -------------------------------------------------

MarqueeLabel::MarqueeLabel(const QString &text, int stepMs, QWidget *parent)
    : QFrame(parent), m_text(text)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The timer is parented to the label, so it stops and is freed together with it.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        const int textWidth = fontMetrics().horizontalAdvance(m_text);
        // The offset runs from 0 up to the label width plus the text width and then wraps to 0, so
        // the text crosses the whole label before it starts again. For example, a 230-pixel label
        // and 150-pixel text give a 381-step cycle, about 19 s at 50 ms a step.
        m_offset = (m_offset + 1) % (width() + textWidth + 1);
        update();
    });
    m_timer->start(stepMs);
}

QSize MarqueeLabel::sizeHint() const
{
    // Room for the text plus 40 pixels, and one line high plus 4.
    return QSize(fontMetrics().horizontalAdvance(m_text) + 40, fontMetrics().height() + 4);
}

void MarqueeLabel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The text is readable from the start: it begins at the left edge and then scrolls on.
    if (!m_placed) {
        m_placed = true;
        // Only the first show places the text; later shows keep the running offset. Since paint
        // draws at right() minus the offset, this offset puts the text's left end a few pixels
        // inside the left edge.
        m_offset = std::max(0, contentsRect().width() - 5);
    }
}

void MarqueeLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    // Clipping to the contents keeps the text off the sunken frame while it enters and leaves.
    p.setClipRect(contentsRect());
    p.setPen(palette().color(QPalette::WindowText));
    // The text enters at the right edge and leaves at the left one.
    const int x = contentsRect().right() - m_offset;
    p.drawText(QRect(x, 0, fontMetrics().horizontalAdvance(m_text) + 4, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

// ---- main window ----------------------------------------------------------------------

namespace {

const QString kCompany = QStringLiteral("Quarvell SC Ltda. - Software");

// Status-bar panes get the same sunken panel frame as the marquee, and an object name so they can
// be found by name.
QLabel *pane(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

TFrmPrincipalXMLRO::TFrmPrincipalXMLRO(Database &db, Messages &messages, const QString &programFolder,
                                       QWidget *parent)
    : QMainWindow(parent), m_db(db), m_messages(messages), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("FrmPrincipalXMLRO"));
    setWindowIcon(art::icon(art::Pic::App));

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildHeader();
    // buildHeader parents the band to the window without returning it, so it is looked up by the
    // object name set there; the two names must match, or a null widget is added.
    outer->addWidget(findChild<QWidget *>(QStringLiteral("pnlTopo")));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // buildSideBar ends with updateButtons, which touches every locked button including SPFECHAR,
    // so the header must already be built.
    buildSideBar();
    body->addWidget(RzGroupBar1);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QColor(0xdf, 0xe7, 0xe7));
    body->addWidget(m_mdi, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);
    // Built before FormCreate, which writes the version into the Vrs pane.
    buildStatusBar();

    // The default way to show a report. The preview deletes itself when closed, blocks the rest of
    // the program while open, and fills the screen's available area.
    presentReport = [this](const report::Document &document) {
        auto *preview = new ReportPreview(document, m_messages, this);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowModality(Qt::ApplicationModal);
        if (const QScreen *screen = this->screen())
            preview->setGeometry(screen->availableGeometry());
        preview->showMaximized();
    };

    // F1 opens the manual from any window of the program.
    new HelpKey(this);

    // FormCreate needs the side bar and the Vrs pane built above.
    FormCreate();
    resize(1024, 700);
}

TFrmPrincipalXMLRO::~TFrmPrincipalXMLRO() = default;

QString TFrmPrincipalXMLRO::version()
{
    return QStringLiteral(SIGAP_VERSION);
}

void TFrmPrincipalXMLRO::buildHeader()
{
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTopo"));
    top->setAttribute(Qt::WA_StyledBackground);
    // 64 is the 56-pixel banner plus the 4-pixel top and bottom margins of the layout.
    top->setFixedHeight(64);
    auto *layout = new QHBoxLayout(top);
    layout->setContentsMargins(8, 4, 10, 4);
    auto *picture = new QLabel(top);
    picture->setObjectName(QStringLiteral("imgProduto"));
    picture->setPixmap(art::banner(QSize(460, 56)));
    layout->addWidget(picture);
    layout->addStretch(1);
    btnAjuda = new QToolButton(top);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnAjuda->setText(QStringLiteral("Ajuda"));
    btnAjuda->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    btnAjuda->setIconSize(QSize(32, 32));
    btnAjuda->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnAjuda->setToolTip(QStringLiteral("Manual do usuário (F1)"));
    btnAjuda->setAutoRaise(true);
    btnAjuda->setStyleSheet(QStringLiteral("QToolButton { color: white; }")); // on the teal band
    btnAjuda->setCursor(Qt::PointingHandCursor);
    // Clicks go through guarded, so an exception in the handler is shown through m_messages.
    connect(btnAjuda, &QToolButton::clicked, this, [this] { guarded(m_messages, [this] { btnAjudaClick(); }); });
    layout->addWidget(btnAjuda);
    SPFECHAR = new QToolButton(top);
    SPFECHAR->setObjectName(QStringLiteral("SPFECHAR"));
    SPFECHAR->setIcon(art::icon(art::Pic::Exit));
    SPFECHAR->setIconSize(QSize(40, 40));
    SPFECHAR->setToolTip(QStringLiteral("Sair"));
    SPFECHAR->setAutoRaise(true);
    SPFECHAR->setCursor(Qt::PointingHandCursor);
    connect(SPFECHAR, &QToolButton::clicked, this, [this] { guarded(m_messages, [this] { SPFECHARClick(); }); });
    layout->addWidget(SPFECHAR);
}

void TFrmPrincipalXMLRO::buildSideBar()
{
    RzGroupBar1 = new GroupBar(this);
    RzGroupBar1->setFixedWidth(160);
    // Each returned group value is passed to addButton below to place the buttons in that group.
    const int arquivos = RzGroupBar1->addGroup(QStringLiteral("Arquivos"), QStringLiteral("Arquivos"));
    const int parametros = RzGroupBar1->addGroup(QStringLiteral("Parametros"), QStringLiteral("Parâmetros"));
    const int anexos = RzGroupBar1->addGroup(QStringLiteral("Anexos"), QStringLiteral("Anexos"));
    using art::Pic;
    SBGerar = RzGroupBar1->addButton(arquivos, QStringLiteral("SBGerar"), QStringLiteral("Gerar Arquivos"),
                                     QStringLiteral("Gerar arquivos XML para Importação no SIGAP"),
                                     art::icon(Pic::Generate));
    sblog = RzGroupBar1->addButton(arquivos, QStringLiteral("sblog"), QStringLiteral("Último Log de Erros"),
                                   QStringLiteral("Último Log de Erros"), art::icon(Pic::Log));
    SBVereador = RzGroupBar1->addButton(arquivos, QStringLiteral("SBVereador"), QStringLiteral("Subsídios Vereadores"),
                                        QStringLiteral("Subsídio Vereadores (Somente para o Legislativo)"),
                                        art::icon(Pic::Councillors));
    sbbalancete = RzGroupBar1->addButton(arquivos, QStringLiteral("sbbalancete"), QStringLiteral("Balanc.de Verificação"),
                                         QStringLiteral("Balancete de Verificação"), art::icon(Pic::TrialBalance));
    sbVerificar = RzGroupBar1->addButton(arquivos, QStringLiteral("sbVerificar"), QStringLiteral("Verificar o Mês"),
                                         QStringLiteral("Verificar se o mês pode ser enviado ao Tribunal"),
                                         art::icon(Pic::StatusSuccess));
    sbComparar = RzGroupBar1->addButton(arquivos, QStringLiteral("sbComparar"), QStringLiteral("Comparar Gerações"),
                                        QStringLiteral("Comparar duas gerações de arquivos: o que mudou"),
                                        art::icon(Pic::Folder));
    SbEnt = RzGroupBar1->addButton(parametros, QStringLiteral("SbEnt"), QStringLiteral("Config. da Entidade"),
                                   QStringLiteral("Parâmetros da Entidade"), art::icon(Pic::Entity));
    sbUnid = RzGroupBar1->addButton(parametros, QStringLiteral("sbUnid"), QStringLiteral("Unid. Orçamentária"),
                                    QStringLiteral("Parâmetros da Unidade Orçamentária"), art::icon(Pic::BudgetUnit));
    spRestos = RzGroupBar1->addButton(parametros, QStringLiteral("spRestos"), QStringLiteral("Restos à Pagar"),
                                      QStringLiteral("Parâmetros dos Restos à Pagar"), art::icon(Pic::Payables));
    sbanexo = RzGroupBar1->addButton(anexos, QStringLiteral("sbanexo"), QStringLiteral("Anexos do TCE/RO"),
                                     QStringLiteral("Anexos do TCE/RO"), art::icon(Pic::Annex));

    // Connects a button to a member handler through guarded. The member pointer is captured by
    // value, so each connection calls its own handler.
    auto handler = [this](QToolButton *b, void (TFrmPrincipalXMLRO::*fn)()) {
        connect(b, &QToolButton::clicked, this, [this, fn] { guarded(m_messages, [this, fn] { (this->*fn)(); }); });
    };
    handler(SBGerar, &TFrmPrincipalXMLRO::SBGerarClick);
    handler(sblog, &TFrmPrincipalXMLRO::sblogClick);
    handler(sbbalancete, &TFrmPrincipalXMLRO::sbbalanceteClick);
    handler(sbanexo, &TFrmPrincipalXMLRO::sbanexoClick);
    handler(SBVereador, &TFrmPrincipalXMLRO::SBVereadorClick);
    handler(SbEnt, &TFrmPrincipalXMLRO::SbEntClick);
    handler(sbUnid, &TFrmPrincipalXMLRO::sbUnidClick);
    handler(spRestos, &TFrmPrincipalXMLRO::spRestosClick);
    handler(sbVerificar, &TFrmPrincipalXMLRO::sbVerificarClick);
    handler(sbComparar, &TFrmPrincipalXMLRO::sbCompararClick);
    // Gives the buttons the state that m_runLocked holds from the start.
    updateButtons();
}

void TFrmPrincipalXMLRO::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StsMain"));
    bar->setSizeGripEnabled(false);
    // Scrolls one pixel every 50 ms.
    RzMarqueeStatus1 = new MarqueeLabel(kCompany, 50, bar);
    RzMarqueeStatus1->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    RzMarqueeStatus1->setFixedWidth(230);
    RzClockStatus1 = pane("RzClockStatus1", QString(), bar);
    RzClockStatus1->setAlignment(Qt::AlignCenter);
    RzClockStatus1->setMinimumWidth(150);
    // Parented to the clock pane, so the timer goes with it. At 100 ms per tick, the seconds shown
    // change within a tenth of a second of the real change.
    auto *clock = new QTimer(RzClockStatus1);
    auto tick = [this] {
        RzClockStatus1->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    };
    connect(clock, &QTimer::timeout, RzClockStatus1, tick);
    // Called once now, so the pane is not empty until the first tick.
    tick();
    clock->start(100);
    Exerc = pane("Exerc", QStringLiteral("Ex: "), bar);
    Exerc->setAlignment(Qt::AlignCenter);
    Exerc->setMinimumWidth(80);
    CLI = pane("CLI", kCompany, bar);
    Vrs = pane("Vrs", QString(), bar);
    Vrs->setMinimumWidth(110);
    bar->addPermanentWidget(RzMarqueeStatus1);
    bar->addPermanentWidget(RzClockStatus1);
    bar->addPermanentWidget(Exerc);
    // Stretch factor 1 gives the client pane the width the other panes leave over.
    bar->addPermanentWidget(CLI, 1);
    bar->addPermanentWidget(Vrs);
}

QString TFrmPrincipalXMLRO::programFile(const QString &name) const
{
    // An empty result means the file was not found, and the callers check for that.
    return findFile(m_programFolder, name);
}

void TFrmPrincipalXMLRO::FormCreate()
{
    RzGroupBar1->setFixedWidth(160);
    // Installations that carry the accounting product's updater show when it last changed.
    const QString updater = programFile(QStringLiteral("PLUVENA8.exe"));
    if (!updater.isEmpty()) {
        const QDateTime changed = QFileInfo(updater).lastModified();
        setWindowTitle(QStringLiteral("ZELT 8.0 - MÓDULO TCE - RO - Atualizado dia ")
                       + changed.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
                       + changed.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - Versão: ")
                       + version());
    } else {
        // Without the updater file the title is left empty.
        setWindowTitle(QString());
    }
    Vrs->setText(QStringLiteral("Vrs: ") + version());
}

bool TFrmPrincipalXMLRO::FormShow()
{
    try {
        // A failed connection is the one start-up failure that ends the program: runDesktop
        // returns 1 when this returns false. The later steps only show their errors and go on.
        m_db.connect();
    } catch (const std::exception &) {
        m_messages.error(QStringLiteral("Erro"),
                         QStringLiteral("Erro ao Conectar com a Base de Dados!\nO Módulo será Finalizado!!"));
        return false;
    }
    // The councillors' register: created empty in the data folder on a first start.
    guarded(m_messages, [this] { m_vereadores.loadCreatingWhenMissing(m_db.ini()); });
    guarded(m_messages, [this] {
        // Only the first row of cadcli is used. With no rows the panes keep "Ex: " and the text
        // set in buildStatusBar.
        const QList<QVariantMap> rows = m_db.rows(QStringLiteral("select clnt1,mexer from cadcli"));
        if (rows.isEmpty())
            return;
        // Both values are trimmed of surrounding spaces before they are shown.
        Exerc->setText(QStringLiteral("Ex: ") + rows.first().value(QStringLiteral("MEXER")).toString().trimmed());
        CLI->setText(rows.first().value(QStringLiteral("CLNT1")).toString().trimmed());
    });
    return true;
}

QWidget *TFrmPrincipalXMLRO::activeChild() const
{
    // When no sub-window is current, the last one in the list is taken as the one in use.
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (!sub && !m_mdi->subWindowList().isEmpty())
        sub = m_mdi->subWindowList().last();
    return sub ? sub->widget() : nullptr;
}

bool TFrmPrincipalXMLRO::openChild(QWidget *child)
{
    // One child window at a time: the current one is closed and freed first.
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    for (QMdiSubWindow *sub : subs) {
        // A false close means the current child refused. The new child was never added, so it is
        // deleted here, and callers must not touch it after a false return.
        if (!sub->close()) {
            delete child; // the current window refused to close (a run is in progress)
            return false;
        }
        // Deleted at once, so the old child and its frame are gone before the new one is added.
        delete sub;
    }
    // Painting is held off while the frame is added and maximised, so the area is not drawn
    // half-built.
    setUpdatesEnabled(false);
    QMdiSubWindow *sub = m_mdi->addSubWindow(child, Qt::FramelessWindowHint);
    // Both the frame and the child delete themselves when closed.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // A child window that closes itself ("Fecha&r") takes its frame with it.
    // Held as a QObject: when the frame itself is being deleted, the child's destroyed() comes
    // from inside the frame's destructor, where it is no QMdiSubWindow any more.
    QPointer<QObject> frame(sub);
    // When the child is destroyed but its frame is still open, the frame is closed on a later pass
    // of the event loop rather than inside the child's destruction. The QPointer is null if the
    // frame went first.
    connect(child, &QObject::destroyed, m_mdi, [frame] {
        if (frame)
            QMetaObject::invokeMethod(
                frame.data(),
                [frame] {
                    if (auto *f = qobject_cast<QMdiSubWindow *>(frame.data()))
                        f->close();
                },
                Qt::QueuedConnection);
    });
    sub->showMaximized();
    child->show();
    setUpdatesEnabled(true);
    m_mdi->setActiveSubWindow(sub);
    return true;
}

QList<QToolButton *> TFrmPrincipalXMLRO::lockedButtons() const
{
    // Each button that opens a window or leaves the program, SPFECHAR included; all of them are
    // disabled together while a run holds the lock.
    return {SBGerar, SBVereador, sbbalancete, sblog, sbVerificar, sbComparar, SbEnt, sbUnid, spRestos, sbanexo, SPFECHAR};
}

void TFrmPrincipalXMLRO::updateButtons()
{
    for (QToolButton *b : lockedButtons())
        b->setEnabled(!m_runLocked);
}

void TFrmPrincipalXMLRO::setRunLocked(bool locked)
{
    // Also read by closeEvent, which refuses to close the program while this is true.
    m_runLocked = locked;
    updateButtons();
}

void TFrmPrincipalXMLRO::SBGerarClick()
{
    auto *window = new TFrmXML(m_db, m_messages);
    // The lock follows the generation window's run: the buttons and closing stay blocked while the
    // window reports true.
    connect(window, &TFrmXML::runLockChanged, this, &TFrmPrincipalXMLRO::setRunLocked);
    // FormShow runs only once the window is in the MDI area. If the current child refused to
    // close, openChild has already deleted window.
    if (openChild(window))
        window->FormShow();
}

void TFrmPrincipalXMLRO::cancelRun()
{
    // Called from runDesktop's signal handler; it asks the run of each open generation window to
    // cancel.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (auto *generation = qobject_cast<TFrmXML *>(sub->widget()))
            generation->run().cancel();
}

void TFrmPrincipalXMLRO::sbbalanceteClick()
{
    // A modal dialog on the stack, not an MDI child: exec blocks until it closes, and the window
    // is destroyed on return.
    TfrmBalanceteAUDESP window(m_db, m_messages, this);
    window.setWindowTitle(QStringLiteral("Balancete SIGAP"));
    window.Label4->setText(QStringLiteral("Balancete SIGAP"));
    QPalette teal = window.RzPanel3->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    window.RzPanel3->setPalette(teal);
    // prepareTrialBalance, when set, can adjust the dialog before it is shown.
    if (prepareTrialBalance)
        prepareTrialBalance(window);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

// The register windows open in place of the current child window.
template <typename Window>
static void openRegisterWindow(TFrmPrincipalXMLRO &main, Window *created)
{
    // The QPointer turns null when openChild deletes the window because the current child refused
    // to close, and FormShow is then skipped.
    QPointer<Window> window(created);
    main.openChild(window);
    if (window)
        window->FormShow();
}

void TFrmPrincipalXMLRO::SBVereadorClick()
{
    openRegisterWindow(*this, new TFrmVereador(m_vereadores, m_db.ini(), m_messages));
}

void TFrmPrincipalXMLRO::SbEntClick()
{
    openRegisterWindow(*this, new TFrmConfigEntidade(m_db, m_messages));
}

void TFrmPrincipalXMLRO::sbUnidClick()
{
    openRegisterWindow(*this, new TFrmConfigUnidade(m_db, m_messages));
}

void TFrmPrincipalXMLRO::sbVerificarClick()
{
    openRegisterWindow(*this, new TFrmVerificarMes(m_db, m_messages));
}

void TFrmPrincipalXMLRO::sbCompararClick()
{
    // Unlike the register windows, this window gets no FormShow call.
    auto *window = new TFrmCompararGeracoes(m_messages);
    openChild(window);
}

void TFrmPrincipalXMLRO::sblogClick()
{
    // Only a log that is not there is "not found": a log that cannot be read, and the
    // database behind the report's header, report their own reason.
    const QString logFile = errorLogPath(m_db.ini());
    if (!QFileInfo(logFile).isFile()) {
        m_messages.error(QStringLiteral("Atenção"), QStringLiteral("Arquivo de Log não Econtrado!"));
        return;
    }
    QList<LogRecord> records;
    try {
        // The three steps fail with different messages, so each has its own handler and stops
        // before the preview.
        records = loadErrorLog(logFile);
    } catch (const std::exception &e) {
        m_messages.error(QStringLiteral("Atenção"), QStringLiteral("Não foi possível ler o log de erros.\n") + errorMessage(e));
        return;
    }
    ReportHeaderData header;
    try {
        header = readReportHeader(m_db);
    } catch (const std::exception &e) {
        m_messages.error(QStringLiteral("Erro"),
                         QStringLiteral("Erro ao ler o banco de dados para o relatório do log de erros.\n") + errorMessage(e));
        return;
    }
    report::Document document;
    try {
        // The wait cursor goes back on every way out of the layout.
        struct WaitCursor
        {
            WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~WaitCursor() { QApplication::restoreOverrideCursor(); }
        } wait;
        // The wait cursor covers only the layout; the preview opens after the cursor is restored.
        document = report::layoutForPrinting(errorLogReport(header), errorLogRows(records));
    } catch (const std::exception &e) {
        m_messages.error(QStringLiteral("Erro"), QStringLiteral("Não foi possível montar o relatório do log de erros.\n")
                                                     + errorMessage(e));
        return;
    }
    presentReport(document);
}

namespace {

// State and start time of a process from /proc/<pid>/stat; empty when it is gone. The start
// time tells the process we started from a later one that got the same number.
QByteArray processStartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The name in parentheses may itself hold spaces or ')', so fields are split only after the
    // last ')'. The +2 skips that ')' and the space after it.
    const int close = int(text.lastIndexOf(')'));
    if (close < 0)
        return {};
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // Fields after the name start at the state (3rd field); the start time is the 22nd.
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return {};
    return fields[19];
}

} // namespace

bool TFrmPrincipalXMLRO::annexRunning() const
{
    // No annex program has been started from this window.
    if (m_annexPid <= 0)
        return false;
    // Without /proc the start time cannot be read, so the check only asks whether some process has
    // that number; kill with signal 0 sends nothing.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/stat")))
        return ::kill(pid_t(m_annexPid), 0) == 0;
    const QByteArray started = processStartTime(m_annexPid);
    // An equal start time means the same process; a different one means the number has been
    // reused.
    return !started.isEmpty() && started == m_annexStarted;
}

void TFrmPrincipalXMLRO::sbanexoClick()
{
    if (annexRunning()) {
        // Bringing another program's window forward is the window manager's decision here.
        m_messages.information(QStringLiteral("ATENÇÃO"),
                               QStringLiteral("Os Anexos do TCE/RO já estão abertos.\n"
                                              "Este sistema não permite trazer a janela deles para a frente "
                                              "automaticamente: alterne para ela pela barra de tarefas."));
        return;
    }
    // Used only in the message: the absolute folder with a trailing separator.
    const QString folder = QDir::toNativeSeparators(QDir(m_programFolder).absolutePath()) + QDir::separator();
    const QString program = programFile(QStringLiteral("DANUVE8.exe"));
    if (program.isEmpty()) {
        m_messages.information(QStringLiteral("ATENÇÃO"),
                               QStringLiteral("O arquivo ") + folder + QStringLiteral("DANUVE8.exe")
                                   + QStringLiteral(" não foi encontrado!"));
        return;
    }
    qint64 pid = 0;
    // startDetached reports the child's pid. It is kept with its start time so annexRunning can
    // tell it apart from a later process with the same number.
    if (!QProcess::startDetached(program, {QStringLiteral("ok")}, m_programFolder, &pid)) {
        m_messages.error(QStringLiteral("Erro"),
                         QStringLiteral("Não foi possível iniciar o programa ") + QDir::toNativeSeparators(program)
                             + QStringLiteral("."));
        return;
    }
    m_annexPid = pid;
    m_annexStarted = processStartTime(pid);
}

void TFrmPrincipalXMLRO::spRestosClick()
{
    // The wait window stays up while the list loads and goes with the window, however it ends.
    WaitWindow<TfrmAguardeVista> wait;
    // Declared before window, the wait window is up while the dialog is built and is destroyed
    // after it.
    TfrmrestosManu window(m_db, m_messages, this);
    window.exec();
}

void TFrmPrincipalXMLRO::btnAjudaClick()
{
    // The button takes no focus: the focus is still where the user was working.
    QWidget *focus = QApplication::focusWidget();
    // Focus inside the MDI area picks that widget's help chapter. Otherwise the active child
    // window is used, and with none the main window.
    QWidget *inUse = focus && m_mdi->isAncestorOf(focus) ? focus : activeChild();
    showHelp(helpChapterFor(inUse ? inUse : this), this);
}

void TFrmPrincipalXMLRO::SPFECHARClick()
{
    // The first press closes the child window; with none open it asks to leave.
    if (!m_mdi->subWindowList().isEmpty()) {
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (sub->close())
                delete sub;
        return;
    }
    if (m_messages.question(QStringLiteral("Atenção"), QStringLiteral("Deseja sair do Gerador de Arquivos do TCE/RO?"),
                            true))
        close();
}

void TFrmPrincipalXMLRO::closeEvent(QCloseEvent *event)
{
    // A generation run in progress keeps the program open; it can be cancelled first.
    if (m_runLocked) {
        event->ignore();
        return;
    }
    // Any child that refuses keeps the whole program open; children that already closed are not
    // reopened.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (!sub->close()) {
            event->ignore();
            return;
        }
    QMainWindow::closeEvent(event);
}

} // namespace sigap
