// The demo's exercise, simulated day by day: budget approval, receipts, commitments with
// their annulments, liquidations and payments, decrees, transfers to the legislative,
// withholdings passed on, remaining payables of the previous year and the closing entries.
// Every budget record is posted at once in the court's chart, so that the month's revenue
// and committed expense agree with the postings to the cent.
#include "demo/generator.h"

#include <algorithm>

namespace sigap::demo {

namespace {

// First day of the simulated year; simulateYear starts its day loop here and openingBalances dates
// every opening entry on it.
const QDate YearStart(DemoYear, 1, 1);
// Last day of the simulated year. schedule drops any event after it, and the closing entries are
// dated on it.
const QDate YearEnd(DemoYear, 12, 31);

// Accounts of the court's chart the simulation posts to.
const QString ReceitaPrevista = QStringLiteral("191100000000000");
const QString ReceitaReestimada = QStringLiteral("191200000000000");
const QString ReceitaARealizar = QStringLiteral("291100000000000");
const QString ReceitaRealizada = QStringLiteral("291200000000000");
const QString CreditoInicial = QStringLiteral("192110000000000");
const QString CreditoSuplementar = QStringLiteral("192190100000000");
const QString CreditoEspecial = QStringLiteral("192190200000000");
const QString CreditoExtraordinario = QStringLiteral("192190300000000");
const QString AnulacaoDotacao = QStringLiteral("192199000000000");
const QString CreditoDisponivel = QStringLiteral("292110000000000");
const QString EmpenhosEmitidos = QStringLiteral("192410101000000");
const QString EmpenhosAnulados = QStringLiteral("192410102000000");
const QString EmpenhosALiquidar = QStringLiteral("292410101000000");
const QString EmpenhosLiquidados = QStringLiteral("292410201000000");
const QString EmpenhosPagos = QStringLiteral("292410301000000");
const QString ExtraEmpenhada = QStringLiteral("195200000000000");
const QString ExtraAPagar = QStringLiteral("295200000000000");
const QString Inss = QStringLiteral("211110100000000");
const QString Consignacoes = QStringLiteral("211110200000000");
const QString RestosProcessados = QStringLiteral("212110100000000");
const QString RestosNaoProcessados = QStringLiteral("212110200000000");
const QString EmpenhosAPagar = QStringLiteral("212130100000000");
const QString SaldoPatrimonial = QStringLiteral("241100000000000");
const QString Edificios = QStringLiteral("142110100000000");
const QString Moveis = QStringLiteral("142120100000000");
const QString DespesaOrcamentaria = QStringLiteral("511100000000000");
const QString TransferenciasConcedidas = QStringLiteral("512100000000000");
const QString ReceitaOrcamentaria = QStringLiteral("611100000000000");
const QString TransferenciasRecebidas = QStringLiteral("612100000000000");
const QString CancelamentoRestos = QStringLiteral("641100000000000");
const QString Caixa = QStringLiteral("111110100000000");

// Kinds of posting (CONDIA_TCE.IE); 32 to 34 are the closing entries.
enum Ie { Abertura = 1, Orcamento = 2, Arrecadacao = 3, Empenho = 4, Anulacao = 5, Liquidacao = 6, Pagamento = 7,
          Alteracao = 8, ExtraOrcamentaria = 9, Transferencia = 10 };

// Last calendar day of a month of DemoYear: the first of the following month minus one day. For
// month 12 this is December 31, and for month 2 it follows the year's leap status.
QDate lastDayOf(int month)
{
    return QDate(DemoYear, month, 1).addMonths(1).addDays(-1);
}

// Splits a total into parts proportional to the weights; the last part takes the rest.
std::vector<Cents> split(Cents total, const std::vector<int> &weights)
{
    qint64 sum = 0;
    for (int w : weights)
        sum += w;
    std::vector<Cents> parts;
    Cents given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Every part but the last is total × weight / sum. The product goes through __int128 so
        // that a large total times a weight cannot overflow. The last part takes the remainder, so
        // the parts always add up to total exactly. For example, 1000 split by {1,1,1} gives 333,
        // 333 and 334.
        const Cents part = i + 1 < weights.size() ? Cents((__int128)total * weights[i] / sum) : total - given;
        parts.push_back(part);
        given += part;
    }
    return parts;
}

} // namespace

// A day is not a business day if it falls on a Saturday or Sunday (dayOfWeek 6 or 7). In DemoYear
// it is also not a business day if its month and day match an entry in the table. Days of other
// years, such as the previous year's dates used for remaining payables, only skip weekends.
bool Generator::isBusinessDay(const QDate &day)
{
    if (day.dayOfWeek() >= 6)
        return false;
    static const int holidays[][2] = {{1, 1},  {2, 16}, {2, 17}, {4, 3},  {4, 21}, {5, 1},
                                      {6, 4},  {9, 7},  {10, 12}, {11, 2}, {11, 20}, {12, 25}};
    if (day.year() == DemoYear)
        for (const auto &h : holidays)
            if (day.month() == h[0] && day.day() == h[1])
                return false;
    return true;
}

// Moves forward a day at a time until isBusinessDay holds. A day that is already a business day
// comes back unchanged.
QDate Generator::businessOnOrAfter(QDate day)
{
    while (!isBusinessDay(day))
        day = day.addDays(1);
    return day;
}

// The mirror of businessOnOrAfter: steps backwards until a business day is found.
QDate Generator::businessOnOrBefore(QDate day)
{
    while (!isBusinessDay(day))
        day = day.addDays(-1);
    return day;
}

// Draws a day in the inclusive span from..to with random.below, then moves it forward to a
// business day. If that step carries it past `to`, the last business day on or before `to` is used
// instead, so the result does not run past the end of the span.
QDate Generator::randomBusinessDay(Random &random, const QDate &from, const QDate &to) const
{
    const QDate day = from.addDays(qint64(random.below(quint64(from.daysTo(to) + 1))));
    const QDate after = businessOnOrAfter(day);
    return after <= to ? after : businessOnOrBefore(to);
}

// ---- plans ----------------------------------------------------------------------------

void Generator::planCommitments()
{
    // Each plan uses its own forked stream, so changing the number of draws in one plan does not
    // shift the draws of another.
    Random random = m_random.fork(Commitments);
    const int perMonth = qMax(1, (m_escala + 2) / 4); // payroll commitments per month and line
    // With m_escala 10: perMonth = (10+2)/4 = 3 payroll commitments per month, and debtPerMonth =
    // 10/10 = 1. Both are at least 1 even for the smallest scale.
    const int debtPerMonth = qMax(1, m_escala / 10);
    // Rhythmic kinds get fixed monthly commitments on fixed days. Every other kind shares out the
    // remaining commitment count (m_dims.empenhos) by weight.
    auto rhythmic = [](LineKind k) {
        return k == LineKind::Payroll || k == LineKind::Patronal || k == LineKind::Pension || k == LineKind::Debt;
    };
    auto kindWeight = [](LineKind k) {
        switch (k) {
        case LineKind::Materials: return 5;
        case LineKind::Services: return 4;
        case LineKind::Travel:
        case LineKind::Benefits: return 3;
        case LineKind::PersonServices: return 2;
        case LineKind::Works:
        case LineKind::Equipment: return 1;
        default: return 0;
        }
    };

    // First pass. It counts how many commitments the rhythmic lines take, at thirteen per
    // repetition, and sums the weights of the other lines. This way the free count left for
    // weighted lines is known before any line is planned.
    qint64 fixedCount = 0, weightSum = 0;
    for (const BudgetLine &l : m_lines) {
        if (!l.tpl || l.tpl->kind == LineKind::Reserve)
            continue;
        if (rhythmic(l.tpl->kind))
            fixedCount += 13 * (l.added ? 1 : l.tpl->kind == LineKind::Debt ? debtPerMonth : perMonth);
        else
            weightSum += kindWeight(l.tpl->kind) * (40 + l.tpl->weight);
    }
    // Free commitments left for the non-rhythmic lines. It is clamped at zero when the fixed ones
    // already use up the requested count.
    const qint64 free = qMax<qint64>(0, qint64(m_dims.empenhos) - fixedCount);

    for (size_t li = 0; li < m_lines.size(); ++li) {
        const BudgetLine &l = m_lines[li];
        if (!l.tpl || l.tpl->kind == LineKind::Reserve)
            continue;
        const LineKind kind = l.tpl->kind;
        const bool steady = rhythmic(kind);
        // Each line commits only part of its appropriation: 93–97% for rhythmic kinds and 82–93%
        // for the others. For example, dotacao 1,000,000 with a draw of 950 gives 950,000 to
        // spread over the line's commitments.
        const Cents spend = l.dotacao * (steady ? random.between(930, 970) : random.between(820, 930)) / 1000;
        std::vector<CommitmentPlan> plans;
        std::vector<int> weights;
        // Collects a plan and its weight side by side. split later turns the weights into amounts
        // that add up to spend.
        auto add = [&](const QDate &date, int weight, bool monthly = false, bool thirteenth = false) {
            CommitmentPlan p;
            p.date = date;
            p.line = int(li);
            p.monthly = monthly;
            p.thirteenth = thirteenth;
            plans.push_back(p);
            weights.push_back(weight);
        };
        if (steady) {
            // Lines added by decree get one commitment per month. Debt lines get debtPerMonth and
            // the other rhythmic kinds get perMonth. Each is placed on a fixed day of the month,
            // moved forward to a business day.
            const int times = l.added ? 1 : kind == LineKind::Debt ? debtPerMonth : perMonth;
            const int day = kind == LineKind::Debt ? 15 : kind == LineKind::Patronal ? 20 : 18;
            for (int m = 1; m <= 12; ++m)
                for (int t = 0; t < times; ++t)
                    add(businessOnOrAfter(QDate(DemoYear, m, day)), 100);
            // Payroll and pension lines also get a thirteenth commitment from December 10. Its
            // weight is 110 against 100 for the monthly ones, so it is slightly larger.
            if (kind == LineKind::Payroll || kind == LineKind::Pension)
                for (int t = 0; t < times; ++t)
                    add(businessOnOrAfter(QDate(DemoYear, 12, 10)), 110, false, true);
        } else {
            // The line's share of the free count, with at least two commitments per line. For
            // example, free 1000, kindWeight 5 and template weight 10 give 5 × 50 = 250. Against
            // weightSum 5000 this is 1000 × 250 / 5000 = 50 commitments.
            const qint64 n = qMax<qint64>(2, free * kindWeight(kind) * (40 + l.tpl->weight) / qMax<qint64>(1, weightSum));
            for (qint64 i = 0; i < n; ++i) {
                // Some services and works commitments become monthly contracts early in the year,
                // with heavy weights. All the rest are scattered over January 5 to December 22
                // with light weights.
                if (kind == LineKind::Services && random.chance(300))
                    add(randomBusinessDay(random, QDate(DemoYear, 1, 5), QDate(DemoYear, 3, 31)),
                        int(random.between(200, 600)), true);
                else if (kind == LineKind::Works && random.chance(500))
                    add(randomBusinessDay(random, QDate(DemoYear, 1, 15), QDate(DemoYear, 6, 30)),
                        int(random.between(300, 900)), true);
                else
                    add(randomBusinessDay(random, QDate(DemoYear, 1, 5), QDate(DemoYear, 12, 22)),
                        int(random.between(40, 160)));
            }
        }
        // Amounts come from split, so a line's commitments add up to spend to the cent. Plans
        // whose part rounds to zero are dropped, but serial still records their position.
        const std::vector<Cents> amounts = split(spend, weights);
        for (size_t i = 0; i < plans.size(); ++i) {
            plans[i].amount = amounts[i];
            plans[i].serial = int(i);
            if (plans[i].amount > 0)
                m_commitmentPlans.push_back(plans[i]);
        }
    }
    // simulateYear consumes plans by comparing each one's date with the current day. The list must
    // therefore be in date order. Line and serial break ties so that the order, and the draws that
    // follow from it, are reproducible.
    std::sort(m_commitmentPlans.begin(), m_commitmentPlans.end(), [](const CommitmentPlan &a, const CommitmentPlan &b) {
        return std::tie(a.date, a.line, a.serial) < std::tie(b.date, b.line, b.serial);
    });
}

