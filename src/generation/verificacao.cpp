// The month's read-only verification: the generation's pre-checks and cross-checks, the
// chart and title checks of the trial balance, and a dry generation of every file.
#include "generation/verificacao.h"

#include "balance/balanceworkspace.h"
#include "balance/inconsistencychecks.h"
#include "balance/titlepostings.h"
#include "balance/trialbalance.h"
#include "data/database.h"
#include "generation/crosschecks.h"
#include "generation/generator.h"
#include "generation/generators/generators.h"
#include "generation/run.h"
#include "generation/xmlwriter.h"
#include "sigap/messages.h"

#include <QHash>
#include <QLocale>
#include <QTemporaryDir>

namespace sigap {

namespace {

// Formats with two decimals in the Brazilian style, so 1234.5 becomes "1.234,50". Adding 0.0 turns
// a negative zero into a positive one, so an empty total never reads as "-0,00".
QString amount(double value)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value + 0.0, 'f', 2);
}

// Counts get the same locale's group separator, so 12345 is shown as "12.345".
QString count(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// The first items of a list, then how many more there are.
QString firstOf(const QStringList &items, int shown = 10)
{
    // Example: 13 items with shown = 10 give the first ten joined by ", " and then " e mais 3". An
    // empty list gives an empty string.
    QString text = items.mid(0, shown).join(QStringLiteral(", "));
    if (items.size() > shown)
        text += QStringLiteral(" e mais %1").arg(count(items.size() - shown));
    return text;
}

// The correction place shown for all three remaining-payables checks.
const QString kRestosOnde = QStringLiteral("Parâmetros > Restos à Pagar");

} // namespace

// Each enumerator has its own text. The final empty return is reached only by a value cast from
// outside the enumeration.
QString checkSituationText(CheckSituation situation)
{
    switch (situation) {
    case CheckSituation::Ok:
        return QStringLiteral("OK");
    case CheckSituation::Atencao:
        return QStringLiteral("ATENCAO");
    case CheckSituation::Impeditivo:
        return QStringLiteral("IMPEDITIVO");
    }
    return QString();
}

// Relies on the declared order Ok < Atencao < Impeditivo. An empty list of checks gives Ok.
CheckSituation MonthVerification::worst() const
{
    CheckSituation w = CheckSituation::Ok;
    for (const MonthCheck &c : checks)
        if (int(c.situacao) > int(w))
            w = c.situacao;
    return w;
}

// verify() reads these by position (names[0] to names[11]) and takes the progress total from their
// count. Inserting or reordering a name shifts which check gets which name.
QStringList MonthVerifier::checkNames()
{
    return {QStringLiteral("PAGAMENTOS_SEM_RATEIO"),  QStringLiteral("CONFERENCIA_RECEITA"),
            QStringLiteral("CONFERENCIA_DESPESA"),    QStringLiteral("RESTOS_SEM_UNIDADE"),
            QStringLiteral("RESTOS_SEM_CATEGORIA"),   QStringLiteral("RESTOS_SEM_FUNCIONAL"),
            QStringLiteral("CONTAS_FORA_DO_PLANO"),   QStringLiteral("LANCAMENTOS_EM_TITULOS"),
            QStringLiteral("INCONSISTENCIAS_IMPEDITIVAS"), QStringLiteral("INCONSISTENCIAS_INDICATIVAS"),
            QStringLiteral("BALANCETE_DESATUALIZADO"), QStringLiteral("DEFEITOS_NOS_ARQUIVOS")};
}

// Only a heading line, one holding "VALIDAÇÃO" and starting with '-' or '*', counts by its
// severity tag. The detail lines beneath a heading are not counted. Example: a "(IMPEDITIVO)"
// heading, two account lines and a line starting "SOMATÓRIA DOS SALDOS FINAIS DEVEM SER ZERO" give
// 2 impeditivas and 0 indicativas.
InconsistencyCount countInconsistencies(const QStringList &lines)
{
    // The three checks of the totals write one line each and no heading.
    static const QString totals[] = {
        QStringLiteral("SOMATÓRIA DOS SALDOS INICIAIS DEVEM SER ZERO"),
        QStringLiteral("SOMATÓRIA DOS MOVIMENTOS DE CRÉDITOS E DÉBITO DEVEM SER IGUAIS"),
        QStringLiteral("SOMATÓRIA DOS SALDOS FINAIS DEVEM SER ZERO"),
    };
    InconsistencyCount n;
    for (const QString &line : lines) {
        // A heading without either tag falls through to the totals test below, like any other
        // line.
        const bool heading = line.contains(QStringLiteral("VALIDAÇÃO"))
            && (line.startsWith(QLatin1Char('-')) || line.startsWith(QLatin1Char('*')));
        if (heading && line.contains(QStringLiteral("(IMPEDITIVO)")))
            ++n.impeditivas;
        else if (heading && line.contains(QStringLiteral("(INDICATIVO)")))
            ++n.indicativas;
        else
            for (const QString &t : totals)
                if (line.startsWith(t))
                    ++n.impeditivas;
    }
    return n;
}

