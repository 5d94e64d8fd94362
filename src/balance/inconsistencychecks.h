// The court's consistency rules applied to a computed trial balance: twelve checks, each
// writing its lines into the inconsistency report.
#pragma once

#include "balance/balanceworkspace.h"
#include "data/fb.h"

#include <QString>
#include <QStringList>

namespace sigap {

class BusyIndicator;
class Database;

class InconsistencyChecks
{
public:
    // busy may be null (no wait indication).
    InconsistencyChecks(Database &db, BusyIndicator *busy = nullptr);

    struct Result
    {
        bool found = false;       // at least one line group was written
        bool semEntidade = false; // isolated kind without an entity: nothing was checked
        QStringList lines;        // the report, one line each
    };

    // Runs the checks for period mes, kind tipo and entity entidade; totals are the sums of
    // the trial balance shown (checks 1 to 3). The statements read one committed state (a
    // snapshot of their own, or the unit of work in progress). Throws BalanceError for an
    // entity that is not a number, fb::Error for database failures.
    Result INCONSISTENCIAS(int mes, int tipo, const QString &entidade, const BalanceTotals &totals);

    // The entity condition on the column coluna (" AND A.UG=:UG"), widened in the state "SP"
    // with ADP_TIPOBALANC "G" to every entity with the entity's AUDESP code. Binds its values
    // into params.
    QString EMPRESA_MESMO_COD_AUDESP(const QString &coluna, const QString &entidade, fb::Params &params);

    // The statements the checks run after the totals, in their order, with their values
    // (for measuring them apart from the program). Empty for the isolated kind without an
    // entity.
    struct Statement
    {
        QString titulo;
        QString sql;
        fb::Params params;
    };
    QList<Statement> statements(int mes, int tipo, const QString &entidade);

private:
    // One function per group of checks, each returning the lines it writes.
    QStringList displayedTotals(const BalanceTotals &totals);
    QStringList systemsBalance(const QString &s, const fb::Params &params);
    QStringList zeroAtStart(const QString &s, const fb::Params &params);
    QStringList invertedBalances(const QString &s, const fb::Params &params);

    // The entity condition of the checks' statements; binds MES and the entity's values.
    QString entityCondition(int mes, int tipo, const QString &entidade, fb::Params &params);

    Database &m_db;
    BusyIndicator *m_busy;
};

} // namespace sigap