// Builds every receipt of the year, line by line and month by month, from each revenue line's
// monthly targets.
void Generator::planReceipts()
{
    Random random = m_random.fork(Receipts);
    for (size_t li = 0; li < m_revenue.size(); ++li) {
        const RevenueLine &r = m_revenue[li];
        if (!r.tpl)
            continue;
        for (int m = 1; m <= 12; ++m) {
            // From July on, a sixth of the re-estimate is added to each month's target, so the six
            // months from July to December carry all of it. The total then varies between 90% and
            // 104% of the target.
            Cents target = r.monthly[m - 1];
            if (m >= 7)
                target += r.reestimativa / 6;
            const Cents total = target * random.between(900, 1040) / 1000;
            if (total <= 0)
                continue;
            // January's first receipt day is searched from the 2nd; the other months start from
            // the 1st.
            const QDate first = businessOnOrAfter(QDate(DemoYear, m, m == 1 ? 2 : 1));
            const QDate last = businessOnOrBefore(lastDayOf(m));
            std::vector<QDate> dates;
            // This profile arrives on the 10th, 20th and 30th. The 30th is capped at the month's
            // length, and a business day that would fall past the month's last business day
            // becomes that last day.
            if (r.tpl->profile == RevenueProfile::Fpm) {
                for (int day : {10, 20, 30}) {
                    const QDate d = QDate(DemoYear, m, qMin(day, lastDayOf(m).day()));
                    dates.push_back(businessOnOrAfter(d) <= last ? businessOnOrAfter(d) : last);
                }
            } else if (r.codre.startsWith(QLatin1String("1325"))) {
                dates.push_back(last); // interest is credited at the end of the month
            } else {
                // Other lines receive receiptsPerMonth times a month, multiplied by m_escala for
                // scaled templates, on random business days of the month.
                const int count = r.tpl->receiptsPerMonth * (r.tpl->scaled ? m_escala : 1);
                for (int i = 0; i < count; ++i)
                    dates.push_back(randomBusinessDay(random, first, last));
            }
            std::vector<int> weights;
            for (size_t i = 0; i < dates.size(); ++i)
                weights.push_back(int(random.between(50, 150)));
            // The month's total is split by random weights of 50–150, so the receipts of a month
            // add up to total exactly.
            const std::vector<Cents> amounts = split(total, weights);
            for (size_t i = 0; i < dates.size(); ++i)
                if (amounts[i] > 0)
                    m_receiptPlans.push_back({dates[i], int(li), amounts[i]});
            // Occasionally a refund is added as a negative receipt: 0.5% to 2% of the month's
            // total, at least 100 cents. For example, total 200,000 gives 1,000 to 4,000. receipt
            // and post record it as a reversal.
            if (r.tpl->refunds && random.chance(300)) {
                const Cents refund = qMax<Cents>(100, total * random.between(5, 20) / 1000);
                m_receiptPlans.push_back({randomBusinessDay(random, first, last), int(li), -refund});
            }
        }
    }
    // The sort is stable so receipts of the same day keep the order they were generated in. The
    // day loop needs them in date order.
    std::stable_sort(m_receiptPlans.begin(), m_receiptPlans.end(),
                     [](const ReceiptPlan &a, const ReceiptPlan &b) { return a.date < b.date; });
}

void Generator::planDecrees()
{
    Random random = m_random.fork(Decrees);
    const int executivo = m_dims.decretosExecutivo, legislativo = m_dims.decretosLegislativo;
    // the first ones: a special credit, an extraordinary credit, a decree without its law, then
    // one of each origin, so that even the smallest demo has them all
    const int first[] = {100, 101, 102, 0, 2, 2, 3, 4, 5};
    // Executive decrees fall between February 2 and November 30. The first nine take the forced
    // kinds from `first`, and the rest take the weighted draw.
    for (int i = 0; i < executivo; ++i) {
        DecreePlan p;
        p.entity = Executivo;
        p.date = randomBusinessDay(random, QDate(DemoYear, 2, 2), QDate(DemoYear, 11, 30));
        // 0 annulment of another appropriation, 1 excess revenue, 2 surplus, 3 credit operation,
        // 4 linked resources moved under the budget law, 5 moved without stated origin
        p.kind = random.weighted(std::vector<int>{35, 20, 15, 5, 15, 10});
        if (i < int(sizeof first / sizeof first[0]))
            p.kind = first[i];
        m_decreePlans.push_back(p);
    }
    // Legislative decrees start in March and are always kind 0, an annulment of another
    // appropriation.
    for (int i = 0; i < legislativo; ++i) {
        DecreePlan p;
        p.entity = Legislativo;
        p.date = randomBusinessDay(random, QDate(DemoYear, 3, 2), QDate(DemoYear, 11, 30));
        p.kind = 0;
        m_decreePlans.push_back(p);
    }
    // Stable sort by date, because the day loop walks decrees in date order just as it walks
    // receipts and commitments.
    std::stable_sort(m_decreePlans.begin(), m_decreePlans.end(),
                     [](const DecreePlan &a, const DecreePlan &b) { return a.date < b.date; });
}

// ---- the year ---------------------------------------------------------------------------

void Generator::simulateYear()
{
    // Must run before the loop. It fills m_restos and schedules the previous year's payables, and
    // openingBalances on the first day reads m_restos.
    buildRemainingPayables();
    // what was withheld from December's payrolls is passed on in January
    for (const BudgetLine &l : m_lines)
        if (l.tpl && l.tpl->kind == LineKind::Payroll && l.entity != Previdencia) {
            // December's withholding is taken as one thirteenth of the payroll appropriation
            // (twelve months plus the thirteenth), at 11% for INSS. For example, dotacao
            // 13,000,000 gives 1,000,000 × 11 / 100 = 110,000. Only the executive also gets 2% of
            // bank loans.
            m_openingWithheld[l.entity] += l.dotacao / 13 * 11 / 100;
            if (l.entity == Executivo)
                m_openingLoans[l.entity] += l.dotacao / 13 * 2 / 100;
        }

    const QDate approval = businessOnOrAfter(QDate(DemoYear, 1, 2));
    size_t ci = 0, ri = 0, di = 0;
    // A decree counter for each entity, indexed by the entity value, so each entity numbers its
    // decrees from 1.
    int decreeNumber[4] = {};
    // Each day runs these steps in order: opening balances, budget approval, monthly obligations,
    // decrees, receipts, commitments, then every due event, and finally the day's payment orders.
    // Events scheduled for the same day by the earlier steps are taken by the while loop, because
    // it re-reads the queue top after each event.
    for (QDate day = YearStart; day <= YearEnd; day = day.addDays(1)) {
        m_currentDay = day;
        if (day.day() == 1 && m_progress)
            m_progress(QStringLiteral("Movimento de %1").arg(monthName(day.month()).toLower()));
        if (day == YearStart)
            openingBalances();
        if (day == approval)
            budgetApproval(day);
        if (isBusinessDay(day))
            monthlyObligations(day);
        for (; di < m_decreePlans.size() && m_decreePlans[di].date == day; ++di)
            decree(m_decreePlans[di], ++decreeNumber[m_decreePlans[di].entity]);
        for (; ri < m_receiptPlans.size() && m_receiptPlans[ri].date == day; ++ri)
            receipt(m_receiptPlans[ri]);
        for (; ci < m_commitmentPlans.size() && m_commitmentPlans[ci].date == day; ++ci)
            commitment(m_commitmentPlans[ci]);
        // Processes every queued event dated on or before today, in the queue's order. Handlers
        // may schedule more events for today, and those run before the day ends.
        while (!m_events.empty() && m_events.top().date <= day) {
            const Event event = m_events.top();
            m_events.pop();
            process(event);
        }
        // Payments of the day have been gathered into orders by orderFor. They are written here
        // with m_currentDay as their date.
        flushOrders();
    }
    if (m_progress)
        m_progress(QStringLiteral("Encerramento do exercício"));
    // Closing runs after December's last events, so it sees the final balances.
    closing();
}

// Events dated after YearEnd, or without a valid date (such as December's employer contributions),
// are dropped. Dropped events do not count as pending, so what they would have done remains at
// closing as remaining payables.
void Generator::schedule(Event event)
{
    if (!event.date.isValid() || event.date > YearEnd)
        return;
    // A rising sequence number for each event, and a count of pending events per commitment.
    // process decrements that count and drops the commitment's Open record when it reaches zero.
    event.order = ++m_eventOrder;
    ++m_open[event.pkemp].pending;
    m_events.push(event);
}