qint64 outdatedRows(const QList<BalanceRow> &stored, const QList<BalanceRow> &fresh)
{
    // Keyed by entity and trimmed account, so stray spaces in BALCO do not make two rows differ.
    // The pointers point into fresh, which outlives the map. If fresh repeats a key, the later row
    // replaces the earlier one.
    QHash<QPair<int, QString>, const BalanceRow *> computed;
    for (const BalanceRow &r : fresh)
        computed.insert({r.UG, r.BALCO.trimmed()}, &r);
    qint64 n = 0;
    for (const BalanceRow &r : stored) {
        // take() removes the match, so a second stored row with the same key finds nothing and
        // counts as missing. Whatever is still in the map at the end exists only in the
        // computation.
        const BalanceRow *f = computed.take({r.UG, r.BALCO.trimmed()});
        // The four amounts are compared with != on the values as stored.
        if (!f || f->SALDO_INICIAL != r.SALDO_INICIAL || f->DEBIT != r.DEBIT || f->CREDI != r.CREDI
            || f->SALDO_FINAL != r.SALDO_FINAL)
            ++n;
    }
    // What the computation has and the table lacks.
    return n + computed.size();
}

DryGeneration dryGeneration(Database &db, Messages &messages, int mes, const QString &entidade,
                            const std::function<void()> &processEvents, const std::atomic<bool> &cancelled)
{
    DryGeneration result;
    // The folder and everything generated into it go away when it leaves scope at the end of this
    // function.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw ArquivoError(QStringLiteral("Não foi possível criar a pasta temporária da geração de ensaio: %1")
                               .arg(folder.errorString()));

    // Notes which file each defect is logged for, and passes a cancel on to the run.
    class Observer : public RunObserver
    {
    public:
        // Keeps references to the caller's callback and flag, which stay alive for the whole call
        // because the observer dies inside it.
        Observer(DryGeneration &r, const std::function<void()> &pe, const std::atomic<bool> &c)
            : m_result(r), m_processEvents(pe), m_cancelled(c)
        {
        }
        // Set only after the run exists, because the run is built with this observer. Until then a
        // cancel seen in processEvents() has no run to mark.
        GenerationRun *run = nullptr;
        void fileStarted(int, const FileRow &file) override { m_current = file.name; }
        // One name per record, so logArquivos stays parallel to the log. A record logged before
        // any file starts gets an empty name.
        void logged(const LogRecord &) override { m_result.logArquivos << m_current; }
        void processEvents() override
        {
            if (m_processEvents)
                m_processEvents();
            // The cancel is tested after the caller's events are processed, so a cancel click in
            // that pump takes effect at once.
            if (m_cancelled.load() && run)
                run->state().Cancelado = 1;
        }

    private:
        DryGeneration &m_result;
        const std::function<void()> &m_processEvents;
        const std::atomic<bool> &m_cancelled;
        QString m_current;
    } observer(result, processEvents, cancelled);

    GenerationRun run(db, messages, observer);
    observer.run = &run;
    RunState &state = run.state();
    state.Entidade = entidade;
    // The month goes in as two digits: 3 becomes "03".
    if (!state.setPeriodo(QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')), db.readAnoExercicio()))
        throw VerificationError(QStringLiteral("Mês de referência inválido: %1 (use 01 a 12).").arg(mes));
    // Generators get the folder with a trailing slash.
    state.PastaDestino = folder.path() + QLatin1Char('/');
    QVector<FileFamily> families;
    // Every factory of the three groups runs, in this order, producing one family each.
    for (const auto *group : {&generators::negocios(), &generators::complementares(), &generators::relacionamento()})
        for (const generators::Factory factory : *group)
            families.append(factory());
    // Lets a cancel that is already pending stop the run before its first generator.
    observer.processEvents();
    runGenerators(families, run, [&] { observer.processEvents(); });
    // Read from the run state after the generators return, whether they finished or were
    // cancelled.
    result.cancelled = state.cancelled();
    result.log = run.log();
    return result;
}

MonthVerifier::MonthVerifier(Database &db, Messages &messages, VerificationObserver *observer)
    : m_db(db), m_messages(messages), m_observer(observer)
{
}

MonthVerification MonthVerifier::verify(int mes, const QString &entidade)
{
    // Checked before anything is read from the database.
    if (mes < 1 || mes > 12)
        throw VerificationError(QStringLiteral("Mês de referência inválido: %1 (use 01 a 12).").arg(mes));
    // Example: " 7 " becomes "7". An empty scope or "0" becomes "00", which parses as 0 and
    // selects every entity.
    QString scope = entidade.trimmed();
    if (scope.isEmpty() || scope == QLatin1String("0"))
        scope = QStringLiteral("00");
    bool numeric = false;
    const qint64 codigo = scope.toLongLong(&numeric);
    // Rejects text such as "abc" or "-1". For a single entity the parsed code is used later, so
    // "007" is checked as entity 7.
    if (!numeric || codigo < 0)
        throw VerificationError(QStringLiteral("Código de entidade inválido: \"%1\".").arg(entidade));

    // A cancel asked for before the checks begin stops them at the first one; once they end
    // the verifier can run again.
    struct ClearCancel
    {
        std::atomic<bool> &flag;
        // Runs on every exit, the return of a partial result or a thrown error included. A cancel
        // never carries over into the next verify() call.
        ~ClearCancel() { flag.store(false); }
    } clearCancel{m_cancelled};
    MonthVerification result;
    result.mes = mes;
    result.entidade = scope;

    const QString exercicioTexto = m_db.readAnoExercicio();
    // Used only to turn month and exercise into Mes, Exercicio and the month's first and last
    // days. It runs nothing.
    RunState periodo;
    if (exercicioTexto.isEmpty()
        || !periodo.setPeriodo(QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')), exercicioTexto))
        throw VerificationError(QStringLiteral("Cadastro do cliente (CADCLI) sem exercício válido."));

    // Whatever is computed on the way (the trial balance afresh, the dry generation's own
    // recomputation) runs in one snapshot that is never committed: leaving this scope rolls
    // it back. CONPLA_TCE_MES is reserved as the computation needs it.
    fb::TransactionOptions options = fb::TransactionOptions::readSnapshot();
    // Not read-only because the recomputations write inside the snapshot. The protected-write
    // setting is the trial balance computation's own.
    options.readOnly = false;
    options.protectedWrite = TrialBalance::workOptions().protectedWrite;
    Database::Work work(m_db, options);

    // The computations' messages (a chart out of date) are not shown: the checks say it.
    struct Silent : Messages
    {
        // Each question takes its default answer: with defaultNo true the reply is no.
        void show(MessageIcon, const QString &, const QString &) override {}
        bool question(const QString &, const QString &, bool defaultNo) override { return !defaultNo; }
    } silent;

    const QStringList names = checkNames();
    int step = 0;
    // Each check runs after telling the observer, and not at all once cancelled.
    auto next = [&](const QString &what) {
        // With no observer there is nothing to report, and only the cancel flag is tested.
        if (m_observer) {
            // What the user interface does meanwhile runs outside the work to be rolled back.
            Database::OutsideWork outside(m_db);
            m_observer->progress(step, int(names.size()), what);
            m_observer->processEvents();
        }
        // step counts the checks started. Each cancelled check still advances it.
        ++step;
        // Tested after the events are processed, so a cancel click during that pump skips the
        // check about to start.
        return !m_cancelled.load();
    };
    auto stopped = [&] {
        // The checks added so far stay in the result.
        result.cancelled = true;
        return result;
    };
    auto add = [&](const QString &name, qint64 n, CheckSituation whenFound, const QString &detalhe,
                   const QString &onde, CorrectionPlace place) {
        MonthCheck c;
        c.verificacao = name;
        c.quantidade = n;
        // A zero count is always Ok, with no correction place, whatever severity and place were
        // passed. The detail is stored either way.
        c.situacao = n == 0 ? CheckSituation::Ok : whenFound;
        c.detalhe = detalhe;
        c.ondeCorrigir = onde;
        c.onde = n == 0 ? CorrectionPlace::None : place;
        result.checks << c;
    };

    // Payments without apportionment to commitments, as the generation finds them.
    if (!next(QStringLiteral("Pagamentos sem rateio")))
        return stopped();
    {
        // The orders are shown by number, at most ten of them, then how many more.
        const QList<qint64> ordens = pagamentosSemRateio(m_db, periodo.Mes, periodo.Exercicio);
        QStringList list;
        for (qint64 o : ordens)
            list << QString::number(o);
        add(names[0], ordens.size(), CheckSituation::Impeditivo,
            ordens.isEmpty() ? QStringLiteral("Todos os pagamentos até o mês têm o rateio para os empenhos.")
                             : QStringLiteral("Ordens de pagamento sem especificação do empenho: ") + firstOf(list),
            QStringLiteral("Módulo contas, menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
                           "\"6-Efetuar Rateio dos cheques p/ empenhos\""),
            CorrectionPlace::None);
    }

    // The month's budget totals against the court's daily chart.
    const struct
    {
        const char *nome;
        Confronto (*totais)(Database &, const QDate &, const QDate &);
        const char *rotulo;
    } confrontos[] = {{"Conferência da receita", &confrontoReceita, "Receitas orçamentárias"},
                      {"Conferência da despesa", &confrontoDespesa, "Despesas orçamentárias empenhadas (OR,GL,ES,AD)"}};
    // Index i picks the name, the totals function and the label of the same row. The count is 0
    // when the totals agree and 1 when they do not.
    for (int i = 0; i < 2; ++i) {
        if (!next(QString::fromUtf8(confrontos[i].nome)))
            return stopped();
        const Confronto c = confrontos[i].totais(m_db, periodo.primeiroDia(), periodo.UltimoDia());
        // names[1] and names[2] are the revenue and expense comparisons.
        add(names[1 + i], c.confere() ? 0 : 1, CheckSituation::Impeditivo,
            QString::fromUtf8(confrontos[i].rotulo) + QStringLiteral(" do mês: módulo contas = ") + amount(c.modulo)
                + QStringLiteral("; diário-SIGAP = ") + amount(c.diario),
            QStringLiteral("Diário razão: efetue novamente os lançamentos de rotina do período"),
            CorrectionPlace::None);
    }

    // Remaining payables without their previous-year classification.
    const char *const restos[] = {"Restos a pagar sem a unidade orçamentária do exercício anterior (CODLO_ANT)",
                                  "Restos a pagar sem a categoria econômica do exercício anterior (CATEC_ANT)",
                                  "Restos a pagar sem a funcional do exercício anterior (CFPRO_ANT)"};
    // Index i picks the label here, the name names[3 + i] and the column from
    // classificacoesRestos(), so those lists must keep the same order.
    for (int i = 0; i < 3; ++i) {
        if (!next(QString::fromUtf8(restos[i])))
            return stopped();
        const qint64 n = restosSemClassificacao(m_db, classificacoesRestos().at(i).coluna);
        add(names[3 + i], n, CheckSituation::Impeditivo,
            QStringLiteral("%1: %2 empenho(s)").arg(QString::fromUtf8(restos[i]), count(n)), kRestosOnde,
            CorrectionPlace::RemainingPayables);
    }

    // Postings in accounts missing from the court's chart, over every entity.
    if (!next(QStringLiteral("Contas fora do plano")))
        return stopped();
    {
        BalanceSelection todas;
        // Conjunto covers every entity, whatever the scope chosen.
        todas.tipo = TrialBalance::Conjunto;
        const QStringList lines = BalanceWorkspace(m_db).missingAccountLines(todas);
        // The count is the number of lines, but only the first three lines go into the detail.
        add(names[6], lines.size(), CheckSituation::Impeditivo,
            lines.isEmpty() ? QStringLiteral("Todas as contas lançadas estão no plano de contas do Tribunal.")
                            : firstOf(lines, 3),
            QStringLiteral("Módulo de prestação de contas: plano de contas, opção atualizar plano; ou corrija a "
                           "conta do lançamento no diário"),
            CorrectionPlace::TrialBalance);
    }

    // Postings on synthetic accounts (titles), over the whole exercise.
    if (!next(QStringLiteral("Lançamentos em títulos")))
        return stopped();
    {
        // A finding here is only Atencao, unlike the checks before it.
        const QList<TituloPosting> postings = lancamentosEmTitulos(m_db);
        QStringList list;
        for (const TituloPosting &p : postings)
            list << QStringLiteral("controle %1 (UG %2, conta %3)").arg(p.SEQUENCIA).arg(p.UG).arg(p.BALCO);
        add(names[7], postings.size(), CheckSituation::Atencao,
            postings.isEmpty() ? QStringLiteral("Nenhum lançamento em conta sintética no exercício.")
                               : QStringLiteral("Lançamentos em contas sintéticas no exercício: ") + firstOf(list, 5),
            QStringLiteral("Diário: reclassifique os lançamentos para contas analíticas"),
            CorrectionPlace::TitlePostings);
    }
    // The month's isolated trial balance of each entity of the scope, computed afresh inside
    // the work, compared with the stored rows and put through the inconsistency checks.
    if (!next(QStringLiteral("Balancete e inconsistências")))
        return stopped();
    {
        QStringList entidades;
        // "00" means every entity that has a nonzero CODAUDESP, in code order.
        if (scope == QLatin1String("00")) {
            for (const QVariantMap &row : m_db.rows(QStringLiteral(
                     "SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP IS NOT NULL AND CODAUDESP <> 0 ORDER BY EMPRESA")))
                entidades << row.value(QStringLiteral("EMPRESA")).toString();
        } else {
            // The parsed number, not the typed text, names the entity.
            entidades << QString::number(codigo);
        }
        InconsistencyCount total;
        qint64 desatualizadas = 0;
        QStringList comImpeditivas, comIndicativas, desatualizadasEm, semCalculo;
        for (const QString &ent : entidades) {
            // Uses the silent messages, so a computation's warnings do not interrupt the checks.
            TrialBalance balance(m_db, silent);
            QList<BalanceRow> stored;
            // Read before the computation, which replaces the stored rows inside the work. Rows
            // with UG 0 are left out of this side.
            for (const BalanceRow &r : balance.storedRows(mes, TrialBalance::Isolado, ent))
                if (r.UG != 0)
                    stored << r;
            // An entity whose computation fails is only listed. Its rows and inconsistencies are
            // not counted.
            if (!balance.CALCULA_BALANCETE(mes, TrialBalance::Isolado, ent)) {
                semCalculo << ent;
                continue;
            }
            // Read back after the computation, so these rows are what CALCULA_BALANCETE just
            // wrote.
            const QList<BalanceRow> fresh = balance.storedRows(mes, TrialBalance::Isolado, ent);
            const qint64 diferentes = outdatedRows(stored, fresh);
            desatualizadas += diferentes;
            if (diferentes)
                desatualizadasEm << ent;

            BalanceSelection sel;
            sel.mes = mes;
            sel.tipo = TrialBalance::Isolado;
            sel.entidade = ent;
            // The totals come from the fresh rows, so the checks judge the recomputed month.
            const BalanceTotals totals = BalanceWorkspace(m_db).totals(sel, mes);
            const InconsistencyChecks::Result r =
                InconsistencyChecks(m_db).INCONSISTENCIAS(mes, TrialBalance::Isolado, ent, totals);
            const InconsistencyCount n = countInconsistencies(r.lines);
            total.impeditivas += n.impeditivas;
            total.indicativas += n.indicativas;
            // Each entity with its own count, so that the detail never reads as a second total.
            if (n.impeditivas)
                comImpeditivas << QStringLiteral("%1 (%2)").arg(ent, count(n.impeditivas));
            if (n.indicativas)
                comIndicativas << QStringLiteral("%1 (%2)").arg(ent, count(n.indicativas));
        }
        // Added to the detail of both inconsistency lines, so either one shows which entities went
        // unchecked.
        const QString naoCalculado = semCalculo.isEmpty()
            ? QString()
            : QStringLiteral(" Balancete não calculado para a(s) entidade(s): %1.").arg(firstOf(semCalculo));
        // One line per severity: the total, and each entity with its own count.
        const auto addInconsistencies = [&](int check, qint64 n, CheckSituation situation, const QString &kind,
                                            const QStringList &porEntidade) {
            add(names[check], n, situation,
                (n == 0 ? QStringLiteral("Nenhuma inconsistência %1 no balancete isolado do mês.").arg(kind)
                        : QStringLiteral("Inconsistências %1s no balancete isolado, por entidade (quantidade): ").arg(kind)
                              + firstOf(porEntidade))
                    + naoCalculado,
                QStringLiteral("Balancete AUDESP: recalcule o mês e veja as inconsistências"), CorrectionPlace::TrialBalance);
        };
        // names[8] and names[9]: the blocking count is Impeditivo, the indicative count only
        // Atencao.
        addInconsistencies(8, total.impeditivas, CheckSituation::Impeditivo, QStringLiteral("impeditiva"), comImpeditivas);
        addInconsistencies(9, total.indicativas, CheckSituation::Atencao, QStringLiteral("indicativa"), comIndicativas);
        // The quantity is the number of differing rows summed over all entities, while the detail
        // names the entities that had any.
        add(names[10], desatualizadas, CheckSituation::Atencao,
            desatualizadas == 0
                ? QStringLiteral("O balancete gravado do mês confere com o recalculado.")
                : QStringLiteral("Linhas do balancete gravado diferentes do recalculado (%1) nas entidades: %2")
                      .arg(count(desatualizadas), firstOf(desatualizadasEm)),
            QStringLiteral("Balancete AUDESP: recalcule o balancete isolado do mês"), CorrectionPlace::TrialBalance);
    }

    // A generation of every file into a temporary folder: what it would log, file by file.
    if (!next(QStringLiteral("Geração de ensaio")))
        return stopped();
    {
        // Runs for the normalized scope with the silent messages. Its recomputation stays inside
        // the same work and is rolled back with it.
        const DryGeneration dry = dryGeneration(
            m_db, silent, mes, scope,
            [this] {
                if (m_observer) {
                    // Event processing runs outside the work, as in next().
                    Database::OutsideWork outside(m_db);
                    m_observer->processEvents();
                }
            },
            m_cancelled);
        // A cancel during the dry generation drops its partial log. The checks finished before it
        // are kept.
        if (dry.cancelled)
            return stopped();
        result.log = dry.log;
        result.logArquivos = dry.logArquivos;
        QStringList arquivos;
        QHash<QString, qint64> porArquivo;
        // Files are listed in the order of their first record. Example: [A, B, A] gives A (2), B
        // (1).
        for (const QString &arquivo : dry.logArquivos) {
            if (!porArquivo.contains(arquivo))
                arquivos << arquivo;
            ++porArquivo[arquivo];
        }
        QStringList resumo;
        for (const QString &arquivo : arquivos)
            resumo << QStringLiteral("%1 (%2)").arg(arquivo, count(porArquivo.value(arquivo)));
        // The quantity is every record logged, and the detail summarises at most five files.
        add(names[11], dry.log.size(), CheckSituation::Atencao,
            dry.log.isEmpty() ? QStringLiteral("A geração de todos os arquivos do mês não registra defeitos.")
                              : QStringLiteral("Defeitos que a geração registraria no log de erros: ") + firstOf(resumo, 5),
            QStringLiteral("Log de erros da geração de ensaio"), CorrectionPlace::ErrorLog);
        // One extra check per file with defects, placed after the twelve fixed ones, named
        // "DEFEITOS:" plus the file's list name.
        for (const QString &arquivo : arquivos) {
            const qint64 n = porArquivo.value(arquivo);
            add(QStringLiteral("DEFEITOS:") + arquivo, n, CheckSituation::Atencao,
                QStringLiteral("%1 defeito(s) registrados para o arquivo %2").arg(count(n), arquivo),
                QStringLiteral("Log de erros da geração de ensaio"), CorrectionPlace::ErrorLog);
        }
    }
    if (m_observer) {
        Database::OutsideWork outside(m_db);
        // A final report with an empty text marks the end. step is the number of checks started,
        // which here is 10, while the total is the name count, 12.
        m_observer->progress(step, int(names.size()), QString());
    }
    // The work is never committed: everything computed is rolled back here.
    return result;
}

} // namespace sigap
