/*
 * Shows the compiled-in Markdown manual in a dialog with a chapter list beside a text browser, and
 * maps windows to chapters by their objectName. manualChapters parses the index page to fill the
 * list. showChapter loads a chapter into the browser, and chapterShown then rules its tables,
 * shrinks wide screenshots and selects the matching list row; it also runs after links and history
 * moves. showHelp reuses or creates a help window for the window in use, and HelpKey, an
 * application-wide event filter, opens it on F1.
 */
#include "app/helpwindow.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// The manual's resources are compiled into this static library; they are linked in only
// when registered by name.
static void initManualResources() { Q_INIT_RESOURCE(manual); }

namespace sigap {

namespace {

void registerManual()
{
    // The static local runs the registration once, on the first call. Every path that reads
    // :/manual calls this first.
    static const bool registered = (initManualResources(), true);
    Q_UNUSED(registered);
}

const QString kBase = QStringLiteral("qrc:/manual/");
const QString kIndex = QStringLiteral("indice.md");

// The windows the manual describes, by objectName, and their chapters. A lookup window
// belongs to the chapter of the window that opens it; the report preview is described with
// the error log, the first report an operator meets.
const struct
{
    const char *window;
    const char *chapter;
} kChapters[] = {
    {"FrmPrincipalXMLRO", "03-janela-principal.md"},
    {"FPackage", "03-janela-principal.md"},
    {"FrmXML", "04-gerar-arquivos.md"},
    {"ReportPreview", "05-log-de-erros.md"},
    {"frmBalanceteAUDESP", "06-balancete.md"},
    {"FrmRazao", "06-balancete.md"},
    {"FrmPesquisaEmpresa", "06-balancete.md"},
    {"FrmVereador", "07-vereadores.md"},
    {"FrmConfigEntidade", "08-parametros.md"},
    {"FrmConfigUnidade", "08-parametros.md"},
    {"frmrestosManu", "09-restos-a-pagar.md"},
    {"FrmLocalizadespesa", "09-restos-a-pagar.md"},
    {"FrmVerificarMes", "10-verificar-comparar.md"},
    {"FrmCompararGeracoes", "10-verificar-comparar.md"},
    {"FrmRegistrosDiferentes", "10-verificar-comparar.md"},
    {"HelpWindow", "indice.md"},
};

// Widest picture shown at its own size; wider screenshots are scaled down to it.
constexpr int kMinImageWidth = 480;

// Only the last path part is kept, so "qrc:/manual/06-balancete.md" gives "06-balancete.md", the
// form stored in the list items' data.
QString chapterOf(const QUrl &url)
{
    return url.fileName();
}

// The browser may hand back a loaded resource as an image, a pixmap or raw bytes. Any other type
// gives a null image, which fitImages skips.
QImage imageOf(const QVariant &resource)
{
    switch (resource.typeId()) {
    case QMetaType::QImage: return resource.value<QImage>();
    case QMetaType::QPixmap: return resource.value<QPixmap>().toImage();
    case QMetaType::QByteArray: return QImage::fromData(resource.toByteArray());
    default: return {};
    }
}

// Markdown tables come without rules; the manual's tables read better ruled.
void ruleTables(QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            QTextTableFormat format = table->format();
            format.setBorder(1);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setCellPadding(4);
            format.setCellSpacing(0);
            table->setFormat(format);
        }
        // The recursion also reaches tables nested inside other frames, such as tables inside
        // table cells.
        ruleTables(child);
    }
}

} // namespace

QString manualIndex()
{
    return kIndex;
}

