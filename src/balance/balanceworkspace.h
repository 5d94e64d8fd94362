// What the trial balance window does with the database, apart from drawing: the entity and
// same-code rules, the pre-check of postings in accounts missing from the chart, and the
// rows and totals of the trial balance shown.
#pragma once

#include "balance/trialbalance.h"
#include "base/money.h"
#include "data/fb.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace sigap {

class Database;

// Period, kind and entity chosen in the window, with the answer to the same-code question.
struct BalanceSelection
{
    int mes = 0;             // period index 0..14
    int tipo = 0;            // 0 isolated, 1 joint, 2 consolidated
    QString entidade;        // entity code as typed (isolated kind)
    bool todasMesmoCod = false; // isolated kind covers every entity with the same AUDESP code
    int codAudesp = 0;       // the typed entity's TABEMPRESA.CODAUDESP
};

// One row of the trial balance shown: CONPLA_TCE_MES joined with the chart.
struct DisplayRow
{
    int MES = 0;
    int UG = 0;
    QString BALCO;
    Money SALDO_INICIAL;
    Money CREDI;
    Money DEBIT;
    Money SALDO_FINAL;
    QString GRUPO;
    QString TIPO;
    QString D_C;
    QString TITCO;
    QString ESPECIFIC;

    // The account's ESPECIFIC code without its mask, in parentheses; empty when it has none.
    QString CC() const;
    // A synthetic account has no nature.
    bool sintetica() const { return D_C.isEmpty(); }
    // Final balance on the side opposite to the account's nature (balances are debit-positive).
    bool invertido() const;
};

// Sums over the analytic accounts of the trial balance shown.
struct BalanceTotals
{
    Money SALDO_INICIAL;
    Money CREDI;
    Money DEBIT;
    Money SALDO_FINAL;
};

// Runs a statement whose one row holds SALDO_INICIAL, CREDI, DEBIT and SALDO_FINAL sums.
BalanceTotals readBalanceTotals(Database &db, const QString &sql, const fb::Params &params);

// Account code with the dots of the court's mask (9.9.9.9.9.99.99.99.99.99).
QString formatarConta(const QString &balco);

class BalanceWorkspace
{
public:
    explicit BalanceWorkspace(Database &db);

    // Leaving the entity field: the entity's name, and whether "Recalcular" stays usable.
    struct EntityCheck
    {
        bool found = false;       // false: the entity is unknown (or not a number)
        QString nome;
        bool setsRecalc = false;  // the state "SP": recalcEnabled applies
        bool recalcEnabled = true;
    };
    EntityCheck checkEntity(const QString &entidade);

    // Choosing a kind in the state "SP": the joint and consolidated kinds are computed from
    // each entity's imported trial balance, so "Recalcular" is disabled for them. Returns
    // true when the state is "SP" (recalcEnabled applies).
    bool kindRecalcRule(int tipo, bool *recalcEnabled);

    // The same-code question is asked only in the state "SP", for the isolated kind, with
    // CADCLI.ADP_TIPOBALANC "G", and when the entity shares its AUDESP code with the main
    // entity (or the main entity with another one).
    struct SameCode
    {
        bool ask = false;
        int codAudesp = 0; // the entity's CODAUDESP (set whenever the rule applies)
    };
    SameCode sameCodeQuestion(int tipo, const QString &entidade);
    // Whether the installation and the kind allow the question at all (state "SP", isolated
    // kind, ADP_TIPOBALANC "G"); elsewhere a trial balance never covers the same-code scope.
    bool sameCodeAllowed(int tipo);

    // Postings in accounts missing from the chart, within the selection's scope: one line
    // each, "CONTA N.º ... NÃO CADASTRADA NO PLANO DE CONTAS (CONTROLE N.º ... - UG ...)".
    QStringList missingAccountLines(const BalanceSelection &sel);
    // The two statements that check always runs (the chart's accounts, the accounts posted
    // to); the postings of a missing account are read only when there is one.
    static QString chartAccountsSql();
    static QString postedAccountsSql();

    // Which stored period the isolated kind shows for the opening (index 0): the closing
    // balance loaded by another module (index -1) stands in when the opening is missing;
    // with both, a fiscal year up to 2009 lets the user choose.
    struct DisplayPeriod
    {
        int mes = 0;
        bool ask = false; // both exist and the year is up to 2009: ask between 0 and -1
    };
    DisplayPeriod displayPeriod(const BalanceSelection &sel);

    // Rows of the trial balance shown (account, then entity): the isolated kind its
    // entity's rows (or the same-code entities'); the joint and the consolidated kinds every
    // entity's rows plus, per account, a UG 0 row summing them.
    QList<DisplayRow> rows(const BalanceSelection &sel, int displayMes);
    // Whether rows() would return any row (without reading them).
    bool hasRows(const BalanceSelection &sel, int displayMes);
    BalanceTotals totals(const BalanceSelection &sel, int displayMes);

    // The dates of the ledger opened from the trial balance of period mes, in exercise ano:
    // the month (from 2 January for January, 1 January only for the opening); for 13 and 14
    // from 1 January to the date of the closing postings. False when 13 or 14 have none.
    bool ledgerDates(int mes, int ano, QDate *de, QDate *ate);

    // The statements rows() and totals() run, with their values.
    QString rowsSql(const BalanceSelection &sel, int displayMes, fb::Params &params) const;
    QString totalsSql(const BalanceSelection &sel, int displayMes, fb::Params &params) const;

private:
    Database &m_db;
};

} // namespace sigap
