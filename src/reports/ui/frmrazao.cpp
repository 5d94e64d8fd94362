/*
 * Collects the ledger's parameters in line edits and turns them into a printed report: account,
 * entity, period, link group and code, and first page number. btnokClick copies the fields into a
 * RazaoFiltro and checks the page number. It then builds a Razao from the filter, walks its
 * entries into report rows and lays them out with razaoReport. The finished document goes to
 * presentReport, which by default is a modal preview. The public widget pointers let a caller fill
 * the fields and call btnokClick without ever showing the window. The group label is refreshed on
 * leaving its field and again before printing, while the code label just echoes the typed code.
 */
#include "reports/ui/frmrazao.h"

#include "base/error.h"
#include "data/database.h"
#include "reports/print/reportrender.h"
#include "reports/razao.h"
#include "reports/razaoreport.h"
#include "reports/ui/reportpreview.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sigap {

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &mask = QString())
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // An empty mask leaves the edit free-form, as for the entity, link and page fields.
    if (!mask.isEmpty())
        e->setInputMask(mask);
    return e;
}

// The data module's edit masks read "!mask;0;_": the leading "!" and the flag that keeps the
// literals out of the stored value have no place in a line edit's mask, "mask;_" (the
// ledger strips the dots itself).
QString lineEditMask(const QString &mask)
{
    // Example: "!9.99;0;_" splits into three parts. The "!" is dropped from "9.99", and the last
    // part, "_", becomes the blank character, giving "9.99;_".
    QStringList parts = mask.split(QLatin1Char(';'));
    QString format = parts.value(0);
    if (format.startsWith(QLatin1Char('!')))
        format.remove(0, 1);
    return format + QLatin1Char(';') + parts.value(parts.size() - 1, QStringLiteral("_"));
}

// Restores the cursor on every way out.
struct WaitCursor
{
    // Qt's override cursors stack, so each construction is balanced by exactly one restore in the
    // destructor. That restore also runs when an exception unwinds past the object.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFrmRazao::TFrmRazao(Database &db, Messages &messages, QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmRazao"));
    setWindowTitle(QStringLiteral("Impressão da Razão Patrimonial"));

