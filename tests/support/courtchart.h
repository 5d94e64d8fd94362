// Rows of the court's chart in a test installation, inserted by name: entities with their
// court code, accounts of CONPLA_TCE, postings of CONDIA_TCE and stored trial balance rows.
#pragma once

#include "support/testinstallation.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace sigap::test {

class CourtChart
{
public:
    explicit CourtChart(TempInstallation &inst) : m_inst(inst) {}

    // An entity named "ENTIDADE n" with its court code; GERA_AUDESP only when given.
    void entity(int empresa, const QVariant &codaudesp, const char *geraAudesp = nullptr)
    {
        QVariantMap row{{QStringLiteral("EMPRESA"), empresa},
                        {QStringLiteral("NOME"), QStringLiteral("ENTIDADE %1").arg(empresa)},
                        {QStringLiteral("CODAUDESP"), codaudesp}};
        if (geraAudesp)
            row.insert(QStringLiteral("GERA_AUDESP"), QString::fromLatin1(geraAudesp));
        m_inst.insert(QStringLiteral("TABEMPRESA"), row);
    }

    // An account: tipo "A" analytic or "S" synthetic, grupo "F", "P", "C" or "O" (empty: none),
    // nature dc "D" or "C" (empty for synthetic accounts), its level-1 account n1 and title;
    // ESPECIFIC only when given.
    void account(const QString &balco, const QVariant &n1, const char *tipo, const char *grupo, const char *dc,
                 const QString &titco, const QString &especific = QString())
    {
        QVariantMap row{{QStringLiteral("BALCO"), balco},
                        {QStringLiteral("N1"), n1},
                        {QStringLiteral("TIPO"), QString::fromLatin1(tipo)},
                        {QStringLiteral("GRUPO"), QString::fromLatin1(grupo)},
                        {QStringLiteral("D_C"), QString::fromLatin1(dc)},
                        {QStringLiteral("TITCO"), titco}};
        if (!especific.isEmpty())
            row.insert(QStringLiteral("ESPECIFIC"), especific);
        m_inst.insert(QStringLiteral("CONPLA_TCE"), row);
    }

    // One posting, numbered in the order of the calls; amounts as decimal texts so that the
    // NUMERIC columns receive them exactly; ie is the kind of entry (32 to 34: closings).
    void post(const QVariant &ug, const QDate &date, const QString &balco, const char *debit, const char *credit,
              int ie = 0, const QString &discri = QString())
    {
        QVariantMap row{{QStringLiteral("SEQUENCIA"), ++m_seq},
                        {QStringLiteral("UG"), ug},
                        {QStringLiteral("DATAE"), date},
                        {QStringLiteral("BALCO"), balco},
                        {QStringLiteral("DEBIT"), QString::fromLatin1(debit)},
                        {QStringLiteral("CREDI"), QString::fromLatin1(credit)},
                        {QStringLiteral("IE"), ie}};
        if (!discri.isEmpty())
            row.insert(QStringLiteral("DISCRI"), discri);
        m_inst.insert(QStringLiteral("CONDIA_TCE"), row);
    }

    // A stored trial balance row; values as doubles, as the table holds them.
    void row(int mes, int ug, const QString &balco, double si, double debit, double credi, double sf)
    {
        m_inst.insert(QStringLiteral("CONPLA_TCE_MES"), {{QStringLiteral("MES"), mes},
                                                         {QStringLiteral("UG"), ug},
                                                         {QStringLiteral("BALCO"), balco},
                                                         {QStringLiteral("SALDO_INICIAL"), si},
                                                         {QStringLiteral("DEBIT"), debit},
                                                         {QStringLiteral("CREDI"), credi},
                                                         {QStringLiteral("SALDO_FINAL"), sf}});
    }

private:
    TempInstallation &m_inst;
    int m_seq = 0;
};

} // namespace sigap::test
