// A small court chart and hand-written trial balance rows for the checks and the window's logic.
#pragma once

#include "balance/balanceworkspace.h"
#include "data/database.h"
#include "support/courtchart.h"
#include "support/testinstallation.h"

#include <QDate>

#include <gtest/gtest.h>

#include <memory>

namespace sigap::test {

class BalanceFixture : public ::testing::Test
{
protected:
    // Entity and its AUDESP code.
    void entity(int empresa, const QVariant &codaudesp, const char *geraAudesp = "N")
    {
        chart.entity(empresa, codaudesp, geraAudesp);
    }

    // An account of the chart: tipo "A" analytic or "S" synthetic, grupo "F", "P", "C" or "O",
    // nature "D"/"C" (empty for synthetic accounts); titled "TITULO " + its code.
    void account(const QString &balco, const char *tipo, const char *grupo, const char *dc,
                 const QString &especific = QString())
    {
        chart.account(balco, balco.left(1) + QStringLiteral("00000000000000"), tipo, grupo, dc,
                      QStringLiteral("TITULO ") + balco, especific);
    }

    // A stored trial balance row; values as doubles, as the table holds them.
    void row(int mes, int ug, const QString &balco, double si, double debit, double credi, double sf)
    {
        chart.row(mes, ug, balco, si, debit, credi, sf);
    }

    void post(int ug, const QDate &date, const QString &balco, const char *debit, const char *credit,
              const QString &discri = QString())
    {
        chart.post(ug, date, balco, debit, credit, 0, discri);
    }

    // CADCLI's state, trial-balance mode and main entity.
    void cliente(const char *est, const char *tipoBalanc, int empresa)
    {
        inst.exec(QStringLiteral("UPDATE CADCLI SET EST=:EST, ADP_TIPOBALANC=:T, EMPRESA=:E"),
                  {{QStringLiteral("EST"), QString::fromLatin1(est)},
                   {QStringLiteral("T"), QString::fromLatin1(tipoBalanc)},
                   {QStringLiteral("E"), empresa}});
    }

    Database &db()
    {
        if (!m_db)
            m_db = inst.database();
        return *m_db;
    }

    TempInstallation inst;
    CourtChart chart{inst};

private:
    std::unique_ptr<Database> m_db;
};

// The small chart the workspace, command and window tests share: a synthetic title over a cash
// account (debit nature) and a supplier account (credit nature).
class SmallChartFixture : public BalanceFixture
{
protected:
    static inline const QString CAIXA = QStringLiteral("111110100000000");
    static inline const QString FORN = QStringLiteral("211100000000000");
    static inline const QString TITULO = QStringLiteral("100000000000000");

    // The three accounts; the cash account carries the given ESPECIFIC code.
    void smallChart(const QString &caixaEspecific = QString())
    {
        account(TITULO, "S", "F", "");
        account(CAIXA, "A", "F", "D", caixaEspecific);
        account(FORN, "A", "P", "C");
    }
};

} // namespace sigap::test
