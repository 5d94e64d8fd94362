// Budget totals against the court's daily chart (CONDIA_TCE) for the month being generated.
#include "generation/crosschecks.h"

#include "data/database.h"
#include "sigap/messages.h"
#include "sigap/valuehelpers.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace sigap {

namespace {

const QChar CR(13);

// A sum read as a currency value (four decimals, an empty sum is 0), then rounded to the
// cent. The period ends before the day after the last one, so that a commitment stamped
// with a time of day on the last day counts in its month.
double total(Database &db, const QString &sql, const QDate &primeiro, const QDate &ultimo)
{
    fb::Params params;
    params.insert(QStringLiteral("PRIMEIRO"), primeiro);
    params.insert(QStringLiteral("DEPOIS"), ultimo.addDays(1));
    double sum = 0.0;
    db.select(sql, params, [&sum](const fb::Cursor &cursor) { sum = cursor.number(0); });
    const double currency = std::nearbyint(sum * 10000.0) / 10000.0;
    return ARREDONDA(currency, 2);
}

bool compare(Database &db, Messages &messages, bool receita, const QString &sqlModulo,
             const QString &sqlDiario, const QDate &primeiro, const QDate &ultimo)
{
    const double modulo = total(db, sqlModulo, primeiro, ultimo);
    const double diario = total(db, sqlDiario, primeiro, ultimo);
    if (ARREDONDA(modulo, 2) == ARREDONDA(diario, 2))
        return true;
    messages.warning(QStringLiteral("Atenção"), confrontoMessage(receita, modulo, diario));
    return false;
}

QString amount(double value)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value + 0.0, 'f', 2);
}

} // namespace

QString confrontoMessage(bool receita, double modulo, double diario)
{
    const QString dashes17(17, QLatin1Char('-'));
    QString text;
    if (receita) {
        text = QStringLiteral("Receitas orçamentárias lançadas no periodo não estão atualizadas no diário Razão.")
            + CR + QStringLiteral("Efetue novamente no diário razão os lançamentos de rotina do periodo ! ")
            + CR + CR + dashes17 + QStringLiteral("TOTAL ORÇAMENTÁRIO DE RECEITAS")
            + QString(24, QLatin1Char('-'));
    } else {
        text = QStringLiteral("Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no diário Razão. ")
            + CR + QStringLiteral("Efetue novamente no diário razão os lançamentos de rotina do periodo ! ")
            + CR + CR + dashes17 + QStringLiteral("TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS")
            + QString(13, QLatin1Char('-'));
    }
    text += CR + QStringLiteral("MÓDULO CONTAS") + QString(11, QLatin1Char(' ')) + QStringLiteral("= ")
        + amount(modulo) + CR + QStringLiteral("MÓDULO DIÁRIO-SIGAP = ") + amount(diario) + CR
        + QString(87, QLatin1Char('-'));
    return text;
}

bool CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(Database &db, Messages &messages, const QDate &primeiro,
                                         const QDate &ultimo)
{
    // Revenue received on budget lines against credit minus debit of class 4, without the
    // closing entries (types 33 and 34). A side without any posting counts as zero, so
    // credits alone are not taken for an empty total.
    return compare(db, messages, true,
                   QStringLiteral("SELECT SUM(VAREC)TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA "
                                  "WHERE RECEIT.DTLAN>=:PRIMEIRO AND RECEIT.DTLAN<:DEPOIS AND EXTRA='N' "),
                   QStringLiteral("SELECT COALESCE(SUM(CREDI),0)-COALESCE(SUM(DEBIT),0) TOTAL FROM CONDIA_TCE "
                                  "WHERE DATAE>=:PRIMEIRO AND DATAE<:DEPOIS AND BALCO LIKE '4%' "
                                  "AND IE NOT IN ('33','34')"),
                   primeiro, ultimo);
}

bool CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(Database &db, Messages &messages, const QDate &primeiro,
                                         const QDate &ultimo)
{
    // Positive commitments of the types OR, GL, ES, AD on budget lines against debit minus
    // credit of the committed-credit accounts.
    return compare(db, messages, false,
                   QStringLiteral("SELECT SUM(DESPES.VADEM)TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA "
                                  "WHERE DESPES.DATAE>=:PRIMEIRO AND DESPES.DATAE<:DEPOIS AND EXTRA='N' "
                                  " AND TPEM IN ('OR','GL','ES','AD')  AND VADEM>0 "),
                   QStringLiteral("SELECT COALESCE(SUM(DEBIT),0)-COALESCE(SUM(CREDI),0) TOTAL FROM CONDIA_TCE "
                                  "WHERE DATAE>=:PRIMEIRO AND DATAE<:DEPOIS AND BALCO LIKE '192410101%' "
                                  "AND IE NOT IN ('33','34')"),
                   primeiro, ultimo);
}

} // namespace sigap
