// Takes the screenshots of the user's manual and the README (docs/manual/imagens): the main
// window, the generation window after a run, the preview of the error log that run left, the
// register windows, the trial balance window with its inconsistencies and an account's
// ledger, the remaining payables, the help window, the month's verification and the
// comparison of two generations.
//   sigap-ro-telas INI SAIDA PASTA_PNG [--so-geracao]   (QT_QPA_PLATFORM=offscreen or Xvfb)
// With --so-geracao it stops after the generation window's run and its screenshot: the
// benchmark times the run in the window that way.
#include "app/desktopstyle.h"
#include "app/frmprincipalxmlro.h"
#include "app/helpwindow.h"
#include "balance/ui/frmbalanceteaudesp.h"
#include "data/database.h"
#include "generation/ui/frmcomparargeracoes.h"
#include "generation/ui/frmverificarmes.h"
#include "registers/ui/frmrestosmanu.h"
#include "reports/ui/reportpreview.h"
#include "sigap/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>
#include <QToolButton>

#include <cstdio>

namespace {
// Messages are printed instead of shown, so nothing waits for a click.
class PrintedMessages : public sigap::Messages
{
public:
    void show(sigap::MessageIcon, const QString &title, const QString &text) override
    {
        QTextStream(stderr) << title << ": " << text << "\n";
    }
    bool question(const QString &, const QString &, bool) override { return false; }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    sigap::applyDesktopStyle(app);
    const bool soGeracao = argc == 5 && QByteArray(argv[4]) == "--so-geracao";
    if (argc < 4 || (argc > 4 && !soGeracao)) {
        std::fprintf(stderr, "Uso: sigap-ro-telas INI PASTA_SAIDA PASTA_IMAGENS [--so-geracao]\n");
        return 3;
    }
    const QString ini = QString::fromLocal8Bit(argv[1]);
    const QString output = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
    const QDir shots(QString::fromLocal8Bit(argv[3]));
    QDir().mkpath(output);

