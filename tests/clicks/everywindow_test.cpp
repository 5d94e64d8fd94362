// Every window reachable from the main window, in each state its selectors can be in, takes
// every click, shortcut and key it offers: nothing crashes, the window still answers, nothing
// is left waiting (a dialog open, the wait cursor), and whatever is said is Portuguese.
#include "clickenv.h"

#include "app/fpackage.h"
#include "app/frmprincipalxmlro.h"
#include "balance/trialbalancereports.h"
#include "balance/ui/frmbalanceteaudesp.h"
#include "generation/ui/frmxml.h"
#include "registers/ui/frmrestosmanu.h"
#include "registers/ui/frmvereador.h"
#include "reports/print/reportrender.h"
#include "reports/ui/frmlocalizadespesa.h"
#include "reports/ui/frmpesquisaempresa.h"
#include "reports/ui/frmrazao.h"
#include "reports/ui/reportpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace sigap;
using namespace sigap::test;

namespace {

using Use = std::function<void(QWidget *)>;

// One window in one state. janela and estado name the case in traces and in the generated test
// name.
struct Case
{
    const char *janela;
    const char *estado;
    // Opens the window in its state, calls use with it there (from inside the run for the
    // states of a generation) and frees what it opened.
    std::function<void(ClickEnv &, const Use &)> open;
};

// ---- the main window and its child windows ---------------------------------------------

void withMain(ClickEnv &env, const std::function<void(TFrmPrincipalXMLRO &)> &use)
{
    // FormShow runs before show. After use, open dialogs are closed before the window is
    // destroyed, and the final settle lets deferred deletions finish.
    auto main = std::make_unique<TFrmPrincipalXMLRO>(env.db(), env.messages, env.programFolder());
    main->FormShow();
    main->show();
    settle();
    use(*main);
    env.answerer.closeEverything();
    main.reset();
    settle();
}

// Runs inside() from within a generation of the relationship files (the quickest group).
void duringRun(ClickEnv &env, TFrmXML &gen, const std::function<void()> &inside)
{
    // Only the third group stays checked, and it generates into the temporary output folder.
    gen.edtLocal->setText(env.outputFolder());
    gen.boxItems[0]->setChecked(false);
    gen.boxItems[1]->setChecked(false);
    gen.boxItems[2]->setChecked(true);
    bool fired = false;
    // The first lock means the run has started. inside is posted with a zero timer so it runs when
    // the event loop next turns during the run, not inside the signal's emission. fired keeps a
    // later lock from posting it again.
    const QMetaObject::Connection c = QObject::connect(&gen, &TFrmXML::runLockChanged, &gen, [&](bool locked) {
        if (locked && !fired) {
            fired = true;
            QTimer::singleShot(0, &gen, inside);
        }
    });
    // Returns when the run is over. The connection is then dropped so later lock changes post
    // nothing.
    gen.gerarClick();
    QObject::disconnect(c);
    // fired stays false when the run never locked, and then inside never ran.
    EXPECT_TRUE(fired) << "the run never started";
}

TFrmXML *generationWindow(TFrmPrincipalXMLRO &main)
{
    // The window is opened through its side-bar handler and found as the active child. That may be
    // null, so callers assert on it.
    main.SBGerarClick();
    settle();
    return qobject_cast<TFrmXML *>(main.activeChild());
}

// A child window opened by its side-bar button, in the state set by prepare.
Case child(const char *janela, const char *estado, void (TFrmPrincipalXMLRO::*open)(),
           std::function<void(ClickEnv &, QWidget *)> prepare = {})
{
    return {janela, estado, [open, prepare](ClickEnv &env, const Use &use) {
                withMain(env, [&](TFrmPrincipalXMLRO &main) {
                    (main.*open)();
                    settle();
                    QWidget *w = main.activeChild();
                    // ASSERT_NE returns from this lambda only, so withMain still closes and frees
                    // the main window after a failure.
                    ASSERT_NE(w, nullptr);
                    // prepare runs after the window has opened and settled, so its changes apply
                    // to a fully shown window.
                    if (prepare)
                        prepare(env, w);
                    settle();
                    use(w);
                });
            }};
}

// ---- the modal windows, shown as the main window shows them ------------------------------

template <typename Window>
void withDialog(ClickEnv &env, std::unique_ptr<Window> window, const std::function<void(Window &)> &prepare,
                const Use &use)
{
    // Shown without exec, so the test keeps control. The window is owned here and destroyed only
    // after everything it opened is closed.
    window->show();
    settle();
    if (prepare)
        prepare(*window);
    settle();
    use(window.get());
    env.answerer.closeEverything();
    window.reset();
    settle();
}

// The trial balance window with its period, kind and entity set as the lists would (each
// choice's own reaction runs).
Case balancete(const char *estado, std::function<void(ClickEnv &, TfrmBalanceteAUDESP &)> prepare)
{
    return {"Balancete de Verificação", estado, [prepare](ClickEnv &env, const Use &use) {
                // Built with no parent, as the dialogs are built when the main window shows them.
                auto w = std::make_unique<TfrmBalanceteAUDESP>(env.db(), env.messages, nullptr);
                withDialog<TfrmBalanceteAUDESP>(
                    env, std::move(w), [&](TfrmBalanceteAUDESP &b) { prepare(env, b); }, use);
            }};
}

void choose(TfrmBalanceteAUDESP &b, int mes, int tipo, const QString &entidade)
{
    // A negative index leaves that list as it is. For the entity, the {} passed by callers is a
    // null QString and leaves the field untouched, while an empty string would clear it.
    if (mes >= 0)
        b.RzMes->setCurrentIndex(mes);
    if (tipo >= 0)
        b.COMBOTIPO->setCurrentIndex(tipo);
    if (!entidade.isNull())
        b.editempresa->setText(entidade);
}

// January's isolated trial balance of the main entity, computed once for the whole test.
void loadedTrialBalance(ClickEnv &env, TfrmBalanceteAUDESP &b)
{
    // Shared by every case that loads the grid. The first one recalculates and the later ones only
    // show, so the costly computation runs once per process.
    static bool computed = false;
    choose(b, 1, 0, QStringLiteral("1"));
    if (!computed) {
        computed = true;
        b.btnrecalcularClick();
    } else {
        b.btnvisualizarClick();
    }
    // Whatever the load opened, such as a preview or a message box, is closed before the actions
    // start.
    env.answerer.closeEverything();
}

Case restos(const char *estado, std::function<void(ClickEnv &, TfrmrestosManu &)> prepare = {})
{
    return {"Restos à Pagar", estado, [prepare](ClickEnv &env, const Use &use) {
                auto w = std::make_unique<TfrmrestosManu>(env.db(), env.messages, nullptr);
                withDialog<TfrmrestosManu>(
                    env, std::move(w),
                    [&](TfrmrestosManu &r) {
                        if (prepare)
                            prepare(env, r);
                    },
                    use);
            }};
}

Case localiza(const char *estado, int modo, bool semBanco)
{
    return {"Localizar...", estado, [modo, semBanco](ClickEnv &env, const Use &use) {
                auto w = std::make_unique<TFrmLocalizadespesa>(env.db(), env.messages, nullptr);
                w->Tag = modo;
                // Mode 3 gets the unit mask and query. Every other mode gets the category ones.
                if (modo == 3) {
                    w->setMascara(QStringLiteral("999999;1;_"));
                    w->setConsulta(QStringLiteral("SELECT * FROM TABUNIDADE INNER JOIN DESDIS ON "
                                                  "DESDIS.CODLO=TABUNIDADE.CODLO ORDER BY TABUNIDADE.PODER,"
                                                  "TABUNIDADE.ORGAO,TABUNIDADE.UNIDADE"));
                } else {
                    w->setMascara(QStringLiteral("9.9.99.99.99;1;_"));
                    w->setConsulta(
                        QStringLiteral("SELECT * FROM TABCATEC ORDER BY CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO"));
                }
                withDialog<TFrmLocalizadespesa>(
                    env, std::move(w),
                    [&](TFrmLocalizadespesa &) {
                        // The break runs after the window is shown and settled, so the window
                        // opens with a database and then loses it.
                        if (semBanco)
                            env.breakDatabase();
                    },
                    use);
            }};
}

report::Document twoPageReport(ClickEnv &env)
{
    QList<DisplayRow> rows;
    // 120 identical rows fill the report, whose definition is built with empty header data and
    // totals.
    for (int i = 0; i < 120; ++i) {
        DisplayRow r;
        r.BALCO = QStringLiteral("111110100000000");
        r.TITCO = QStringLiteral("CAIXA - TESOURARIA");
        r.TIPO = QStringLiteral("A");
        rows << r;
    }
    const report::Definition def = balanceteReport(ReportHeaderData(), QStringLiteral("2026"),
                                                   QStringLiteral("BALANCETE-ISOLADO"), QStringLiteral("Janeiro"),
                                                   BalanceTotals());
    Q_UNUSED(env);
    return report::layoutForPrinting(def, balanceteRows(rows));
}

QList<Case> cases()
{
    auto semBanco = [](ClickEnv &env, QWidget *) { env.breakDatabase(); };
    QList<Case> list;

    // The main window itself.
    list << Case{"Principal", "ocioso", [](ClickEnv &env, const Use &use) {
                     withMain(env, [&](TFrmPrincipalXMLRO &m) { use(&m); });
                 }};
    // The generation window stays open as a child while the main window's actions run.
    list << Case{"Principal", "com a janela de geração aberta", [](ClickEnv &env, const Use &use) {
                     withMain(env, [&](TFrmPrincipalXMLRO &m) {
                         generationWindow(m);
                         use(&m);
                     });
                 }};
    list << Case{"Principal", "durante uma geração", [](ClickEnv &env, const Use &use) {
                     withMain(env, [&](TFrmPrincipalXMLRO &m) {
                         TFrmXML *gen = generationWindow(m);
                         ASSERT_NE(gen, nullptr);
                         // The main window's actions run while a generation holds the run lock.
                         duringRun(env, *gen, [&] { use(&m); });
                     });
                 }};
    list << Case{"Principal", "sem banco", [](ClickEnv &env, const Use &use) {
                     withMain(env, [&](TFrmPrincipalXMLRO &m) {
                         env.breakDatabase();
                         use(&m);
                     });
                 }};

    // The generation window.
    const auto gerar = &TFrmPrincipalXMLRO::SBGerarClick;
    list << child("Gerar Arquivos", "ao abrir (sem pasta)", gerar);
    list << child("Gerar Arquivos", "pasta escolhida", gerar,
                  [](ClickEnv &env, QWidget *w) { static_cast<TFrmXML *>(w)->edtLocal->setText(env.outputFolder()); });
    list << child("Gerar Arquivos", "pasta inexistente", gerar, [](ClickEnv &env, QWidget *w) {
        static_cast<TFrmXML *>(w)->edtLocal->setText(env.root() + QStringLiteral("/nao/existe/"));
    });
    list << child("Gerar Arquivos", "nenhum grupo marcado", gerar, [](ClickEnv &env, QWidget *w) {
        auto *g = static_cast<TFrmXML *>(w);
        g->edtLocal->setText(env.outputFolder());
        // Every group is unchecked, leaving the generation nothing to do.
        for (QCheckBox *b : g->boxItems)
            b->setChecked(false);
    });
    list << Case{"Gerar Arquivos", "durante uma geração", [](ClickEnv &env, const Use &use) {
                     withMain(env, [&](TFrmPrincipalXMLRO &m) {
                         TFrmXML *gen = generationWindow(m);
                         ASSERT_NE(gen, nullptr);
                         duringRun(env, *gen, [&] { use(gen); });
                     });
                 }};
    list << Case{"Gerar Arquivos", "após Cancelar", [](ClickEnv &env, const Use &use) {
                     withMain(env, [&](TFrmPrincipalXMLRO &m) {
                         TFrmXML *gen = generationWindow(m);
                         ASSERT_NE(gen, nullptr);
                         // Fechar is clicked from inside the run, and the actions then run on the
                         // window the cancel left behind.
                         duringRun(env, *gen, [gen] { gen->Fechar->click(); });
                         settle();
                         use(gen);
                     });
                 }};
    list << child("Gerar Arquivos", "sem banco", gerar, [](ClickEnv &env, QWidget *w) {
        static_cast<TFrmXML *>(w)->edtLocal->setText(env.outputFolder());
        env.breakDatabase();
    });

    // The registers.
    const auto vereador = &TFrmPrincipalXMLRO::SBVereadorClick;
    list << child("Subsídios Vereadores", "consulta", vereador);
    list << child("Subsídios Vereadores", "incluindo", vereador,
                  [](ClickEnv &, QWidget *w) { static_cast<TFrmVereador *>(w)->BtnIncluir->click(); });
    list << child("Subsídios Vereadores", "após Cancelar", vereador, [](ClickEnv &, QWidget *w) {
        auto *v = static_cast<TFrmVereador *>(w);
        v->BtnIncluir->click();
        v->btnfechar->click();
    });
    list << child("Subsídios Vereadores", "incluindo sem banco", vereador, [](ClickEnv &env, QWidget *w) {
        static_cast<TFrmVereador *>(w)->BtnIncluir->click();
        env.breakDatabase();
    });
    // Both windows have buttons named btnalterar and btnfechar, so one set of states serves both
    // through findChild.
    for (auto [janela, open] : {std::pair{"Config. da Entidade", &TFrmPrincipalXMLRO::SbEntClick},
                                std::pair{"Unid. Orçamentária", &TFrmPrincipalXMLRO::sbUnidClick}}) {
        list << child(janela, "consulta", open);
        list << child(janela, "alterando", open,
                      [](ClickEnv &, QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("btnalterar"))->click(); });
        list << child(janela, "após Cancelar", open, [](ClickEnv &, QWidget *w) {
            w->findChild<QPushButton *>(QStringLiteral("btnalterar"))->click();
            w->findChild<QPushButton *>(QStringLiteral("btnfechar"))->click();
        });
        list << child(janela, "alterando sem banco", open, [](ClickEnv &env, QWidget *w) {
            w->findChild<QPushButton *>(QStringLiteral("btnalterar"))->click();
            env.breakDatabase();
        });
    }