QList<QPair<QString, QString>> manualChapters()
{
    registerManual();
    QFile index(QStringLiteral(":/manual/") + kIndex);
    QList<QPair<QString, QString>> chapters;
    // When the index resource cannot be opened, the list comes back empty and the help window
    // lists only "Sumário".
    if (!index.open(QIODevice::ReadOnly))
        return chapters;
    // The numbered list of the index: "1. [Title](file.md)...".
    static const QRegularExpression item(QStringLiteral("^\\d+\\.\\s+\\[([^\\]]+)\\]\\(([^)#]+\\.md)\\)"));
    // Only numbered lines whose link ends in ".md" without an anchor match. For example, "2.
    // [Gerar arquivos](04-gerar-arquivos.md)" yields ("Gerar arquivos", "04-gerar-arquivos.md").
    for (const QString &line : QString::fromUtf8(index.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = item.match(line);
        if (m.hasMatch())
            chapters.append({m.captured(1), m.captured(2)});
    }
    return chapters;
}

QString helpChapterFor(const QWidget *widget)
{
    // The walk goes from widget up through its parents and checks every table entry at each level,
    // so the nearest described ancestor wins. A field inside FrmRazao yields "06-balancete.md"
    // even though a main window encloses it.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        for (const auto &entry : kChapters)
            if (w->objectName() == QLatin1String(entry.window))
                return QString::fromLatin1(entry.chapter);
    return kIndex;
}

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    registerManual();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Ajuda - Manual do usuário do sigap-ro"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto button = [this](const char *name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(style()->standardIcon(icon), text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btnVoltar = button("btnVoltar", QStringLiteral("&Voltar"), QStyle::SP_ArrowBack);
    btnAvancar = button("btnAvancar", QStringLiteral("&Avançar"), QStyle::SP_ArrowForward);
    btnSumario = button("btnSumario", QStringLiteral("&Sumário"), QStyle::SP_DirHomeIcon);
    btnFechar = button("btnFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton);

    lstCapitulos = new QListWidget(this);
    lstCapitulos->setObjectName(QStringLiteral("lstCapitulos"));
    lstCapitulos->addItem(QStringLiteral("Sumário"));
    // Item 0 carries the index file itself, so selecting it leads to the same page as the
    // "Sumário" button. Chapter items are numbered from 1 in index order.
    lstCapitulos->item(0)->setData(Qt::UserRole, kIndex);
    const auto chapters = manualChapters();
    for (int i = 0; i < chapters.size(); ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("%1. %2").arg(i + 1).arg(chapters[i].first), lstCapitulos);
        item->setData(Qt::UserRole, chapters[i].second);
    }
    txtManual = new QTextBrowser(this);
    txtManual->setObjectName(QStringLiteral("txtManual"));
    txtManual->setOpenExternalLinks(true);
    // The search path lets the chapters' relative image and link names resolve against the
    // :/manual resources.
    txtManual->setSearchPaths({QStringLiteral(":/manual")});

    auto *split = new QSplitter(this);
    split->addWidget(lstCapitulos);
    split->addWidget(txtManual);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 760});

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnVoltar);
    buttons->addWidget(btnAvancar);
    buttons->addWidget(btnSumario);
    buttons->addStretch(1);
    buttons->addWidget(btnFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);

    connect(btnVoltar, &QPushButton::clicked, txtManual, &QTextBrowser::backward);
    connect(btnAvancar, &QPushButton::clicked, txtManual, &QTextBrowser::forward);
    connect(btnSumario, &QPushButton::clicked, this, [this] { showChapter(kIndex); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // The back and forward buttons follow the browser's history. They start disabled below because
    // no page has been shown yet.
    connect(txtManual, &QTextBrowser::backwardAvailable, btnVoltar, &QWidget::setEnabled);
    connect(txtManual, &QTextBrowser::forwardAvailable, btnAvancar, &QWidget::setEnabled);
    // Links, "Voltar" and "Avançar" change the chapter inside the browser.
    connect(txtManual, &QTextBrowser::historyChanged, this, [this] { chapterShown(); });
    // Comparing with the chapter on screen keeps a re-selection of the shown page from reloading
    // it. item can be null when the current item is cleared.
    connect(lstCapitulos, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item && item->data(Qt::UserRole).toString() != currentChapter())
            showChapter(item->data(Qt::UserRole).toString());
    });
    btnVoltar->setEnabled(false);
    btnAvancar->setEnabled(false);
    resize(1060, 720);
}

