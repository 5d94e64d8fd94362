// Checks run before every generation: the month's budget totals (revenue received,
// commitments made) must equal the matching totals of the court's daily chart.
#pragma once

#include <QDate>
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

// The message shown when the revenue (receita = true) or expense totals differ; amounts
// in the Brazilian "#,##0.00" form.
QString confrontoMessage(bool receita, double modulo, double diario);

} // namespace sigap