    // The trial balance window.
    list << balancete("nada escolhido", [](ClickEnv &, TfrmBalanceteAUDESP &) {});
    list << balancete("só o mês", [](ClickEnv &, TfrmBalanceteAUDESP &b) {
        // The blocker sets the month without its reaction running, unlike choose, which lets each
        // choice react.
        const QSignalBlocker block(b.RzMes);
        b.RzMes->setCurrentIndex(3);
    });
    list << balancete("só o tipo isolado", [](ClickEnv &, TfrmBalanceteAUDESP &b) { choose(b, -1, 0, {}); });
    list << balancete("só o tipo conjunto", [](ClickEnv &, TfrmBalanceteAUDESP &b) { choose(b, -1, 1, {}); });
    list << balancete("só a entidade", [](ClickEnv &, TfrmBalanceteAUDESP &b) { choose(b, -1, -1, QStringLiteral("1")); });
    list << balancete("entidade desconhecida", [](ClickEnv &, TfrmBalanceteAUDESP &b) {
        choose(b, 3, 0, QStringLiteral("999"));
    });
    list << balancete("entidade não numérica", [](ClickEnv &, TfrmBalanceteAUDESP &b) {
        // The same text a user might paste, which fillClipboard also puts on the clipboard.
        choose(b, 3, 0, QStringLiteral("1' OR 'A'='A"));
    });
    list << balancete("grade vazia", [](ClickEnv &env, TfrmBalanceteAUDESP &b) {
        choose(b, 7, 2, {});
        // The empty grid is shown before the actions, and anything it opens is then closed.
        b.btnvisualizarClick();
        env.answerer.closeEverything();
    });
    list << balancete("grade carregada", loadedTrialBalance);
    list << balancete("grade carregada sem banco", [](ClickEnv &env, TfrmBalanceteAUDESP &b) {
        loadedTrialBalance(env, b);
        env.breakDatabase();
    });