void HelpWindow::showChapter(const QString &chapter)
{
    // The resource type is given so that the file is parsed as Markdown.
    txtManual->setSource(QUrl(kBase + chapter), QTextDocument::MarkdownResource);
    // Calling chapterShown here makes the table rules, picture widths and list selection follow
    // the newly loaded chapter.
    chapterShown();
}

QString HelpWindow::currentChapter() const
{
    return chapterOf(txtManual->source());
}

void HelpWindow::chapterShown()
{
    // Every load builds a fresh document from the Markdown, so the formats are applied again each
    // time a chapter is shown.
    ruleTables(txtManual->document()->rootFrame());
    fitImages();
    const QString chapter = currentChapter();
    for (int i = 0; i < lstCapitulos->count(); ++i)
        if (lstCapitulos->item(i)->data(Qt::UserRole).toString() == chapter) {
            // The blocker keeps setCurrentRow from emitting currentItemChanged, so the list's own
            // handler does not load the chapter again.
            const QSignalBlocker block(lstCapitulos);
            lstCapitulos->setCurrentRow(i);
        }
}

// Screenshots are as wide as the windows they show; each is scaled to the reading width.
void HelpWindow::fitImages()
{
    QTextDocument *doc = txtManual->document();
    // The reading width is the viewport less 40 pixels, but never below kMinImageWidth. A 700 px
    // viewport gives 660; a 1200×800 screenshot is then set to 660 wide and 800 * 660 / 1200 = 440
    // high.
    const int width = std::max(kMinImageWidth, txtManual->viewport()->width() - 40);
    struct Fit
    {
        int position, length;
        QTextImageFormat format;
    };
    // Changes are collected during the walk and applied after it, because setting a character
    // format while iterating alters the blocks and fragments being walked.
    QList<Fit> fits;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            // Pictures no wider than the reading width, and names that give no image, are left as
            // they are.
            const QImage image = imageOf(txtManual->loadResource(QTextDocument::ImageResource, QUrl(format.name())));
            if (image.isNull() || image.width() <= width)
                continue;
            format.setWidth(width);
            format.setHeight(double(image.height()) * width / image.width());
            fits.append({fragment.position(), fragment.length(), format});
        }
    QTextCursor cursor(doc);
    for (const Fit &fit : fits) {
        cursor.setPosition(fit.position);
        cursor.setPosition(fit.position + fit.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(fit.format);
    }
    // Resizing pictures only changes the display, so the document is marked unmodified again.
    doc->setModified(false);
}

HelpWindow *showHelp(const QString &chapter, QWidget *over)
{
    // Without a widget, the active window serves as the anchor. When no window is active, top is
    // null and the help window is created without a parent.
    QWidget *top = over ? over->window() : QApplication::activeWindow();
    // A help window that is itself in use is reused. Otherwise a help window directly owned by the
    // window in use is looked for, so repeated F1 over the same window brings forward the one
    // already open.
    auto *help = qobject_cast<HelpWindow *>(top);
    if (!help && top)
        help = top->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!help) {
        // A window of the one in use: beside a modal window it belongs to it and stays usable.
        help = new HelpWindow(top);
        // Closing frees the window, so the next request over this window creates a new one.
        help->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Shown first, so that its pictures are fitted to the width it really has.
    help->show();
    help->showChapter(chapter);
    help->raise();
    help->activateWindow();
    return help;
}

HelpKey::HelpKey(QObject *parent) : QObject(parent)
{
    // A filter on the application sees every widget's key presses before the widget does.
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    // The filter is removed on destruction so that the application stops calling into the deleted
    // object.
    qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    // Only F1 with no modifier counts; Shift+F1 or Ctrl+F1 pass through.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    auto *target = static_cast<QWidget *>(watched);
    // When the target or any ancestor sets "teclaF1Propria", the filter returns false and the key
    // goes on to the widget.
    for (const QWidget *w = target; w; w = w->parentWidget())
        if (w->property("teclaF1Propria").toBool())
            return false;
    showHelp(helpChapterFor(target), target);
    // Returning true consumes the key press, so the focused widget never sees it.
    return true;
}

} // namespace sigap