    // The data module's account mask: 15 digits, the dots only shown.
    dbbalco = lineEdit(this, "dbbalco", lineEditMask(Database::MascaraConta));
    editempresa = lineEdit(this, "editempresa");
    de = lineEdit(this, "de", QStringLiteral("99/99/9999;_"));
    ate = lineEdit(this, "ate", QStringLiteral("99/99/9999;_"));
    edVingrupo = lineEdit(this, "edVingrupo");
    edVinCodigo = lineEdit(this, "edVinCodigo");
    EdPag = lineEdit(this, "EdPag");
    EdPag->setText(QStringLiteral("1"));
    // The validator stops non-digits and zero while typing, but it still allows an empty field,
    // which btnokClick then refuses.
    EdPag->setValidator(new QIntValidator(1, 999999, EdPag));
    LGRUPO = new QLabel(this);
    LGRUPO->setObjectName(QStringLiteral("LGRUPO"));
    LCODIGO = new QLabel(this);
    LCODIGO->setObjectName(QStringLiteral("LCODIGO"));
    btnok = new QPushButton(QStringLiteral("&Ok"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btnfechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnfechar->setObjectName(QStringLiteral("btnfechar"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Conta:"), dbbalco);
    form->addRow(QStringLiteral("Entidade:"), editempresa);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(de);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(ate);
    form->addRow(QStringLiteral("Período de:"), periodo);
    auto *grupo = new QHBoxLayout;
    grupo->addWidget(edVingrupo);
    grupo->addWidget(LGRUPO, 1);
    form->addRow(QStringLiteral("Vingrupo:"), grupo);
    auto *codigo = new QHBoxLayout;
    codigo->addWidget(edVinCodigo);
    codigo->addWidget(LCODIGO, 1);
    form->addRow(QStringLiteral("Vincódigo:"), codigo);
    form->addRow(QStringLiteral("Primeira página:"), EdPag);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    buttons->addWidget(btnfechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnok, &QPushButton::clicked, this, [this] { btnokClick(); });
    connect(btnfechar, &QPushButton::clicked, this, &QDialog::reject);
    // The name is looked up only when editing ends, not on each keystroke, because each lookup
    // queries the database.
    connect(edVingrupo, &QLineEdit::editingFinished, this, &TFrmRazao::updateGroupName);
    // There is no table of link codes: the label shows the code itself.
    connect(edVinCodigo, &QLineEdit::textChanged, this,
            [this](const QString &text) { LCODIGO->setText(text.trimmed()); });

    // The 0.8 zoom set here replaces the one the ReportPreview constructor chose from the
    // document's previewZoom.
    presentReport = [this](const report::Document &document) {
        ReportPreview preview(document, m_messages, this);
        if (const QScreen *screen = this->screen())
            preview.setGeometry(screen->availableGeometry());
        preview.setZoomFactor(0.8);
        preview.setWindowState(Qt::WindowMaximized);
        preview.exec();
    };
}

void TFrmRazao::updateGroupName()
{
    try {
        // Any exception from the lookup only clears the label, so leaving the field never shows a
        // message.
        LGRUPO->setText(nomeVingrupo(m_db, edVingrupo->text()));
    } catch (const std::exception &) {
        LGRUPO->clear(); // the name is only a caption
    }
}

bool TFrmRazao::btnokClick()
{
    RazaoFiltro filtro;
    filtro.conta = dbbalco->text();
    filtro.entidade = editempresa->text();
    filtro.de = de->text();
    filtro.ate = ate->text();
    filtro.vingrupo = edVingrupo->text();
    filtro.vincodigo = edVinCodigo->text();
    bool ok = false;
    // Checked before any database work. An empty or non-numeric field, or a value below 1, stops
    // here with a warning, and nothing is printed.
    const int primeiraPagina = EdPag->text().trimmed().toInt(&ok);
    if (!ok || primeiraPagina < 1) {
        m_messages.warning(QStringLiteral("Atenção"),
                           QStringLiteral("Número da primeira página inválido: \"%1\". Informe um número inteiro a partir de 1.")
                               .arg(EdPag->text().trimmed()));
        return false;
    }

    report::Document document;
    try {
        // Built first, so a refused filter (ValueError) is reported as a warning before any label
        // or row is touched.
        Razao razao(m_db, filtro);
        // Covers callers that set edVingrupo in code: editingFinished never fired for them, so the
        // header's group name would otherwise be blank.
        if (!filtro.vingrupo.trimmed().isEmpty() && LGRUPO->text().trimmed().isEmpty())
            updateGroupName();
        LCODIGO->setText(filtro.vincodigo.trimmed());
        RazaoCabecalho cabecalho;
        cabecalho.exercicio = m_db.anoExercicio();
        cabecalho.linhaVinculo = linhaVinculo(filtro.vingrupo, filtro.vincodigo, LGRUPO->text(), LCODIGO->text());
        cabecalho.primeiraPagina = primeiraPagina;
        // Created after validation, so the wait cursor covers only the reading and the layout. If
        // something throws, unwinding destroys it before the catch shows its message, so dialogs
        // appear with the normal cursor.
        WaitCursor wait;
        QList<QVariantMap> rows;
        // Each entry is converted to a report row in the order percorrer delivers it.
        razao.percorrer([&](const RazaoLancamento &l) { rows << razaoLinhaRelatorio(l); });
        document = report::layoutForPrinting(razaoReport(cabecalho), rows);
    } catch (const ValueError &e) {
        m_messages.warning(QStringLiteral("Atenção"), e.message());
        return false;
    } catch (const std::exception &e) {
        m_messages.error(QStringLiteral("Erro"), errorMessage(e));
        return false;
    }
    // Runs after the try block, so the wait cursor is already gone, and nothing thrown by the
    // presenter is caught here.
    if (presentReport)
        presentReport(document);
    return true;
}

} // namespace sigap