    sigap::Database db{sigap::ZeltIni(ini)};
    PrintedMessages messages;
    try {
        db.create();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    sigap::TFrmPrincipalXMLRO window(db, messages, QCoreApplication::applicationDirPath());
    window.resize(1280, 800);
    window.show();
    if (!window.FormShow())
        return 3;
    if (auto *group = window.findChild<QToolButton *>(QStringLiteral("grpArquivos")))
        group->click();
    app.processEvents();
    window.grab().save(shots.filePath(QStringLiteral("tela-principal.png")));

    window.SBGerarClick();
    app.processEvents();
    auto *local = window.findChild<QLineEdit *>(QStringLiteral("edtLocal"));
    auto *mes = window.findChild<QComboBox *>(QStringLiteral("CbMes"));
    auto *gerar = window.findChild<QPushButton *>(QStringLiteral("gerar"));
    if (!local || !mes || !gerar)
        return 3;
    local->setText(output);
    mes->setCurrentIndex(11);
    gerar->click();
    app.processEvents();
    window.grab().save(shots.filePath(QStringLiteral("tela-geracao.png")));
    if (soGeracao)
        return 0;

    // The remaining-payables window over the demo's defects, a defective row current.
    {
        sigap::TfrmrestosManu restos(db, messages, &window);
        restos.resize(1180, 640);
        restos.show();
        for (int row = 0; row < restos.model()->rowCount(); ++row)
            if (sigap::RestosPagar::ERROCATEC(restos.model()->linha(row))) {
                restos.DBGrid1->setCurrentIndex(restos.model()->index(row, 1));
                break;
            }
        app.processEvents();
        restos.grab().save(shots.filePath(QStringLiteral("tela-restos.png")));
        restos.close();
    }

    // The error log's preview, shown without waiting and taken at the same size.
    bool previewed = false;
    window.presentReport = [&](const sigap::report::Document &document) {
        auto *preview = new sigap::ReportPreview(document, messages, &window);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->resize(window.size());
        preview->show();
        app.processEvents();
        preview->grab().save(shots.filePath(QStringLiteral("tela-log.png")));
        preview->close();
        previewed = true;
    };
    window.sblogClick();
    if (!previewed)
        return 3;

    // The register windows, each as it opens on the demo.
    const struct
    {
        void (sigap::TFrmPrincipalXMLRO::*open)();
        const char *group; // the side bar's group opened first, if any
        const char *file;
    } registers[] = {{&sigap::TFrmPrincipalXMLRO::SBVereadorClick, nullptr, "tela-vereadores.png"},
                     {&sigap::TFrmPrincipalXMLRO::SbEntClick, "grpParametros", "tela-entidades.png"},
                     {&sigap::TFrmPrincipalXMLRO::sbUnidClick, nullptr, "tela-unidades.png"}};
    for (const auto &r : registers) {
        if (r.group)
            if (auto *group = window.findChild<QToolButton *>(QString::fromLatin1(r.group)))
                group->click();
        (window.*r.open)();
        app.processEvents();
        window.grab().save(shots.filePath(QString::fromLatin1(r.file)));
    }

    // The trial balance of December, joint, with the account searched for (an inverted
    // balance in red) under the cursor.
    sigap::TfrmBalanceteAUDESP balancete(db, messages, &window);
    balancete.setWindowTitle(QStringLiteral("Balancete SIGAP"));
    balancete.Label4->setText(QStringLiteral("Balancete SIGAP"));
    QPalette teal = balancete.RzPanel3->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    balancete.RzPanel3->setPalette(teal);
    balancete.resize(1180, 760);
    balancete.show();
    app.processEvents();
    balancete.RzMes->setCurrentIndex(12);
    balancete.COMBOTIPO->setCurrentIndex(1);
    balancete.btnvisualizarClick();
    // The demo's December has inconsistencies: their panel lies over the grid.
    app.processEvents();
    balancete.grab().save(shots.filePath(QStringLiteral("tela-inconsistencias.png")));
    balancete.BitBtn2Click();
    balancete.Edit1->setText(QStringLiteral("2111102"));
    balancete.btnloccontaClick();
    app.processEvents();
    balancete.grab().save(shots.filePath(QStringLiteral("tela-balancete.png")));

    // The ledger of that account, as a double click on it prints it.
    bool ledger = false;
    balancete.presentReport = [&](const sigap::report::Document &document) {
        sigap::ReportPreview preview(document, messages, &balancete);
        preview.resize(1100, 760);
        preview.show();
        app.processEvents();
        preview.grab().save(shots.filePath(QStringLiteral("tela-razao.png")));
        ledger = true;
    };
    balancete.DBGrid1DblClick();
    if (!ledger)
        return 3;
    balancete.close();

    // The manual at the generation window's chapter, as F1 opens it there.
    window.SBGerarClick();
    app.processEvents();
    sigap::HelpWindow *help = sigap::showHelp(sigap::helpChapterFor(window.activeChild()), &window);
    help->resize(1100, 760);
    app.processEvents();
    help->grab().save(shots.filePath(QStringLiteral("tela-ajuda.png")));
    help->close();

    // The month's verification of December, every entity, with the "Arquivos" group open.
    if (auto *group = window.findChild<QToolButton *>(QStringLiteral("grpArquivos")))
        group->click();
    window.sbVerificarClick();
    app.processEvents();
    auto *verificar = qobject_cast<sigap::TFrmVerificarMes *>(window.activeChild());
    if (!verificar)
        return 3;
    verificar->CbMes->setCurrentIndex(11);
    verificar->btnVerificarClick();
    app.processEvents();
    window.grab().save(shots.filePath(QStringLiteral("tela-verificar.png")));

    // November generated beside December, then the two compared.
    const QString novembro = QDir::cleanPath(QDir(output).absoluteFilePath(QStringLiteral("../saida-novembro"))) + QLatin1Char('/');
    QDir().mkpath(novembro);
    window.SBGerarClick();
    app.processEvents();
    local = window.findChild<QLineEdit *>(QStringLiteral("edtLocal"));
    mes = window.findChild<QComboBox *>(QStringLiteral("CbMes"));
    gerar = window.findChild<QPushButton *>(QStringLiteral("gerar"));
    if (!local || !mes || !gerar)
        return 3;
    local->setText(novembro);
    mes->setCurrentIndex(10);
    gerar->click();
    app.processEvents();
    window.sbCompararClick();
    app.processEvents();
    auto *comparar = qobject_cast<sigap::TFrmCompararGeracoes *>(window.activeChild());
    if (!comparar)
        return 3;
    comparar->edtAnterior->setText(QDir::toNativeSeparators(novembro));
    comparar->edtNova->setText(QDir::toNativeSeparators(output));
    comparar->btnCompararClick();
    app.processEvents();
    window.grab().save(shots.filePath(QStringLiteral("tela-comparar.png")));
    return 0;
}
