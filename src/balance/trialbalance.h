// The monthly trial balance in the court's chart of accounts: computed from the postings of
// CONDIA_TCE into CONPLA_TCE_MES, one row per period index, entity and account.
#pragma once

#include "base/money.h"
#include "data/fb.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "base/error.h"

namespace sigap {

class BusyIndicator;
class Database;
class Messages;

// Arguments the computation cannot work with (a period or kind out of range, an entity code
// that is not a number); raised before anything is changed.
class BalanceError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

// One row of CONPLA_TCE_MES. Balances are debit-positive.
struct BalanceRow
{
    int MES = 0;
    int UG = 0;
    QString BALCO;
    Money SALDO_INICIAL;
    Money DEBIT;
    Money CREDI;
    Money SALDO_FINAL;
};

class TrialBalance
{
public:
    enum Kind { Isolado = 0, Conjunto = 1, Consolidado = 2 };
    static constexpr int kFirstPeriod = 0;  // "Saldo Abertura"
    static constexpr int kLastPeriod = 14;  // "14º Mês - Encerramento Final"

    // busy may be null (no wait indication).
    TrialBalance(Database &db, Messages &messages, BusyIndicator *busy = nullptr);

    // Isolated kind only: take every entity whose TABEMPRESA.CODAUDESP equals
    // COD_AUDESP_ENTIDADE instead of the one entity given.
    bool TODAS_MESMO_COD = false;
    int COD_AUDESP_ENTIDADE = 0;

    // Computes period mes (0..14) of kind tipo (0 isolated, 1 joint, 2 consolidated) into
    // CONPLA_TCE_MES; entidade is the entity code for the isolated kind. Returns false when
    // the computation was cancelled with a message (chart out of date: nothing changed; no
    // closing postings for 13/14: the period's rows of the scope are already deleted).
    // Throws BalanceError for unusable arguments and fb::Error for database failures.
    bool CALCULA_BALANCETE(int mes, int tipo, const QString &entidade);

    // The two grouped statements the computation runs (opening and movement) and the values
    // they are run with.
    struct GroupedStatements
    {
        QString opening;
        fb::Params openingParams;
        QString movement;
        fb::Params movementParams;
    };
    // The statements CALCULA_BALANCETE(mes, tipo, entidade) would run, without changing
    // anything; reads the exercise and, for 13 and 14, the closing date. Returns false when
    // the period has no closing postings (out is left as it was). Throws as the computation.
    bool groupedStatements(int mes, int tipo, const QString &entidade, GroupedStatements &out) const;

    // The rows CONPLA_TCE_MES holds for a period and the scope of a kind (as the computation
    // would replace them), ordered by UG and BALCO.
    QList<BalanceRow> storedRows(int mes, int tipo, const QString &entidade) const;

    // Labels of the window's lists.
    static QStringList periodLabels(); // "Saldo Abertura", "Janeiro", ... (index = period)
    static QStringList kindLabels();   // "BALANCETE-ISOLADO", "BALANCETE-CONJUNTO", ...

    // Text shown when a row cannot be written (the row is skipped, the others are written).
    static QString reconcileText(const QString &error);

private:
    Database &m_db;
    Messages &m_messages;
    BusyIndicator *m_busy;
};

} // namespace sigap
