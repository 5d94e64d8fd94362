// Internal: the demo municipality's generator. demo.cpp builds the fixed structure (entities,
// budget, creditors, charts), year.cpp simulates the exercise day by day.
#pragma once

#include "demo/catalog.h"
#include "demo/chart.h"
#include "demo/demo.h"
#include "demo/loader.h"
#include "demo/random.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <deque>
#include <map>
#include <tuple>
#include <queue>
#include <set>
#include <vector>

namespace sigap::demo {

// Salts of the independent random streams.
enum Stream : quint64 { Entities = 1, Creditors, Budget, Commitments, Receipts, Decrees, Restos, Events };

// Money is kept in cents.
using Cents = qint64;
QString money(Cents cents);              // "-1234.56", for the database
QString moneyText(Cents cents);          // "1.234,56", for histories
QString monthName(int month);            // "JANEIRO"
QString digitsOf(const QString &text);
QString expenseAccount(const QString &natureza); // "3.1.90.11.01" -> "331901101000000"
QString revenueAccount(const QString &codre);    // "1112.02.00.00" -> "411120200000000"

// What a posting in the court's chart links to.
struct Links
{
    qint64 pkemp = 0;
    qint64 receit = 0;
    bool extra = false;
    QString vingrupo, vincodigo;
    int contaDebito = 0, contaCredito = 0; // bank account of the debit and of the credit row
};

class Generator
{
public:
    Generator(fb::Attachment &attachment, const DemoOptions &options, const DemoProgress &progress);
    DemoSummary run();

private:
    // ---- fixed structure (demo.cpp)
    struct BudgetLine
    {
        int ficha = 0;
        const LineTemplate *tpl = nullptr; // null for extra-budgetary lines
        Entity entity = Executivo;
        QString codlo, natureza, vingrupo, especial;
        Cents dotacao = 0;
        Cents reducible = 0; // what decrees may still take away from it
        int conta = 0;       // bank account that pays it
        bool added = false;  // one of the lines a larger city adds to the fixed ones
    };
    struct RevenueLine
    {
        int ficha = 0;
        const RevenueTemplate *tpl = nullptr;
        Entity entity = Executivo;
        QString codre, nome, conta4; // conta4: its account in the court's chart
        Cents previsao = 0, reestimativa = 0;
        Cents monthly[12] = {};
        int conta = 0;
    };
    struct BankAccount
    {
        int conta = 0;
        Entity entity = Executivo;
        AccountRole role = AccountRole::Movimento;
        QString balcoTce;
    };
    struct Creditor
    {
        int codif = 0;
        QString nome;
    };

    void declareTables();
    void buildEntities();
    void buildStructure();
    void buildAreas();
    void buildBankAccounts();
    void buildCreditors();
    void buildBudgetLines();
    void buildRevenueLines();
    void registerExpenseAccount(const QString &natureza);
    void registerRevenueAccounts();
    void registerStaticAccounts();
    void writeChart();
    void writeParameters();
    int addCreditor(const QString &nome, const QString &codtip, const QVariant &insmf, bool withAddress = true);
    int account(Entity entity, AccountRole role) const;
    QString unitName(const LineTemplate &t) const;
    QString projativName(const QString &code) const;
    const char *keep(const QString &text); // a text that lives as long as the generator
    Cents entityRevenue(Entity entity) const;
    Cents entityAppropriation(Entity entity) const;

    // ---- the year (year.cpp)
    enum class EventKind { Annul, Liquidate, LiquidationAnnul, Pay, PayReversal, RpCancel };
    struct Event
    {
        QDate date;
        quint64 order = 0;
        EventKind kind = EventKind::Pay;
        qint64 pkemp = 0;
        int numsub = 0;
        Cents amount = 0;
        qint64 pkliq = 0; // the liquidation paid or annulled
        int ordpg = 0;    // the order of a reversed payment
        QDate payDate;    // for a liquidation: when it is to be paid (null: not this year)
        bool operator>(const Event &o) const { return date != o.date ? date > o.date : order > o.order; }
    };
    // A commitment still waiting for events.
    struct Open
    {
        Entity entity = Executivo;
        int line = -1; // index in m_lines
        int ficha = 0, codif = 0, nempg = 0, subem = 0, conta = 0;
        QString tpem, despesa, vingrupo, vincodigo; // despesa: expense account in the court's chart
        QString natureza;
        bool extra = false;
        int restos = 0; // 0 the exercise's own, 1 remaining payable liquidated, 2 not liquidated
        QDate datae;
        Cents net = 0, liquidated = 0, paid = 0;
        int pending = 0;
        bool withholds = false; // payroll: income tax and social security withheld on payment
        QString codloAnt, cfproAnt, catecAnt;
    };
    struct CommitmentPlan
    {
        QDate date;
        int line = 0;
        Cents amount = 0;
        int serial = 0;   // order among the line's commitments
        bool monthly = false;
        bool thirteenth = false;
    };
    struct ReceiptPlan
    {
        QDate date;
        int line = 0;
        Cents amount = 0;
    };
    struct DecreePlan
    {
        QDate date;
        Entity entity = Executivo;
        int kind = 0;
    };
    struct DayOrder
    {
        int ordpg = 0;
        Entity entity = Executivo;
        int codif = 0, conta = 0;
        Cents valor = 0;
        QString histor;
    };