void Generator::post(Entity ug, const QDate &date, int ie, const QString &debit, const QString &credit, Cents amount,
                     const QString &discri, const Links &links)
{
    // A zero amount writes nothing.
    if (amount == 0)
        return;
    // A negative amount is posted as its positive value with debit and credit swapped, together
    // with their bank-account links. For example, -500 from A to B becomes a debit of 500 on B and
    // a credit of 500 on A.
    if (amount < 0) {
        Links swapped = links;
        std::swap(swapped.contaDebito, swapped.contaCredito);
        post(ug, date, ie, credit, debit, -amount, discri, swapped);
        return;
    }
    // Every posting is written as two rows, one per side. Each row carries the bank account link
    // of its own side.
    postRow(ug, date, ie, debit, amount, 0, discri, links, links.contaDebito);
    postRow(ug, date, ie, credit, 0, amount, discri, links, links.contaCredito);
}

void Generator::postRow(Entity ug, const QDate &date, int ie, const QString &balco, Cents debit, Cents credit,
                        const QString &discri, const Links &links, int conta)
{
    // Every account posted to must already be in the chart. This is why commitment adds the
    // expense account before its first posting.
    Q_ASSERT(m_chart.contains(balco));
    // Zero numbers and empty texts are stored as NULL rather than as 0 or "".
    auto opt = [](qint64 v) { return v ? QVariant(v) : QVariant(); };
    auto optText = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // Each row gets the next value of m_sequencia. The description is cut to 180 characters.
    m_loader.insert(tCondia, {++m_sequencia, int(ug), date, balco, money(debit), money(credit), ie, discri.left(180),
                              opt(conta), opt(links.pkemp), opt(links.receit),
                              links.extra ? QStringLiteral("S") : QStringLiteral("N"), optText(links.vingrupo),
                              optText(links.vincodigo)});
    // Balances are kept as debit minus credit for each entity and account: a positive value is a
    // debit balance. closeAccounts, closing and depositCash read them from here.
    m_balance[{int(ug), balco}] += debit - credit;
}

void Generator::openingBalances()
{
    const QString discri = QStringLiteral("SALDO DE ABERTURA DO EXERCÍCIO");
    const Cents base = m_revenueBase;
    Cents camara = 0;
    for (const BudgetLine &l : m_lines)
        if (l.entity == Legislativo)
            camara += l.dotacao;
    const Cents previdencia = entityRevenue(Previdencia);
    // Each bank account gets an opening balance by role. The main account of each entity also
    // holds what is owed at opening: remaining payables and December's withholdings. That money is
    // there when those are paid during the year.
    for (const BankAccount &a : m_accounts) {
        Cents saldo = 0;
        const Cents owed = m_restos[a.entity][1] + m_restos[a.entity][2] + m_openingWithheld[a.entity]
            + m_openingLoans[a.entity];
        switch (a.role) {
        // The cash account starts at 200,000 × m_escala cents. This is the same floor depositCash
        // keeps, so nothing is deposited until receipts raise it.
        case AccountRole::Caixa: saldo = Cents(200000) * m_escala; break;
        case AccountRole::Movimento:
            saldo = owed + (a.entity == Executivo ? base * 5 / 100 : a.entity == Legislativo ? camara / 12 : previdencia * 5 / 100);
            break;
        case AccountRole::Fundeb: saldo = base / 100; break;
        case AccountRole::Saude: saldo = base / 200; break;
        case AccountRole::Aplicacao: saldo = a.entity == Previdencia ? previdencia * 3 / 2 : base * 3 / 100; break;
        case AccountRole::Convenio: saldo = 0; break; // agreements' money arrives during the year
        }
        Links links;
        links.contaDebito = a.conta;
        post(a.entity, YearStart, Abertura, a.balcoTce, SaldoPatrimonial, saldo, discri, links);
    }
    for (Entity e : {Executivo, Legislativo, Previdencia}) {
        // The liabilities owed at opening are credited against the equity account. Together with
        // the bank balances, the opening debits and credits balance.
        post(e, YearStart, Abertura, SaldoPatrimonial, RestosProcessados, m_restos[e][1], discri);
        post(e, YearStart, Abertura, SaldoPatrimonial, RestosNaoProcessados, m_restos[e][2], discri);
        post(e, YearStart, Abertura, SaldoPatrimonial, Inss, m_openingWithheld[e], discri);
        post(e, YearStart, Abertura, SaldoPatrimonial, Consignacoes, m_openingLoans[e], discri);
    }
    // Fixed assets are set as shares of the revenue base.
    post(Executivo, YearStart, Abertura, Edificios, SaldoPatrimonial, base * 20 / 100, discri);
    post(Executivo, YearStart, Abertura, Moveis, SaldoPatrimonial, base * 5 / 100, discri);
    post(Legislativo, YearStart, Abertura, Moveis, SaldoPatrimonial, base / 100, discri);
    post(Previdencia, YearStart, Abertura, Moveis, SaldoPatrimonial, base / 500, discri);
}

void Generator::budgetApproval(const QDate &day)
{
    // Approval posts, for each entity, the total forecast revenue and the total appropriation into
    // the budget control accounts. It runs once, on the first business day from January 2.
    const QString lei = QStringLiteral(" - LEI ORÇAMENTÁRIA Nº 812/%1").arg(DemoYear - 1);
    for (Entity e : {Executivo, Legislativo, Previdencia}) {
        Cents receita = 0, despesa = 0;
        for (const RevenueLine &r : m_revenue)
            if (r.entity == e && r.tpl)
                receita += r.previsao;
        for (const BudgetLine &l : m_lines)
            if (l.entity == e && l.tpl)
                despesa += l.dotacao;
        post(e, day, Orcamento, ReceitaPrevista, ReceitaARealizar, receita, QStringLiteral("PREVISÃO INICIAL DA RECEITA") + lei);
        post(e, day, Orcamento, CreditoInicial, CreditoDisponivel, despesa, QStringLiteral("FIXAÇÃO INICIAL DA DESPESA") + lei);
    }
}

// Posts each line's non-zero re-estimate on the first business day of July. planReceipts spreads
// the same amount over the receipts of July to December.
void Generator::reestimate(const QDate &day)
{
    for (const RevenueLine &r : m_revenue)
        if (r.reestimativa)
            post(r.entity, day, Orcamento, ReceitaReestimada, ReceitaARealizar, r.reestimativa,
                 QStringLiteral("REESTIMATIVA DA RECEITA - ") + r.nome);
}

void Generator::decree(const DecreePlan &plan, int number)
{
    // The seed mixes the entity and the decree number, so a decree's draws depend only on which
    // decree it is.
    Random random = m_random.fork(Decrees * 7919 + quint64(plan.entity) * 104729 + quint64(number));
    std::vector<int> candidates, works;
    int reserve = -1, special = -1, extraordinary = -1;
    // Among the entity's lines, this finds the reserve, the candidate lines, the works lines, and
    // the first special and first extraordinary line.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const BudgetLine &l = m_lines[i];
        if (!l.tpl || l.entity != plan.entity)
            continue;
        if (l.tpl->kind == LineKind::Reserve) {
            reserve = int(i);
            continue;
        }
        candidates.push_back(int(i));
        if (l.tpl->kind == LineKind::Works)
            works.push_back(int(i));
        if (l.especial == QLatin1String("ES") && special < 0)
            special = int(i);
        if (l.especial == QLatin1String("EX") && extraordinary < 0)
            extraordinary = int(i);
    }
    if (candidates.empty())
        return;

    int kind = plan.kind;
    int target = random.pick(candidates);
    bool withoutLaw = false;
    // Forced kinds 100 and 101 aim at the first special or extraordinary line, when there is one.
    // Kind 102 marks a decree without a law. All three then proceed as kind 1.
    if (kind >= 100) {
        target = kind == 100 && special >= 0 ? special : kind == 101 && extraordinary >= 0 ? extraordinary : target;
        withoutLaw = kind == 102;
        kind = 1;
    }
    if (kind == 3 && !works.empty())
        target = random.pick(works);
    // The amount is 2%–8% of the target's appropriation, rounded down to a multiple of 10,000
    // cents, and at least 100,000. For example, 12,345,678 × 30 / 1000 = 370,370, which rounds
    // down to 370,000.
    Cents amount = qMax<Cents>(100000, m_lines[size_t(target)].dotacao * random.between(20, 80) / 1000 / 10000 * 10000);

    // where the money comes from, when another appropriation gives it (never more than it may lose)
    int source = -1;
    // Kinds 0, 4 and 5 need a source line. Kind 0 prefers the reserve when it can lose the whole
    // amount. Otherwise up to 20 random candidates are tried, other than the target, that can lose
    // at least 100,000. With no source the decree becomes kind 1. With one, the amount is cut to
    // what the source may lose, again rounded to 10,000.
    if (kind == 0 || kind == 4 || kind == 5) {
        if (kind == 0 && reserve >= 0 && m_lines[size_t(reserve)].reducible >= amount)
            source = reserve;
        for (int tries = 0; source < 0 && tries < 20; ++tries) {
            const int c = random.pick(candidates);
            if (c != target && m_lines[size_t(c)].reducible >= 100000)
                source = c;
        }
        if (source < 0)
            kind = 1;
        else
            amount = qMin(amount, m_lines[size_t(source)].reducible / 10000 * 10000);
    }
    // ie is both the origin code written to the appropriation rows and the index into origens for
    // the decree text. For example, kind 1 gives ie 2, "EXCESSO DE ARRECADAÇÃO". Kind 5 gives 0,
    // "SEM INDICAÇÃO DE ORIGEM".
    int ie = 0;
    switch (kind) {
    case 0: ie = 1; break;
    case 1: ie = 2; break;
    case 2: ie = m_surplusDecrees++ % 2 ? 5 : 3; break; // both codes of the surplus, in turn
    case 3: ie = 4; break;
    case 4: ie = random.chance(500) ? 6 : 7; break;
    default: ie = 0; break;
    }

    // Executive decrees are numbered with three digits and the year. Legislative ones take a CM-
    // prefix and two digits.
    const QString decreto = plan.entity == Executivo ? QStringLiteral("%1/%2").arg(number, 3, 10, QLatin1Char('0')).arg(DemoYear)
                                                     : QStringLiteral("CM-%1/%2").arg(number, 2, 10, QLatin1Char('0')).arg(DemoYear);
    const BudgetLine &a = m_lines[size_t(target)];
    static const char *origens[] = {"SEM INDICAÇÃO DE ORIGEM", "ANULAÇÃO PARCIAL DE DOTAÇÕES", "EXCESSO DE ARRECADAÇÃO",
                                    "SUPERÁVIT FINANCEIRO DO EXERCÍCIO ANTERIOR", "OPERAÇÃO DE CRÉDITO",
                                    "SUPERÁVIT FINANCEIRO DO EXERCÍCIO ANTERIOR", "REMANEJAMENTO DE RECURSOS VINCULADOS",
                                    "REMANEJAMENTO DE RECURSOS VINCULADOS"};
    const QString tipo = a.especial == QLatin1String("ES") ? QStringLiteral("ESPECIAL")
        : a.especial == QLatin1String("EX")                ? QStringLiteral("EXTRAORDINÁRIO")
                                                           : QStringLiteral("SUPLEMENTAR");
    const QString historico = QStringLiteral("ABRE NO ORÇAMENTO VIGENTE CRÉDITO ADICIONAL %1 NO VALOR DE R$ %2, "
                                             "TENDO COMO RECURSO %3, E DÁ OUTRAS PROVIDÊNCIAS.")
                                  .arg(tipo, moneyText(amount), QString::fromUtf8(origens[ie]));
    // Without a law, both the law number and its date are NULL. Otherwise the law is numbered 850
    // plus the decree number and dated 1–10 days before the decree.
    const QVariant lei = withoutLaw ? QVariant() : QVariant(QStringLiteral("%1/%2").arg(850 + number).arg(DemoYear));
    const QVariant dtlei = withoutLaw ? QVariant() : QVariant(plan.date.addDays(-random.between(1, 10)));
    m_loader.insert(tDecreto, {decreto, plan.date, lei, dtlei, historico});

    const QString discri = QStringLiteral("ALTERAÇÃO ORÇAMENTÁRIA - DECRETO Nº ") + decreto;
    const QString adicional = a.especial == QLatin1String("ES") ? CreditoEspecial
        : a.especial == QLatin1String("EX")                     ? CreditoExtraordinario
                                                                : CreditoSuplementar;
    // The target's appropriation row is positive. Its posting adds the credit to the available
    // credit under the account for the line's credit type.
    m_loader.insert(tDesald, {++m_pkald, a.ficha, plan.date, money(amount), ie, decreto, QStringLiteral("CRÉDITO ") + tipo});
    post(plan.entity, plan.date, Alteracao, adicional, CreditoDisponivel, amount, discri);
    // When a source gives the money, its reducible amount falls, so later decrees cannot take it
    // again. It gets a negative appropriation row, and the available credit is posted back against
    // the annulment account.
    if (source >= 0) {
        BudgetLine &b = m_lines[size_t(source)];
        b.reducible -= amount;
        m_loader.insert(tDesald, {++m_pkald, b.ficha, plan.date, money(-amount), ie, decreto, QStringLiteral("REDUÇÃO DE DOTAÇÃO")});
        post(plan.entity, plan.date, Alteracao, CreditoDisponivel, AnulacaoDotacao, amount, discri);
    }
}

