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

Confronto totals(Database &db, const QString &sqlModulo, const QString &sqlDiario, const QDate &primeiro,
                 const QDate &ultimo)
{
    Confronto c;
    c.modulo = total(db, sqlModulo, primeiro, ultimo);
    c.diario = total(db, sqlDiario, primeiro, ultimo);
    return c;
}

bool compare(Messages &messages, bool receita, const Confronto &c)
{
    if (c.confere())
        return true;
    messages.warning(QStringLiteral("Atenção"), confrontoMessage(receita, c.modulo, c.diario));
    return false;
}

// Revenue received on budget lines against credit minus debit of class 4, without the
// closing entries (types 33 and 34). A side without any posting counts as zero, so credits
// alone are not taken for an empty total.
const char *const kReceitaModulo =
    "SELECT SUM(VAREC)TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA "
    "WHERE RECEIT.DTLAN>=:PRIMEIRO AND RECEIT.DTLAN<:DEPOIS AND EXTRA='N' ";
const char *const kReceitaDiario =
    "SELECT COALESCE(SUM(CREDI),0)-COALESCE(SUM(DEBIT),0) TOTAL FROM CONDIA_TCE "
    "WHERE DATAE>=:PRIMEIRO AND DATAE<:DEPOIS AND BALCO LIKE '4%' "
    "AND IE NOT IN ('33','34')";
// Positive commitments of the types OR, GL, ES, AD on budget lines against debit minus credit
// of the committed-credit accounts.
const char *const kDespesaModulo =
    "SELECT SUM(DESPES.VADEM)TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA "
    "WHERE DESPES.DATAE>=:PRIMEIRO AND DESPES.DATAE<:DEPOIS AND EXTRA='N' "
    " AND TPEM IN ('OR','GL','ES','AD')  AND VADEM>0 ";
const char *const kDespesaDiario =
    "SELECT COALESCE(SUM(DEBIT),0)-COALESCE(SUM(CREDI),0) TOTAL FROM CONDIA_TCE "
    "WHERE DATAE>=:PRIMEIRO AND DATAE<:DEPOIS AND BALCO LIKE '192410101%' "
    "AND IE NOT IN ('33','34')";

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

bool Confronto::confere() const { return ARREDONDA(modulo, 2) == ARREDONDA(diario, 2); }

Confronto confrontoReceita(Database &db, const QDate &primeiro, const QDate &ultimo)
{
    return totals(db, QLatin1String(kReceitaModulo), QLatin1String(kReceitaDiario), primeiro, ultimo);
}

Confronto confrontoDespesa(Database &db, const QDate &primeiro, const QDate &ultimo)
{
    return totals(db, QLatin1String(kDespesaModulo), QLatin1String(kDespesaDiario), primeiro, ultimo);
}

bool CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(Database &db, Messages &messages, const QDate &primeiro,
                                         const QDate &ultimo)
{
    return compare(messages, true, confrontoReceita(db, primeiro, ultimo));
}

bool CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(Database &db, Messages &messages, const QDate &primeiro,
                                         const QDate &ultimo)
{
    return compare(messages, false, confrontoDespesa(db, primeiro, ultimo));
}

QList<qint64> pagamentosSemRateio(Database &db, int mes, int exercicio)
{
    QList<qint64> ordens;
    db.select(QStringLiteral("SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG=ORDPAG.ORDPG "
                             "WHERE ID IS NULL AND ORDPAG.COMP='S' AND EXTRACT(MONTH FROM ORDPAG.DTPAG) <= :MES "
                             "AND EXTRACT(YEAR FROM ORDPAG.DTPAG)=:ANO ORDER BY ORDPAG.ORDPG"),
              {{QStringLiteral("MES"), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'))},
               {QStringLiteral("ANO"), QString::number(exercicio)}},
              [&](const fb::Cursor &c) { ordens << c.int64(0); });
    return ordens;
}

const QList<ClassificacaoRestos> &classificacoesRestos()
{
    static const QList<ClassificacaoRestos> list = {
        {QStringLiteral("CODLO_ANT"),
         QStringLiteral("Existem Empenhos de Restos à Pagar sem a Unidade Orçamentária do Exercício Anterior!!!")},
        {QStringLiteral("CATEC_ANT"),
         QStringLiteral("Existem Empenhos de Restos à Pagar sem a Categoria Econômica do Exercício Anterior!!!")},
        {QStringLiteral("CFPRO_ANT"),
         QStringLiteral("Existem Empenhos de Restos à Pagar sem a Funcional do Exercício Anterior!!!")},
    };
    return list;
}

qint64 restosSemClassificacao(Database &db, const QString &coluna, bool firstOnly)
{
    // The column is one of the three names above, never a value typed by anyone.
    bool known = false;
    for (const ClassificacaoRestos &c : classificacoesRestos())
        known = known || c.coluna == coluna;
    if (!known)
        throw fb::Error(QStringLiteral("Coluna de classificação de restos a pagar desconhecida: %1").arg(coluna));
    const QString from = QStringLiteral(" FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                        "WHERE SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211' AND A.")
        + coluna + QStringLiteral(" IS NULL");
    qint64 n = 0;
    db.select((firstOnly ? QStringLiteral("SELECT FIRST 1 1") : QStringLiteral("SELECT COUNT(*)")) + from, {},
              [&](const fb::Cursor &c) { n = firstOnly ? 1 : c.int64(0); });
    return n;
}

} // namespace sigap