    // The remaining payables and their searches.
    list << restos("lista");
    list << restos("linha em edição", [](ClickEnv &, TfrmrestosManu &r) {
        // Row 0 is edited in the model only and left unsaved, so the actions meet a pending edit.
        r.model()->editar(0, CampoResto::CODLO_ANT, QStringLiteral("999999"));
    });
    list << restos("lista sem banco", [](ClickEnv &env, TfrmrestosManu &) { env.breakDatabase(); });
    list << localiza("unidades", 3, false);
    list << localiza("categorias", 13, false);
    list << localiza("categorias sem banco", 13, true);
    list << Case{"Pesquisa de Entidades", "lista", [](ClickEnv &env, const Use &use) {
                     // Built with the database only. The answerer ends it by acceptSearches if an
                     // action opens it modally.
                     withDialog<TFrmPesquisaEmpresa>(env, std::make_unique<TFrmPesquisaEmpresa>(env.db()), {}, use);
                 }};

    // The ledger's window and the preview of a report.
    list << Case{"Razão", "conta e período", [](ClickEnv &env, const Use &use) {
                     withDialog<TFrmRazao>(env, std::make_unique<TFrmRazao>(env.db(), env.messages),
                                           [](TFrmRazao &r) {
                                               r.dbbalco->setText(QStringLiteral("111110100000000"));
                                               r.de->setText(QStringLiteral("01/01/2026"));
                                               r.ate->setText(QStringLiteral("31/01/2026"));
                                           },
                                           use);
                 }};
    list << Case{"Razão", "data inválida", [](ClickEnv &env, const Use &use) {
                     withDialog<TFrmRazao>(env, std::make_unique<TFrmRazao>(env.db(), env.messages),
                                           [](TFrmRazao &r) {
                                               // A date with no such day, and a blank page field.
                                               r.de->setText(QStringLiteral("31/02/2026"));
                                               r.EdPag->setText(QString());
                                           },
                                           use);
                 }};
    list << Case{"Visualização", "duas páginas", [](ClickEnv &env, const Use &use) {
                     // Takes the two-page report and the recorded messages.
                     withDialog<ReportPreview>(env, std::make_unique<ReportPreview>(twoPageReport(env), env.messages), {},
                                               use);
                 }};
    list << Case{"Package Information", "ao abrir", [](ClickEnv &env, const Use &use) {
                     withDialog<TFPackage>(env, std::make_unique<TFPackage>(), {}, use);
                 }};
    Q_UNUSED(semBanco);
    return list;
}