void Generator::receipt(const ReceiptPlan &plan)
{
    const RevenueLine &r = m_revenue[size_t(plan.line)];
    // Each receipt takes the next receipt number. The same number links the receipt row to both of
    // its postings.
    const qint64 nlanc = ++m_nlanc;
    const QString histor = (plan.amount >= 0 ? QStringLiteral("ARRECADAÇÃO - ") : QStringLiteral("RESTITUIÇÃO - ")) + r.nome;
    m_loader.insert(tReceit, {nlanc, r.ficha, plan.date, plan.date, money(plan.amount), histor.left(120), r.conta});
    Links links;
    links.receit = nlanc;
    links.vingrupo = QString::fromLatin1(r.tpl->vingrupo);
    links.contaDebito = r.conta;
    const QString discri = QStringLiteral("RECEITA Nº %1 - %2").arg(nlanc).arg(r.nome);
    // The bank account is found by position: r.conta is one-based into m_accounts. The first
    // posting moves money into that bank. The second moves the amount from revenue to be realised
    // to realised revenue. A negative refund reverses both postings through post.
    post(r.entity, plan.date, Arrecadacao, m_accounts[size_t(r.conta - 1)].balcoTce, r.conta4, plan.amount, discri, links);
    Links budget;
    budget.receit = nlanc;
    post(r.entity, plan.date, Arrecadacao, ReceitaARealizar, ReceitaRealizada, plan.amount, discri, budget);
}

// Writes one commitment row and returns its new key. Subcommitments, annulments and cancellations
// all pass through here too.
qint64 Generator::insertCommitment(const QDate &date, int ficha, int codif, int nempg, int subem, const QString &tpem,
                                   Cents vadem, Cents anula, const QString &produ, const QString &natureza,
                                   const QString &vingrupo, const QString &vincodigo, qint64 pkempa, qint64 pkempr,
                                   const QString &codloAnt, const QString &cfproAnt, const QString &catecAnt)
{
    const qint64 pkemp = ++m_pkemp;
    auto opt = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    const bool n = !natureza.isEmpty();
    // The dotted natureza is cut into its fields by position. For example, "3.3.90.39.43" gives 3,
    // 3, 90, 39 and 43. Resource group "001" stores 100 in its column, and any other group stores
    // 200. pkempa links a row to the commitment it annuls, and pkempr links it to its
    // remaining-payables row.
    m_loader.insert(tDespes, {pkemp, nempg, subem, tpem, ficha, codif, date, money(vadem), money(anula), produ,
                              n ? QVariant(natureza.mid(0, 1)) : QVariant(), n ? QVariant(natureza.mid(2, 1)) : QVariant(),
                              n ? QVariant(natureza.mid(4, 2)) : QVariant(), n ? QVariant(natureza.mid(7, 2)) : QVariant(),
                              n ? QVariant(natureza.mid(10, 2)) : QVariant(), opt(natureza), opt(vingrupo), opt(vincodigo),
                              vingrupo == QLatin1String("001") ? QStringLiteral("100") : QStringLiteral("200"),
                              pkempa ? QVariant(pkempa) : QVariant(), pkempr ? QVariant(pkempr) : QVariant(),
                              opt(codloAnt), opt(cfproAnt), opt(catecAnt)});
    return pkemp;
}

QString Generator::subNaturezaFor(const BudgetLine &line, const CommitmentPlan &plan, Random &random) const
{
    // Only element-level natures, those ending in ".00", are refined; any other nature is used as
    // it is. left(10) keeps the dotted prefix, so "3.1.90.11.00" gives "3.1.90.11.", and a payroll
    // line appends 43 for the thirteenth or 01 otherwise.
    if (!line.natureza.endsWith(QLatin1String(".00")))
        return line.natureza;
    const QString element = line.natureza.left(10);
    if (line.tpl->kind == LineKind::Payroll)
        return element + (plan.thirteenth ? QStringLiteral("43") : QStringLiteral("01"));
    // Other lines look in Naturezas for sub-elements of the same element. Rhythmic kinds always
    // take the first one found; the rest pick at random. With no sub-element the element itself is
    // kept.
    std::vector<QString> subs;
    for (int i = 0; i < NaturezaCount; ++i) {
        const QString n = QString::fromLatin1(Naturezas[i].code);
        if (n.startsWith(element) && !n.endsWith(QLatin1String(".00")))
            subs.push_back(n);
    }
    if (subs.empty())
        return line.natureza;
    if (line.tpl->kind == LineKind::Payroll || line.tpl->kind == LineKind::Pension || line.tpl->kind == LineKind::Patronal
        || line.tpl->kind == LineKind::Debt)
        return subs.front();
    return random.pick(subs);
}

int Generator::creditorFor(const BudgetLine &line, const QString &sub, Random &random)
{
    // at() requires each fixed creditor key to be registered before the simulation runs.
    auto fixed = [this](const char *key) { return m_fixedCreditors.at(QString::fromLatin1(key)); };
    switch (line.tpl->kind) {
    case LineKind::Payroll:
        if (line.entity == Legislativo)
            return fixed(qstrcmp(line.tpl->projativ, "2014") == 0 ? "vereadores" : "folha2");
        return fixed(line.entity == Previdencia ? "folha3" : "folha1");
    case LineKind::Patronal: return fixed(sub.startsWith(QLatin1String("3.1.91")) ? "rpps" : "inss");
    case LineKind::Pension: return fixed("inativos");
    case LineKind::Debt: return fixed("cef");
    case LineKind::Travel:
    case LineKind::Benefits:
    case LineKind::PersonServices: return random.pick(m_persons);
    default: break;
    }
    if (sub == QLatin1String("3.3.90.39.43"))
        return fixed("energia");
    if (sub == QLatin1String("3.3.90.39.58"))
        return fixed("telefonia");
    // The defective creditors are handed out one by one to the first commitments that reach this
    // point, before any company is drawn at random. m_defectiveUsed keeps the position across
    // calls.
    if (m_defectiveUsed < m_defectiveCreditors.size())
        return m_defectiveCreditors[m_defectiveUsed++];
    return random.pick(m_companies);
}

