// The general ledger (razão) of the court's chart: the postings of CONDIA_TCE account by
// account with the balance before the period and a running balance after every posting.
//
// Usage:
//     RazaoFiltro f;  f.conta = "111110100000000";  f.de = "01/03/2026";  f.ate = "31/03/2026";
//     Razao razao(db, f);                       // throws ValueError for a bad entity or date
//     razao.percorrer([](const RazaoLancamento &l) { ... });   // streams, in ledger order
// or razao.lancamentos() for all of them at once. The printed form is razaoReport()
// (reports/razaoreport.h).
#pragma once

#include "base/money.h"
#include "data/fb.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace sigap {

class Database;

// The ledger's parameters as typed (window fields or command options). Each one that is
// not empty restricts the postings; the opening balances follow the same restrictions.
struct RazaoFiltro
{
    QString conta;     // the account, with or without the mask's dots
    QString entidade;  // the entity (UG), a number
    QString de;        // dd/mm/yyyy; empty, or only the mask's "/  /", means no limit
    QString ate;       // dd/mm/yyyy
    QString vingrupo;  // resource-link group, a LIKE pattern
    QString vincodigo; // resource-link code, a LIKE pattern
};

// One posting of the ledger with its calculated fields. Balances are debit-positive; the
// letters say on which side a balance stands ("D" for zero).
struct RazaoLancamento
{
    int registro = 0;      // 1-based number of the posting in the whole ledger
    QString BALCO;
    int UG = 0;
    QString TIPO;          // the account's nature (CONPLA_TCE.D_C)
    QString TITCO;
    QDate DATAE;           // invalid when the posting has no date
    QString DISCRI;
    Money DEBIT;
    Money CREDI;
    Money SALDO_ANTERIOR;  // the account's balance before the period, over every UG admitted
    QString D_C_ANTERIOR;
    Money SALDO;           // running balance after this posting
    QString D_C;
    Money SOMADEBIT;       // the account's debits up to and including this posting
    Money SOMACREDI;       // the account's credits up to and including this posting
};

// "D" for a balance of zero or more, "C" below zero.
QString letraSaldo(Money saldo);

class Razao
{
public:
    // Checks the filter: an entity that is not a number, a date that is not a valid
    // dd/mm/yyyy date or an account with other characters than digits and the mask's dots
    // throws ValueError with a message for the user.
    Razao(Database &db, const RazaoFiltro &filtro);

    struct Consulta
    {
        QString sql;
        fb::Params params;
    };
    // The two statements the ledger runs: the opening balance per account, and the postings
    // in ledger order (account, UG, date). Every typed value is bound as a parameter.
    Consulta saldosAnteriores() const;
    Consulta lancamentosSql() const;

    // Reads the opening balances, then streams the postings, computing the calculated
    // fields row by row. Throws fb::Error on a database failure, ValueError on an amount
    // that is not a number.
    void percorrer(const std::function<void(const RazaoLancamento &)> &onRow);
    QList<RazaoLancamento> lancamentos();

    // The same, one posting at a time: abrir() reads the opening balances and opens the
    // postings; proximo() gives the next posting, false after the last one.
    void abrir();
    bool proximo(RazaoLancamento &lancamento);

    // The account as stored (digits only), the entity as a number (0 when none).
    const QString &conta() const { return m_conta; }

private:
    QString conditions(bool opening, fb::Params &params) const;

    Database &m_db;
    QString m_conta;
    bool m_temEntidade = false;
    int m_entidade = 0;
    QDate m_de;
    QDate m_ate;
    QString m_vingrupo;
    QString m_vincodigo;

    // Reading state: the open postings, the opening balances, and the running balance R,
    // the account's opening balance O and the previous account P (in m_atual).
    fb::Transaction m_transaction;
    std::optional<fb::Statement> m_statement;
    fb::Cursor m_cursor;
    QHash<QString, Money> m_anteriores;
    RazaoLancamento m_atual;
    Money m_saldo;
    bool m_aberto = false;
    bool m_primeira = true;
};

} // namespace sigap