// The parameter is an index into cases().
class EveryWindow : public ::testing::TestWithParam<int>
{
};

std::string caseName(const Case &c)
{
    return (QString::fromUtf8(c.janela) + QStringLiteral(" / ") + QString::fromUtf8(c.estado)).toStdString();
}

} // namespace

// Each action from a fresh window in the state: the actions are numbered in the order the
// window offers them in that state, the case ends when the numbers run out.
TEST_P(EveryWindow, EveryActionInTheState)
{
    // Each pass opens the case afresh, runs action i of the list built in that state, and frees
    // everything. The loop ends at the first index beyond the list, capped at 400 passes.
    ClickEnv &env = ClickEnv::get();
    const Case c = cases().at(GetParam());
    SCOPED_TRACE(caseName(c));
    QStringList done;
    for (int i = 0; i < 400; ++i) {
        bool finished = false;
        QString name;
        // Counts taken before the pass, so only the messages and boxes this action caused are
        // checked.
        const int messagesBefore = int(env.messages.shown.size());
        const int boxesBefore = int(env.answerer.boxTexts.size());
        c.open(env, [&](QWidget *w) {
            const QList<Action> actions = actionsOf(w);
            // The case still opens, prepares and closes the window, so the checks below also cover
            // a visit with no action.
            if (i >= actions.size()) {
                finished = true;
                return;
            }
            name = actions[i].name;
            // The window may be deleted by its own action.
            const QPointer<QWidget> window(w);
            actions[i].run();
            settle();
            env.answerer.closeEverything();
            // Still answering: a queued call comes back through the event loop.
            bool ping = false;
            // A queued call that never arrives within 5 seconds means the event loop is stuck, for
            // example in a blocking wait.
            QTimer::singleShot(0, [&ping] { ping = true; });
            EXPECT_TRUE(pumpUntil([&] { return ping; }, 5000)) << name.toStdString();
            // A window left visible but disabled fails unless a modal dialog, which would explain
            // the disabling, is still active.
            if (window && window->isVisible()) {
                EXPECT_TRUE(window->isEnabled() || QApplication::activeModalWidget() == nullptr) << name.toStdString();
            }
        });
        // The database is restored after each pass, so the next fresh window starts connected
        // whatever this action broke.
        env.restoreDatabase();
        env.answerer.closeEverything();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name.toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "wait cursor left after " << name.toStdString();
        // Any leftover cursors are removed, so one leak fails only the action that caused it.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        if (qEnvironmentVariableIsSet("SIGAP_CLIQUES_LISTA"))
            for (int m = messagesBefore; m < env.messages.shown.size(); ++m)
                std::fprintf(stderr, "  mensagem: %s\n", qPrintable(env.messages.shown[m].text.left(200)));
        // Both the program's own messages and the text of any message box the answerer met must
        // read as Portuguese.
        for (int m = messagesBefore; m < env.messages.shown.size(); ++m)
            EXPECT_TRUE(looksPortuguese(env.messages.shown[m].text))
                << name.toStdString() << ": " << env.messages.shown[m].text.toStdString();
        for (int m = boxesBefore; m < env.answerer.boxTexts.size(); ++m)
            EXPECT_TRUE(looksPortuguese(env.answerer.boxTexts[m]))
                << name.toStdString() << ": " << env.answerer.boxTexts[m].toStdString();
        // Checked after the checks above, so the final visit with no action is checked too.
        if (finished)
            break;
        done << name;
        if (qEnvironmentVariableIsSet("SIGAP_CLIQUES_LISTA"))
            std::fprintf(stderr, "%s: %s\n", caseName(c).c_str(), qPrintable(name));
    }
    // A window whose list is empty even at index 0 fails the case.
    EXPECT_FALSE(done.isEmpty()) << "the window offered nothing";
}

// One test per case, named by the function below.
INSTANTIATE_TEST_SUITE_P(Janelas, EveryWindow, ::testing::Range(0, int(cases().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             QString n = QString::fromStdString(caseName(cases().at(info.param)));
                             QString out;
                             // NFD splits accents off their letters, and only ASCII letters and
                             // digits are kept. A space adds one underscore unless one is already
                             // there. "Principal / ocioso" becomes "Principal_ocioso", and
                             // "Verificação" becomes "Verificacao".
                             for (const QChar ch : n.normalized(QString::NormalizationForm_D))
                                 if (ch.isLetterOrNumber() && ch.unicode() < 128)
                                     out += ch;
                                 else if (ch == QLatin1Char(' ') && !out.endsWith(QLatin1Char('_')))
                                     out += QLatin1Char('_');
                             // The index is zero-padded to two digits, so case 0 above is named
                             // "00_Principal_ocioso" and the names sort in case order.
                             return QStringLiteral("%1_%2").arg(info.param, 2, 10, QLatin1Char('0')).arg(out).toStdString();
                         });