QString Generator::historyFor(const BudgetLine &line, const QString &sub, const CommitmentPlan &plan,
                              const QString &creditor, Random &random) const
{
    const LineTemplate &t = *line.tpl;
    const QString unidade = unitName(t);
    const QString mes = QStringLiteral("%1/%2").arg(monthName(plan.date.month())).arg(DemoYear);
    const QString objeto = naturezaName(sub);
    // The process number is drawn for every history, used or not. Each later draw in the
    // commitment's stream depends on this call order.
    const QString processo = QStringLiteral("PROCESSO Nº %1/%2").arg(random.between(1, 3000), 4, 10, QLatin1Char('0')).arg(DemoYear);
    switch (t.kind) {
    case LineKind::Payroll:
        if (qstrcmp(t.projativ, "2014") == 0)
            return QStringLiteral("SUBSÍDIO DOS VEREADORES - ") + mes;
        return (plan.thirteenth ? QStringLiteral("13º SALÁRIO DOS SERVIDORES - ") + QString::number(DemoYear)
                                : QStringLiteral("FOLHA DE PAGAMENTO DOS SERVIDORES - ") + mes)
            + QStringLiteral(" - ") + unidade;
    case LineKind::Patronal:
        return QStringLiteral("OBRIGAÇÕES PATRONAIS SOBRE A FOLHA DE ") + mes + QStringLiteral(" - ") + unidade;
    case LineKind::Pension:
        return (plan.thirteenth ? QStringLiteral("13º PROVENTO DE APOSENTADOS E PENSIONISTAS - ")
                                : QStringLiteral("FOLHA DE APOSENTADOS E PENSIONISTAS - "))
            + objeto + QStringLiteral(" - ") + mes;
    case LineKind::Debt:
        return (sub.startsWith(QLatin1String("3.2")) ? QStringLiteral("JUROS") : QStringLiteral("AMORTIZAÇÃO"))
            + QStringLiteral(" DO CONTRATO DE FINANCIAMENTO Nº 0245/2019 - PARCELA DE ") + mes;
    case LineKind::Travel:
        return QStringLiteral("DIÁRIAS A ") + creditor + QStringLiteral(" PARA VIAGEM A PORTO VELHO A SERVIÇO DO ÓRGÃO - ")
            + unidade;
    case LineKind::Benefits:
        return QStringLiteral("CONCESSÃO DE AUXÍLIO FINANCEIRO A ") + creditor
            + QStringLiteral(", FAMÍLIA EM SITUAÇÃO DE VULNERABILIDADE SOCIAL, ") + processo;
    case LineKind::PersonServices:
        return objeto + QStringLiteral(" PRESTADOS POR ") + creditor + QStringLiteral(" - ") + unidade + QStringLiteral(", ")
            + processo;
    case LineKind::Works:
        return QStringLiteral("EXECUÇÃO DE OBRA: ") + projativName(QString::fromLatin1(t.projativ))
            + QStringLiteral(", CONFORME CONTRATO Nº %1/%2 E ").arg(random.between(1, 150), 3, 10, QLatin1Char('0')).arg(DemoYear)
            + processo;
    case LineKind::Services:
        if (plan.monthly)
            return QStringLiteral("CONTRATAÇÃO DE ") + objeto + QStringLiteral(" PARA ") + unidade
                + QStringLiteral(" DURANTE O EXERCÍCIO DE %1, CONFORME CONTRATO Nº %2/%1, ").arg(DemoYear).arg(random.between(1, 150), 3, 10, QLatin1Char('0'))
                + processo
                + QStringLiteral(", PREGÃO ELETRÔNICO Nº %1/%2, COM VIGÊNCIA ATÉ 31/12/%2, NOS TERMOS DA LEI FEDERAL Nº "
                                 "14.133/2021 E DEMAIS NORMAS APLICÁVEIS, OBSERVADAS AS CONDIÇÕES DO EDITAL E DA "
                                 "PROPOSTA VENCEDORA.")
                      .arg(random.between(1, 90), 3, 10, QLatin1Char('0'))
                      .arg(DemoYear);
        return QStringLiteral("CONTRATAÇÃO DE ") + objeto + QStringLiteral(" - ") + unidade + QStringLiteral(", ") + processo;
    default:
        return QStringLiteral("AQUISIÇÃO DE ") + objeto + QStringLiteral(" - ") + unidade + QStringLiteral(", ") + processo;
    }
}

void Generator::commitment(const CommitmentPlan &plan)
{
    BudgetLine &line = m_lines[size_t(plan.line)];
    const LineTemplate &t = *line.tpl;
    // The seed is the next commitment key, so each commitment has its own stream. Liquidations and
    // payments use other multipliers on their own keys.
    Random random = m_random.fork(Events * 0x100000000ull + quint64(m_pkemp + 1));
    const QString sub = subNaturezaFor(line, plan, random);
    const int codif = creditorFor(line, sub, random);
    const QString creditor = m_creditorNames[size_t(codif)];

    // The commitment type comes from the line's kind. Monthly services and works contracts become
    // global ("GL"), except sub-elements ending in .43 or .58, which become "ES" like payroll.
    QString tpem = QStringLiteral("OR");
    switch (t.kind) {
    case LineKind::Payroll:
    case LineKind::Patronal:
    case LineKind::Pension: tpem = QStringLiteral("ES"); break;
    case LineKind::Travel: tpem = QStringLiteral("AD"); break;
    case LineKind::Services:
    case LineKind::Works:
        if (plan.monthly)
            tpem = sub.endsWith(QLatin1String(".43")) || sub.endsWith(QLatin1String(".58")) ? QStringLiteral("ES")
                                                                                             : QStringLiteral("GL");
        break;
    default: break;
    }
    QString produ = historyFor(line, sub, plan, creditor, random);
    // Only the first travel commitment of the year gets this text; the flag keeps every later one
    // normal.
    if (t.kind == LineKind::Travel && !m_shortHistoryDone) {
        produ = QStringLiteral("DIARIAS"); // too short for the court: the error log reports it
        m_shortHistoryDone = true;
    }

    // a few ordinary and global commitments are partly annulled before they are liquidated
    Cents annulled = 0;
    QDate annulDate;
    // Ordinary and global commitments, other than debt, may be partly annulled, by 10%–40% of the
    // amount, 2–15 days later. If that date passes the year end, nothing is annulled.
    if ((tpem == QLatin1String("OR") || tpem == QLatin1String("GL")) && t.kind != LineKind::Debt && random.chance(50)) {
        annulDate = businessOnOrAfter(plan.date.addDays(random.between(2, 15)));
        if (annulDate <= YearEnd)
            annulled = plan.amount * random.between(10, 40) / 100;
    }
    // Liquidations cover only what remains after the annulment. The commitment row keeps the full
    // amount and the annulled part.
    const Cents net = plan.amount - annulled;

    // Commitment numbers run per entity. buildRemainingPayables does not touch this counter.
    const int nempg = ++m_nempg[line.entity];
    const QString vincodigo = line.vingrupo == QLatin1String("009") ? QStringLiteral("001") : QStringLiteral("000");
    const qint64 pkemp = insertCommitment(plan.date, line.ficha, codif, nempg, 0, tpem, plan.amount, annulled, produ, sub,
                                          line.vingrupo, vincodigo, 0, 0, QString(), QString(), QString());
    // The Open record holds what annul, liquidate, pay and the other handlers need once the plan
    // is gone. It lives while events for this commitment are pending.
    Open &o = m_open[pkemp];
    o.entity = line.entity;
    o.line = plan.line;
    o.ficha = line.ficha;
    o.codif = codif;
    o.nempg = nempg;
    o.conta = line.conta;
    o.tpem = tpem;
    o.despesa = expenseAccount(sub);
    o.natureza = sub;
    o.vingrupo = line.vingrupo;
    o.vincodigo = vincodigo;
    o.datae = plan.date;
    o.net = net;
    o.withholds = t.kind == LineKind::Payroll && line.entity != Previdencia;
    m_chart.add(o.despesa, naturezaName(sub), QStringLiteral("F"), QStringLiteral("D"));

    Links links;
    links.pkemp = pkemp;
    links.vingrupo = line.vingrupo;
    links.vincodigo = vincodigo;
    const QString discri = QStringLiteral("EMPENHO Nº %1 - %2").arg(nempg).arg(creditor);
    // Two postings of the full committed amount: one to budget control, and one from the expense
    // account to commitments payable. Annulment reverses the annulled part of both.
    post(line.entity, plan.date, Empenho, EmpenhosEmitidos, EmpenhosALiquidar, plan.amount, discri, links);
    post(line.entity, plan.date, Empenho, o.despesa, EmpenhosAPagar, plan.amount, discri, links);

    if (annulled > 0)
        schedule({annulDate, 0, EventKind::Annul, pkemp, 0, annulled, 0, 0, QDate()});
    // Liquidations of an annulled commitment start from the annulment date, so none comes before
    // the balance is reduced.
    const QDate start = annulled > 0 ? annulDate : plan.date;
    auto liquidation = [&](const QDate &date, int numsub, Cents amount, const QDate &payDate) {
        schedule({date, 0, EventKind::Liquidate, pkemp, numsub, amount, 0, 0, payDate});
    };
    switch (t.kind) {
    case LineKind::Payroll:
    case LineKind::Pension:
        liquidation(plan.date, 0, net,
                    plan.thirteenth ? businessOnOrAfter(plan.date.addDays(3)) : businessOnOrBefore(lastDayOf(plan.date.month())));
        break;
    case LineKind::Patronal:
        liquidation(plan.date, 0, net,
                    plan.date.month() < 12 ? businessOnOrAfter(QDate(DemoYear, plan.date.month() + 1, 20)) : QDate());
        break;
    case LineKind::Debt:
    case LineKind::Travel: liquidation(plan.date, 0, net, plan.date); break;
    case LineKind::Benefits: {
        const QDate d = businessOnOrAfter(start.addDays(random.between(0, 3)));
        liquidation(d, 0, net, businessOnOrAfter(d.addDays(random.between(0, 5))));
        break;
    }
    default:
        // Monthly contracts are liquidated on the 25th of each month from the next one to
        // December. For example, a start in March gives nine parcels, April to December, and works
        // are capped at 4–8 parcels. A December start has no month left, so it gets a single
        // parcel in December, never dated before the start.
        if (plan.monthly) {
            // monthly measurements or invoices until the end of the contract
            int first = start.month() + 1, parcels = 12 - start.month();
            if (t.kind == LineKind::Works)
                parcels = qMin(parcels, int(random.between(4, 8)));
            if (parcels <= 0) {
                first = start.month();
                parcels = 1;
            }
            // Equal weights split net into parcels that add up to it exactly. The single-parcel
            // case uses subcommitment 0, and multi-parcel ones use 1 upwards.
            const std::vector<Cents> parts = split(net, std::vector<int>(size_t(parcels), 1));
            for (int p = 0; p < parcels; ++p) {
                QDate d = businessOnOrAfter(QDate(DemoYear, first + p, 25));
                if (d < start)
                    d = start;
                liquidation(d, parcels == 1 ? 0 : p + 1, parts[size_t(p)], businessOnOrAfter(d.addDays(random.between(3, 15))));
            }
        } else if (random.chance(800)) {
            const QDate d = businessOnOrAfter(start.addDays(random.between(5, 40)));
            liquidation(d, 0, net, businessOnOrAfter(d.addDays(random.between(2, 20))));
        } else {
            const Cents first = net * random.between(30, 70) / 100;
            const QDate d1 = businessOnOrAfter(start.addDays(random.between(5, 25)));
            const QDate d2 = businessOnOrAfter(d1.addDays(random.between(20, 45)));
            liquidation(d1, 1, first, businessOnOrAfter(d1.addDays(random.between(2, 20))));
            liquidation(d2, 2, net - first, businessOnOrAfter(d2.addDays(random.between(2, 20))));
        }
        break;
    }
    // When every event fell after the year end, nothing references the Open record, so it is
    // dropped at once.
    if (m_open[pkemp].pending == 0)
        m_open.erase(pkemp);
}