    void planCommitments();
    void planReceipts();
    void planDecrees();
    void buildRemainingPayables();
    void simulateYear();
    void openingBalances();
    void budgetApproval(const QDate &day);
    void reestimate(const QDate &day);
    void decree(const DecreePlan &plan, int number);
    void receipt(const ReceiptPlan &plan);
    void commitment(const CommitmentPlan &plan);
    void process(const Event &event);
    void annul(Open &open, qint64 pkemp, const Event &event);
    void liquidate(Open &open, qint64 pkemp, const Event &event);
    void annulLiquidation(Open &open, qint64 pkemp, const Event &event);
    void pay(Open &open, qint64 pkemp, const Event &event);
    void reversePayment(Open &open, qint64 pkemp, const Event &event);
    void cancelRestos(Open &open, qint64 pkemp, const Event &event);
    void withhold(const QDate &day, Entity entity, Cents paid);
    void monthlyObligations(const QDate &day);
    void duodecimo(const QDate &day);
    void depositCash(const QDate &day);
    void payWithholdings(const QDate &day, int month);
    void extraCommitment(const QDate &day, Entity entity, int lineIndex, const QString &account, int codif, Cents amount,
                         const QString &produ);
    void flushOrders();
    void closing();
    void closeAccounts(Entity entity, int ie, const QString &discri, const std::vector<QString> &prefixes,
                       const QString &counterpart, const QDate &day);

    void schedule(Event event);
    int orderFor(const QDate &day, Entity entity, int codif, int conta, Cents amount, const QString &histor);
    qint64 insertCommitment(const QDate &date, int ficha, int codif, int nempg, int subem, const QString &tpem,
                            Cents vadem, Cents anula, const QString &produ, const QString &natureza,
                            const QString &vingrupo, const QString &vincodigo, qint64 pkempa, qint64 pkempr,
                            const QString &codloAnt, const QString &cfproAnt, const QString &catecAnt);

    // One posting: a debit row and a credit row of the same amount in the court's chart.
    void post(Entity ug, const QDate &date, int ie, const QString &debit, const QString &credit, Cents amount,
              const QString &discri, const Links &links = Links());
    void postRow(Entity ug, const QDate &date, int ie, const QString &balco, Cents debit, Cents credit,
                 const QString &discri, const Links &links, int conta);

    QString historyFor(const BudgetLine &line, const QString &subNatureza, const CommitmentPlan &plan,
                       const QString &creditor, Random &random) const;
    QString subNaturezaFor(const BudgetLine &line, const CommitmentPlan &plan, Random &random) const;
    int creditorFor(const BudgetLine &line, const QString &subNatureza, Random &random);
    static bool isBusinessDay(const QDate &day);
    static QDate businessOnOrAfter(QDate day);
    static QDate businessOnOrBefore(QDate day);
    QDate randomBusinessDay(Random &random, const QDate &from, const QDate &to) const;

    fb::Attachment &m_attachment;
    DemoOptions m_options;
    DemoProgress m_progress;
    Loader m_loader;
    Random m_random;
    Chart m_chart;
    int m_escala;
    DemoDimensions m_dims;

    QString m_municipio;
    QString m_cnpj[4]; // by entity
    Cents m_revenueBase = 0; // the executive's revenue forecast

    // the budget units, lines and agreements added to the fixed tables, and their texts
    std::deque<QByteArray> m_texts;
    std::deque<LineTemplate> m_addedLines;
    std::deque<RevenueTemplate> m_addedRevenue;
    std::map<QString, QString> m_unitNames;     // PODER + ORGAO -> name, of the added units
    std::map<QString, QString> m_projativNames; // of the added actions
    std::vector<int> m_agreementAccounts;       // bank account of each agreement

    std::vector<BudgetLine> m_lines;
    std::vector<RevenueLine> m_revenue;
    std::vector<BankAccount> m_accounts;
    std::vector<int> m_companies, m_persons;
    std::vector<QString> m_creditorNames; // by CODIF
    Cents m_restos[4][3] = {};             // remaining payables by entity: [1] liquidated, [2] not
    std::map<QString, int> m_fixedCreditors;
    std::vector<int> m_defectiveCreditors; // creditors with defects, used first
    int m_inssLine[4] = {}, m_consignacaoLine[4] = {}, m_rpLine[4] = {}, m_rpNaoProcessadoLine[4] = {};
    int m_inssRevenue[4] = {}, m_consignacaoRevenue[4] = {};

    std::vector<CommitmentPlan> m_commitmentPlans;
    std::vector<ReceiptPlan> m_receiptPlans;
    std::vector<DecreePlan> m_decreePlans;

    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> m_events;
    std::map<qint64, Open> m_open;
    std::map<std::pair<int, int>, Cents> m_withheld; // (entity, month) -> social security withheld
    std::map<std::pair<int, int>, Cents> m_withheldLoans;
    std::map<std::tuple<int, int, int>, DayOrder> m_dayOrders;
    std::map<std::pair<int, QString>, Cents> m_balance; // (UG, account) -> debit-positive balance
    Cents m_openingWithheld[4] = {}, m_openingLoans[4] = {};

    QDate m_currentDay;
    quint64 m_eventOrder = 0;
    qint64 m_pkemp = 0, m_pkliq = 0, m_pkpag = 0, m_nlanc = 0, m_pkald = 0, m_rateio = 0, m_sequencia = 0;
    int m_ordpg = 0;
    int m_codif = 0;
    int m_nempg[4] = {};
    bool m_shortHistoryDone = false;
    int m_surplusDecrees = 0;
    size_t m_defectiveUsed = 0;

    // table handles
    int tCadcli, tEmpresa, tLogo, tPoder, tOrgao, tUnidade, tFuncao, tSubfuncao, tPrograma, tProjativ, tCatec,
        tVingrupo, tDesdis, tDesfor, tDespes, tDesliq, tDespag, tOrdpag, tRateio, tDescon, tDecreto, tDesald,
        tParamorc, tCotas, tFrespa, tRecdis, tRectab, tReceit, tPrerec, tConpla, tCondia;
};

} // namespace sigap::demo
