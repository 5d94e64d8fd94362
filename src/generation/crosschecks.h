// Checks run before every generation: the month's budget totals (revenue received,
// commitments made) must equal the matching totals of the court's daily chart; no payment may
// lack its apportionment to commitments; remaining payables need their previous-year
// classification.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace sigap {

class Database;
class Messages;

// The period is given by its first and last day. Each returns true when the
// two totals agree to the cent; otherwise it shows the difference (title "Atenção", warning)
// and returns false. Database errors are thrown to the caller.
bool CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(Database &db, Messages &messages, const QDate &primeiro,
                                         const QDate &ultimo);
bool CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(Database &db, Messages &messages, const QDate &primeiro,
                                         const QDate &ultimo);

// The two totals of a cross-check, each rounded to the cent.
struct Confronto
{
    double modulo = 0; // the budget module's total
    double diario = 0; // the daily chart's total
    bool confere() const;
};
// The totals the checks above compare, without showing anything.
Confronto confrontoReceita(Database &db, const QDate &primeiro, const QDate &ultimo);
Confronto confrontoDespesa(Database &db, const QDate &primeiro, const QDate &ultimo);

// Payment orders of the exercise up to the month (ORDPAG.ORDPG) without their apportionment
// to commitments; the run does not start while there is one.
QList<qint64> pagamentosSemRateio(Database &db, int mes, int exercicio);

// The previous-year classifications of remaining payables the business files need, in the
// order the run checks them, each with the run's message.
struct ClassificacaoRestos
{
    QString coluna;   // "CODLO_ANT", "CATEC_ANT", "CFPRO_ANT"
    QString mensagem; // first sentence of the run's warning
};
const QList<ClassificacaoRestos> &classificacoesRestos();
// Commitments of remaining-payables budget lines (DESDIS.BALCO 3211...) without the column;
// with firstOnly the count stops at the first one (the run only needs to know whether any).
qint64 restosSemClassificacao(Database &db, const QString &coluna, bool firstOnly = false);

// The message shown when the revenue (receita = true) or expense totals differ; amounts
// in the Brazilian "#,##0.00" form.
QString confrontoMessage(bool receita, double modulo, double diario);

} // namespace sigap