void Generator::process(const Event &event)
{
    // Each queued event must find its commitment's Open record. schedule raised the pending count,
    // which keeps the record from being erased first.
    auto it = m_open.find(event.pkemp);
    Q_ASSERT(it != m_open.end());
    Open &open = it->second;
    switch (event.kind) {
    case EventKind::Annul: annul(open, event.pkemp, event); break;
    case EventKind::Liquidate: liquidate(open, event.pkemp, event); break;
    case EventKind::LiquidationAnnul: annulLiquidation(open, event.pkemp, event); break;
    case EventKind::Pay: pay(open, event.pkemp, event); break;
    case EventKind::PayReversal: reversePayment(open, event.pkemp, event); break;
    case EventKind::RpCancel: cancelRestos(open, event.pkemp, event); break;
    }
    // The record is looked up again after the handler, which may have scheduled follow-ups
    // (raising pending). It is erased only when no event of its commitment is left.
    auto again = m_open.find(event.pkemp);
    if (again != m_open.end() && --again->second.pending <= 0)
        m_open.erase(again);
}

void Generator::annul(Open &open, qint64 pkemp, const Event &event)
{
    const QString produ = QStringLiteral("ANULAÇÃO PARCIAL DO EMPENHO Nº %1 POR NÃO UTILIZAÇÃO DO SALDO").arg(open.nempg);
    // The annulment is written as a new subcommitment with a negative amount, linked to the
    // original through pkempa. Its postings reverse the annulled part of both commitment postings.
    const qint64 row = insertCommitment(event.date, open.ficha, open.codif, open.nempg, ++open.subem, open.tpem,
                                        -event.amount, 0, produ, open.natureza, open.vingrupo, open.vincodigo, pkemp, 0,
                                        QString(), QString(), QString());
    Links links;
    links.pkemp = row;
    links.vingrupo = open.vingrupo;
    links.vincodigo = open.vincodigo;
    const QString discri = QStringLiteral("ANULAÇÃO DO EMPENHO Nº %1").arg(open.nempg);
    post(open.entity, event.date, Anulacao, EmpenhosALiquidar, EmpenhosAnulados, event.amount, discri, links);
    post(open.entity, event.date, Anulacao, EmpenhosAPagar, open.despesa, event.amount, discri, links);
}

void Generator::liquidate(Open &open, qint64 pkemp, const Event &event)
{
    // This stream is keyed on the next liquidation key, apart from the commitment's own stream.
    Random random = m_random.fork(Events * 0x200000000ull + quint64(m_pkliq + 1));
    const qint64 pkliq = ++m_pkliq;
    QString histor;
    // The history depends on the commitment. Extra-budgetary passes of withholdings show a
    // collection slip. Payroll-like and advance commitments name the commitment. Others show a
    // random invoice number.
    if (open.extra && !open.restos)
        histor = QStringLiteral("GUIA DE RECOLHIMENTO");
    else if (open.tpem == QLatin1String("ES") || open.tpem == QLatin1String("AD"))
        histor = QStringLiteral("LIQUIDAÇÃO DO EMPENHO Nº %1").arg(open.nempg);
    else
        histor = QStringLiteral("NOTA FISCAL Nº %1").arg(random.between(100, 99999));
    m_loader.insert(tDesliq, {pkliq, pkemp, event.numsub, event.date, money(event.amount), histor});
    open.liquidated += event.amount;
    // Only current-year budget commitments move budget control. Remaining payables and
    // extra-budgetary commitments have no budget control entries this year.
    if (open.restos == 0 && !open.extra) {
        Links links;
        links.pkemp = pkemp;
        links.vingrupo = open.vingrupo;
        links.vincodigo = open.vincodigo;
        post(open.entity, event.date, Liquidacao, EmpenhosALiquidar, EmpenhosLiquidados, event.amount,
             QStringLiteral("LIQUIDAÇÃO DO EMPENHO Nº %1").arg(open.nempg), links);
    }
    // Without a payment date inside the year, the liquidation stays unpaid and becomes a processed
    // remaining payable at closing.
    if (!event.payDate.isValid() || event.payDate > YearEnd)
        return;
    // now and then a liquidation is partly annulled before it is paid
    if (open.restos == 0 && !open.extra && random.chance(10)) {
        const Cents part = event.amount * random.between(10, 50) / 100;
        const QDate when = businessOnOrAfter(event.date.addDays(random.between(1, 3)));
        if (part > 0 && when <= YearEnd) {
            schedule({when, 0, EventKind::LiquidationAnnul, pkemp, event.numsub, part, pkliq, 0, QDate()});
            schedule({qMax(event.payDate, businessOnOrAfter(when.addDays(1))), 0, EventKind::Pay, pkemp, event.numsub,
                      event.amount - part, pkliq, 0, QDate()});
            return;
        }
    }
    schedule({event.payDate, 0, EventKind::Pay, pkemp, event.numsub, event.amount, pkliq, 0, QDate()});
}

void Generator::annulLiquidation(Open &open, qint64 pkemp, const Event &event)
{
    m_loader.insert(tDesliq, {++m_pkliq, pkemp, event.numsub, event.date, money(-event.amount),
                              QStringLiteral("ANULAÇÃO DE LIQUIDAÇÃO - DEVOLUÇÃO PARCIAL DE MERCADORIA")});
    open.liquidated -= event.amount;
    Links links;
    links.pkemp = pkemp;
    links.vingrupo = open.vingrupo;
    links.vincodigo = open.vincodigo;
    post(open.entity, event.date, Liquidacao, EmpenhosALiquidar, EmpenhosLiquidados, -event.amount,
         QStringLiteral("ANULAÇÃO DE LIQUIDAÇÃO DO EMPENHO Nº %1").arg(open.nempg), links);
}

// All payments on one day to the same creditor from the same bank account share one payment order.
// The first payment's text is kept only while it stays the only one. flushOrders writes the order
// at the end of the day.
int Generator::orderFor(const QDate &day, Entity entity, int codif, int conta, Cents amount, const QString &histor)
{
    Q_UNUSED(day);
    DayOrder &order = m_dayOrders[{int(entity), codif, conta}];
    if (order.ordpg == 0) {
        order.ordpg = ++m_ordpg;
        order.entity = entity;
        order.codif = codif;
        order.conta = conta;
        order.histor = histor;
    } else {
        order.histor = QStringLiteral("PAGAMENTO DE EMPENHOS DIVERSOS A ") + m_creditorNames[size_t(codif)];
    }
    order.valor += amount;
    return order.ordpg;
}

void Generator::flushOrders()
{
    std::vector<const DayOrder *> orders;
    for (const auto &entry : m_dayOrders)
        orders.push_back(&entry.second);
    // m_dayOrders is walked through pointers sorted by order number. The orders are written in the
    // order they were opened, whatever the map's key order.
    std::sort(orders.begin(), orders.end(), [](const DayOrder *a, const DayOrder *b) { return a->ordpg < b->ordpg; });
    for (const DayOrder *o : orders)
        m_loader.insert(tOrdpag, {o->ordpg, int(o->entity), m_currentDay, money(o->valor), QStringLiteral("S"), o->conta,
                                  o->codif, o->histor.left(120)});
    // Cleared after writing, so each day starts with no open orders.
    m_dayOrders.clear();
}

void Generator::pay(Open &open, qint64 pkemp, const Event &event)
{
    // Keyed on the next payment key, so each payment's draws are independent of the others.
    Random random = m_random.fork(Events * 0x300000000ull + quint64(m_pkpag + 1));
    const qint64 pkpag = ++m_pkpag;
    const QString histor = QStringLiteral("PAGAMENTO DO EMPENHO Nº %1 - %2").arg(open.nempg).arg(m_creditorNames[size_t(open.codif)]);
    const int ordpg = orderFor(event.date, open.entity, open.codif, open.conta, event.amount, histor);
    // Each payment writes a payment row and an apportionment row. Both point to the day's order
    // number from orderFor.
    m_loader.insert(tDespag, {pkpag, pkemp, event.pkliq ? QVariant(event.pkliq) : QVariant(), event.numsub, event.date,
                              money(event.amount), ordpg, open.conta});
    m_loader.insert(tRateio, {++m_rateio, ordpg, pkemp, pkpag, money(event.amount)});
    open.paid += event.amount;

    Links links;
    links.pkemp = pkemp;
    links.vingrupo = open.vingrupo;
    links.vincodigo = open.vincodigo;
    links.contaCredito = open.conta;
    const QString banco = m_accounts[size_t(open.conta - 1)].balcoTce;
    const QString discri = QStringLiteral("PAGAMENTO DO EMPENHO Nº %1 - %2").arg(open.nempg).arg(m_creditorNames[size_t(open.codif)]);
    // There are three paths. A remaining payable pays its liability from the bank. An
    // extra-budgetary commitment pays its liability account and clears its own control pair. A
    // budget commitment moves liquidated to paid in control, pays from commitments payable, and
    // withholds on payroll.
    if (open.restos) {
        links.extra = true;
        post(open.entity, event.date, Pagamento, open.restos == 1 ? RestosProcessados : RestosNaoProcessados, banco,
             event.amount, QStringLiteral("PAGAMENTO DE RESTOS A PAGAR - EMPENHO Nº %1/%2").arg(open.nempg).arg(DemoYear - 1), links);
    } else if (open.extra) {
        links.extra = true;
        post(open.entity, event.date, ExtraOrcamentaria, open.despesa, banco, event.amount, discri, links);
        Links control = links;
        control.contaCredito = 0;
        post(open.entity, event.date, ExtraOrcamentaria, ExtraAPagar, ExtraEmpenhada, event.amount, discri, control);
    } else {
        Links budget = links;
        budget.contaCredito = 0;
        post(open.entity, event.date, Pagamento, EmpenhosLiquidados, EmpenhosPagos, event.amount, discri, budget);
        post(open.entity, event.date, Pagamento, EmpenhosAPagar, banco, event.amount, discri, links);
        // Each payroll payment withholds INSS, and for the executive also bank loans, on the
        // amount paid. The sums are kept per month for payWithholdings.
        if (open.withholds)
            withhold(event.date, open.entity, event.amount);
        // now and then a payment comes back (a wrong account) and is made again
        if (event.amount > 0 && random.chance(5)) {
            const QDate back = businessOnOrAfter(event.date.addDays(random.between(1, 5)));
            schedule({back, 0, EventKind::PayReversal, pkemp, event.numsub, event.amount, event.pkliq, ordpg, QDate()});
            schedule({businessOnOrAfter(back.addDays(random.between(1, 5))), 0, EventKind::Pay, pkemp, event.numsub,
                      event.amount, event.pkliq, 0, QDate()});
        }
    }
}

void Generator::reversePayment(Open &open, qint64 pkemp, const Event &event)
{
    const qint64 pkpag = ++m_pkpag;
    // The reversal is a negative payment row on the original order. No new order is opened, so
    // orderFor is not called. Its postings negate both payment postings through post.
    m_loader.insert(tDespag, {pkpag, pkemp, event.pkliq ? QVariant(event.pkliq) : QVariant(), event.numsub, event.date,
                              money(-event.amount), event.ordpg, open.conta});
    open.paid -= event.amount;
    Links links;
    links.pkemp = pkemp;
    links.vingrupo = open.vingrupo;
    links.vincodigo = open.vincodigo;
    links.contaCredito = open.conta;
    const QString banco = m_accounts[size_t(open.conta - 1)].balcoTce;
    const QString discri = QStringLiteral("ESTORNO DE PAGAMENTO DO EMPENHO Nº %1 - CRÉDITO DEVOLVIDO PELO BANCO").arg(open.nempg);
    Links budget = links;
    budget.contaCredito = 0;
    post(open.entity, event.date, Pagamento, EmpenhosLiquidados, EmpenhosPagos, -event.amount, discri, budget);
    post(open.entity, event.date, Pagamento, EmpenhosAPagar, banco, -event.amount, discri, links);
}

void Generator::withhold(const QDate &day, Entity entity, Cents paid)
{
    // A withholding is recorded as an extra-budgetary receipt into the revenue line's bank. It is
    // added to the ledger of its entity and month. A missing revenue line (index 0 or below) or a
    // non-positive amount records nothing.
    auto receive = [&](int revenueLine, Cents amount, std::map<std::pair<int, int>, Cents> &ledger) {
        if (revenueLine <= 0 || amount <= 0)
            return;
        const RevenueLine &r = m_revenue[size_t(revenueLine)];
        const qint64 nlanc = ++m_nlanc;
        m_loader.insert(tReceit, {nlanc, r.ficha, day, day, money(amount), (QStringLiteral("RETENÇÃO EM FOLHA - ") + r.nome).left(120),
                                  r.conta});
        Links links;
        links.receit = nlanc;
        links.extra = true;
        links.contaDebito = r.conta;
        post(entity, day, ExtraOrcamentaria, m_accounts[size_t(r.conta - 1)].balcoTce, r.conta4, amount,
             QStringLiteral("RECEITA EXTRA-ORÇAMENTÁRIA Nº %1 - %2").arg(nlanc).arg(r.nome), links);
        ledger[{int(entity), day.month()}] += amount;
    };
    // INSS is 11% of the amount paid, and bank loans 2% for the executive only. For example, a
    // payment of 1,000,000 withholds 110,000 and 20,000.
    receive(m_inssRevenue[entity], paid * 11 / 100, m_withheld);
    if (entity == Executivo)
        receive(m_consignacaoRevenue[entity], paid * 2 / 100, m_withheldLoans);
}

// Opens an extra-budgetary commitment to pass on a withholding. It is liquidated and paid on the
// same day, because the Liquidate event is dated today with today as its payment date.
void Generator::extraCommitment(const QDate &day, Entity entity, int lineIndex, const QString &account, int codif,
                                Cents amount, const QString &produ)
{
    if (amount <= 0)
        return;
    const BudgetLine &line = m_lines[size_t(lineIndex)];
    const int nempg = ++m_nempg[entity];
    const qint64 pkemp = insertCommitment(day, line.ficha, codif, nempg, 0, QStringLiteral("OR"), amount, 0, produ, QString(),
                                          line.vingrupo, QStringLiteral("000"), 0, 0, QString(), QString(), QString());
    Open &o = m_open[pkemp];
    o.entity = entity;
    o.line = lineIndex;
    o.ficha = line.ficha;
    o.codif = codif;
    o.nempg = nempg;
    o.conta = line.conta;
    o.tpem = QStringLiteral("OR");
    o.vingrupo = line.vingrupo;
    o.vincodigo = QStringLiteral("000");
    o.extra = true;
    o.datae = day;
    o.net = amount;
    // For these commitments, despesa holds the liability account being cleared, for example Inss.
    // pay debits it when the money leaves the bank.
    o.despesa = account; // the extra-budgetary line's own account in the court's chart
    Links links;
    links.pkemp = pkemp;
    links.extra = true;
    links.vingrupo = o.vingrupo;
    links.vincodigo = o.vincodigo;
    post(entity, day, ExtraOrcamentaria, ExtraEmpenhada, ExtraAPagar, amount,
         QStringLiteral("EMPENHO EXTRA-ORÇAMENTÁRIO Nº %1 - %2").arg(nempg).arg(m_creditorNames[size_t(codif)]), links);
    schedule({day, 0, EventKind::Liquidate, pkemp, 0, amount, 0, 0, day});
}

// Runs only on business days. Each trigger date is the business day reached from a fixed calendar
// day, so every obligation fires exactly once a month.
void Generator::monthlyObligations(const QDate &day)
{
    const int m = day.month();
    if (day == businessOnOrAfter(QDate(DemoYear, m, m == 1 ? 2 : 1)))
        duodecimo(day);
    // On the 20th, the previous month's withholdings are passed on. In January month is 0, which
    // payWithholdings reads as December of the previous year.
    if (day == businessOnOrAfter(QDate(DemoYear, m, 20)))
        payWithholdings(day, m - 1);
    if (m == 7 && day == businessOnOrAfter(QDate(DemoYear, 7, 1)))
        reestimate(day);
    if (day == businessOnOrBefore(lastDayOf(m)))
        depositCash(day);
}

void Generator::duodecimo(const QDate &day)
{
    Cents total = 0;
    for (const BudgetLine &l : m_lines)
        if (l.entity == Legislativo && l.tpl)
            total += l.dotacao;
    // Months 1–11 transfer a twelfth of the legislative appropriation; December transfers the
    // remainder, so the twelve add up to the total. For example, a total of 1,000,001 gives 83,333
    // eleven times and 83,338 in December.
    const Cents amount = day.month() < 12 ? total / 12 : total - total / 12 * 11;
    const int from = account(Executivo, AccountRole::Movimento), to = account(Legislativo, AccountRole::Movimento);
    const QString histor = QStringLiteral("REPASSE DO DUODÉCIMO À CÂMARA MUNICIPAL - %1/%2").arg(monthName(day.month())).arg(DemoYear);
    // The transfer is a payment order with no creditor, flagged "N". It is written directly rather
    // than through orderFor, so flushOrders does not see it.
    m_loader.insert(tOrdpag, {++m_ordpg, int(Executivo), day, money(amount), QStringLiteral("N"), from, QVariant(), histor});
    Links out;
    out.contaCredito = from;
    // One posting leaves the executive's main bank account as a granted transfer. The other enters
    // the legislative main account as a received transfer.
    post(Executivo, day, Transferencia, TransferenciasConcedidas, m_accounts[size_t(from - 1)].balcoTce, amount, histor, out);
    Links in;
    in.contaDebito = to;
    post(Legislativo, day, Transferencia, m_accounts[size_t(to - 1)].balcoTce, TransferenciasRecebidas, amount, histor, in);
}

void Generator::depositCash(const QDate &day)
{
    // On each month's last business day, cash above the opening floor of 200,000 × m_escala is
    // moved into the executive's main bank account, so the cash balance returns to the floor.
    const Cents floor = Cents(200000) * m_escala;
    const Cents saldo = m_balance[{int(Executivo), Caixa}];
    if (saldo <= floor)
        return;
    Links links;
    links.contaDebito = account(Executivo, AccountRole::Movimento);
    links.contaCredito = account(Executivo, AccountRole::Caixa);
    post(Executivo, day, Transferencia, m_accounts[size_t(links.contaDebito - 1)].balcoTce, Caixa, saldo - floor,
         QStringLiteral("DEPÓSITO DO NUMERÁRIO DA TESOURARIA"), links);
}

void Generator::payWithholdings(const QDate &day, int month)
{
    const QString periodo = month == 0 ? QStringLiteral("DEZEMBRO/%1").arg(DemoYear - 1)
                                       : QStringLiteral("%1/%2").arg(monthName(month)).arg(DemoYear);
    for (Entity e : {Executivo, Legislativo}) {
        const Cents inss = month == 0 ? m_openingWithheld[e] : m_withheld[{int(e), month}];
        // An entity without an INSS or loans line (index 0) passes nothing on. Zero amounts are
        // skipped inside extraCommitment.
        if (m_inssLine[e])
            extraCommitment(day, e, m_inssLine[e], Inss, m_fixedCreditors.at(QStringLiteral("inss")), inss,
                            QStringLiteral("RECOLHIMENTO DO INSS RETIDO NA FOLHA DE ") + periodo);
        const Cents loans = month == 0 ? m_openingLoans[e] : m_withheldLoans[{int(e), month}];
        if (m_consignacaoLine[e])
            extraCommitment(day, e, m_consignacaoLine[e], Consignacoes, m_fixedCreditors.at(QStringLiteral("bb")), loans, QStringLiteral("REPASSE DAS CONSIGNAÇÕES BANCÁRIAS DESCONTADAS NA FOLHA DE ") + periodo);
    }
}

// ---- remaining payables of the previous exercise -----------------------------------------

void Generator::buildRemainingPayables()
{
    Random random = m_random.fork(Restos);
    // The remaining-payables key starts here and is raised before each use, so the first row gets
    // 700001.
    qint64 frespa = 700000;
    for (Entity e : {Executivo, Legislativo}) {
        std::vector<int> lines;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const BudgetLine &l = m_lines[i];
            // Only materials, services, works and equipment lines of each entity supply remaining
            // payables.
            if (l.tpl && l.entity == e
                && (l.tpl->kind == LineKind::Materials || l.tpl->kind == LineKind::Services
                    || l.tpl->kind == LineKind::Works || l.tpl->kind == LineKind::Equipment))
                lines.push_back(int(i));
        }
        const int count = e == Executivo ? m_dims.restosExecutivo : m_dims.restosLegislativo;
        // Previous-year commitment numbers start at a random 1–40 and rise by 1–30, so they keep
        // increasing and leave gaps.
        int nempg = int(random.between(1, 40));
        for (int i = 0; i < count; ++i) {
            nempg += int(random.between(1, 30));
            const BudgetLine &line = m_lines[size_t(random.pick(lines))];
            CommitmentPlan plan;
            // Dated from June 1 of the previous year plus 0–210 days, that is from June into late
            // December. The line is -1 because the plan belongs to no current line.
            plan.date = QDate(DemoYear - 1, 6, 1).addDays(random.between(0, 210));
            plan.line = -1;
            const QString natureza = subNaturezaFor(line, plan, random);
            const bool processado = random.chance(700);
            // The value is 50,000 to 6,000,000 cents, tripled for works.
            Cents value = random.between(50000, 6000000);
            if (line.tpl->kind == LineKind::Works)
                value *= 3;
            // One draw of 0–999 decides the outcome. Processed payables settle below 880 and are
            // cancelled from 880 to 979. Unprocessed ones settle below 750 and are cancelled from
            // 750 to 899. Any other draw leaves the payable open until closing.
            const int r = int(random.below(1000));
            const bool cancel = processado ? (r >= 880 && r < 980) : (r >= 750 && r < 900);
            const bool settle = processado ? r < 880 : r < 750;
            const LineTemplate &t = *line.tpl;
            const QString codloAnt = e == Executivo && random.chance(30) ? QStringLiteral("070200") : line.codlo;
            const QString cfproAnt = QStringLiteral("%1.%2.%3.%4.0000")
                                         .arg(QLatin1String(t.funcao), QLatin1String(t.subfuncao), QLatin1String(t.programa),
                                              QLatin1String(t.projativ));
            const int codif = random.pick(m_companies);
            const QString produ = QStringLiteral("RESTOS A PAGAR DE %1 - ").arg(DemoYear - 1)
                + (t.kind == LineKind::Works ? QStringLiteral("EXECUÇÃO DE OBRA: ") + projativName(QString::fromLatin1(t.projativ))
                                             : naturezaName(natureza) + QStringLiteral(" - ") + unitName(t));
            // The row is charged to the entity's remaining-payables line for its class, not to the
            // original line. The original line only supplies nature, codes and texts.
            const int ficha = m_lines[size_t(processado ? m_rpLine[e] : m_rpNaoProcessadoLine[e])].ficha;
            const QString tpem = t.kind == LineKind::Works ? QStringLiteral("GL") : QStringLiteral("OR");
            ++frespa;
            const qint64 pkemp = insertCommitment(plan.date, ficha, codif, nempg, 0, tpem, value, cancel ? value : 0, produ,
                                                  natureza, line.vingrupo, QStringLiteral("000"), 0, frespa, codloAnt,
                                                  cfproAnt, natureza);
            m_loader.insert(tFrespa, {frespa, int(e), nempg, QString::number(DemoYear - 1), money(value), codloAnt});
            Open &o = m_open[pkemp];
            o.entity = e;
            o.ficha = ficha;
            o.codif = codif;
            o.nempg = nempg;
            o.conta = account(e, AccountRole::Movimento);
            o.tpem = tpem;
            o.natureza = natureza;
            o.vingrupo = line.vingrupo;
            o.vincodigo = QStringLiteral("000");
            o.extra = true;
            o.restos = processado ? 1 : 2;
            o.datae = plan.date;
            o.net = value;
            o.codloAnt = codloAnt;
            o.cfproAnt = cfproAnt;
            o.catecAnt = natureza;
            // Totals of processed (1) and unprocessed (2) payables per entity. openingBalances
            // puts them in the bank and the liability accounts.
            m_restos[e][o.restos] += value;
            qint64 pkliq = 0;
            // A processed payable was already liquidated last year, no later than December 30. Its
            // payment links to that liquidation.
            if (processado) {
                pkliq = ++m_pkliq;
                const QDate d = qMin(plan.date.addDays(random.between(1, 20)), QDate(DemoYear - 1, 12, 30));
                m_loader.insert(tDesliq, {pkliq, pkemp, 0, d, money(value), QStringLiteral("NOTA FISCAL Nº %1").arg(random.between(100, 99999))});
                o.liquidated = value;
            }
            // Cancellations fall between June and November. Processed payables are paid between
            // January 5 and April 30. Unprocessed ones are first liquidated between February and
            // June, then paid 5–20 days later.
            if (cancel)
                schedule({randomBusinessDay(random, QDate(DemoYear, 6, 1), QDate(DemoYear, 11, 30)), 0, EventKind::RpCancel,
                          pkemp, 0, value, 0, 0, QDate()});
            else if (settle && processado)
                schedule({randomBusinessDay(random, QDate(DemoYear, 1, 5), QDate(DemoYear, 4, 30)), 0, EventKind::Pay, pkemp,
                          0, value, pkliq, 0, QDate()});
            else if (settle) {
                const QDate d = randomBusinessDay(random, QDate(DemoYear, 2, 2), QDate(DemoYear, 6, 30));
                schedule({d, 0, EventKind::Liquidate, pkemp, 0, value, 0, 0, businessOnOrAfter(d.addDays(random.between(5, 20)))});
            }
            if (m_open[pkemp].pending == 0)
                m_open.erase(pkemp);
        }
    }
}

void Generator::cancelRestos(Open &open, qint64 pkemp, const Event &event)
{
    const QString produ = QStringLiteral("CANCELAMENTO DE RESTOS A PAGAR - EMPENHO Nº %1/%2 - OBRIGAÇÃO NÃO EXIGÍVEL")
                              .arg(open.nempg)
                              .arg(DemoYear - 1);
    // The cancellation is a negative subcommitment. It carries the previous year's location,
    // programme and nature codes.
    const qint64 row = insertCommitment(event.date, open.ficha, open.codif, open.nempg, ++open.subem, open.tpem, -event.amount,
                                        0, produ, open.natureza, open.vingrupo, open.vincodigo, pkemp, 0, open.codloAnt,
                                        open.cfproAnt, open.catecAnt);
    open.net -= event.amount;
    // A processed payable loses its whole liquidation when it is cancelled, through a negative
    // liquidation row.
    if (open.liquidated > 0) {
        // a liquidated remaining payable that is cancelled loses its liquidation as well
        m_loader.insert(tDesliq, {++m_pkliq, pkemp, 0, event.date, money(-open.liquidated),
                                  QStringLiteral("CANCELAMENTO DE RESTOS A PAGAR PROCESSADOS")});
        open.liquidated = 0;
    }
    Links links;
    links.pkemp = row;
    links.extra = true;
    // The cancelled amount leaves the remaining-payables liability against the cancellation
    // account.
    post(open.entity, event.date, Anulacao, open.restos == 1 ? RestosProcessados : RestosNaoProcessados, CancelamentoRestos,
         event.amount, produ, links);
}

// ---- closing -------------------------------------------------------------------------------

void Generator::closeAccounts(Entity entity, int ie, const QString &discri, const std::vector<QString> &prefixes,
                              const QString &counterpart, const QDate &day)
{
    // The accounts are collected first, because postRow changes m_balance while the loop below
    // posts.
    std::vector<std::pair<QString, Cents>> accounts;
    for (const auto &[key, saldo] : m_balance) {
        if (key.first != int(entity) || saldo == 0)
            continue;
        for (const QString &p : prefixes)
            if (key.second.startsWith(p)) {
                accounts.emplace_back(key.second, saldo);
                break;
            }
    }
    Cents total = 0;
    for (const auto &[balco, saldo] : accounts) {
        // Each account gets the opposite of its balance, which brings it to zero. For example,
        // balances +300 and -100 are credited 300 and debited 100. With a counterpart, the net 200
        // is posted as a debit to it.
        postRow(entity, day, ie, balco, saldo < 0 ? -saldo : 0, saldo > 0 ? saldo : 0, discri, Links(), 0);
        total += saldo;
    }
    // Without a counterpart the entries are posted as they are, with no balancing row.
    if (!counterpart.isEmpty() && total != 0)
        postRow(entity, day, ie, counterpart, total > 0 ? total : 0, total < 0 ? -total : 0, discri, Links(), 0);
}

void Generator::closing()
{
    for (Entity e : {Executivo, Legislativo, Previdencia}) {
        // These balances are read before the expense control accounts are closed, since that
        // brings them to zero. They are negated because these accounts carry credit balances.
        const Cents aLiquidar = -m_balance[{int(e), EmpenhosALiquidar}];
        const Cents liquidados = -m_balance[{int(e), EmpenhosLiquidados}];
        closeAccounts(e, 32, QStringLiteral("ENCERRAMENTO DA EXECUÇÃO ORÇAMENTÁRIA DA RECEITA"),
                      {QStringLiteral("191"), QStringLiteral("291")}, QString(), YearEnd);
        closeAccounts(e, 33, QStringLiteral("ENCERRAMENTO DA EXECUÇÃO ORÇAMENTÁRIA DA DESPESA"),
                      {QStringLiteral("192"), QStringLiteral("292")}, QString(), YearEnd);
        // The order of steps matters. Expense and revenue accounts are closed into the result
        // accounts of classes 5 and 6, and only then are classes 5 and 6 closed into the equity
        // account.
        closeAccounts(e, 33, QStringLiteral("APURAÇÃO DO RESULTADO - DESPESA ORÇAMENTÁRIA"), {QStringLiteral("3")},
                      DespesaOrcamentaria, YearEnd);
        closeAccounts(e, 33, QStringLiteral("APURAÇÃO DO RESULTADO - RECEITA ORÇAMENTÁRIA"), {QStringLiteral("4")},
                      ReceitaOrcamentaria, YearEnd);
        closeAccounts(e, 34, QStringLiteral("TRANSFERÊNCIA DO RESULTADO DO EXERCÍCIO PARA O PATRIMÔNIO"),
                      {QStringLiteral("5"), QStringLiteral("6")}, SaldoPatrimonial, YearEnd);
        // what was committed and not paid becomes the remaining payables of the next exercise
        const QString inscricao = QStringLiteral("INSCRIÇÃO DE RESTOS A PAGAR DO EXERCÍCIO");
        // Whatever is committed and still not liquidated becomes unprocessed remaining payables,
        // and what is liquidated but unpaid becomes processed ones. Both are taken out of
        // commitments payable. For example, 400 and 600 give a debit of 1000 and credits of 400
        // and 600.
        if (aLiquidar + liquidados > 0) {
            postRow(e, YearEnd, 34, EmpenhosAPagar, aLiquidar + liquidados, 0, inscricao, Links(), 0);
            if (aLiquidar)
                postRow(e, YearEnd, 34, RestosNaoProcessados, 0, aLiquidar, inscricao, Links(), 0);
            if (liquidados)
                postRow(e, YearEnd, 34, RestosProcessados, 0, liquidados, inscricao, Links(), 0);
        }
    }
}

} // namespace sigap::demo
