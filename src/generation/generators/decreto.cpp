// Decree file (Decreto.xml): the decrees that opened additional credits or reduced
// appropriations in the year up to the reference month, one record per distinct law, credit
// kind and origin of resources among the decree's changes of the period.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"
#include "sigap/valuehelpers.h"

namespace sigap::generators {

namespace {

const QString kNames = QStringLiteral("DECRETO.XML");

// A change of origin code up to 5 is authorised by the decree's own law; a higher code by
// the budget law of PARAMORC. The totals run over all changes of the decree, whatever their
// date. PARAMORC is joined on a condition that always holds, as a left join, so that a
// database without budget parameters still lists its decrees (their budget-law changes then
// carry no law and are logged) instead of losing every one of them.
const char *const kSql = R"SQL(
SELECT DISTINCT B.EMPRESA,
  C.CODAUDESP AS DECCODIGOENTIDADE,
  CASE WHEN A.IE <= 5 THEN CAST(DE.LEI AS VARCHAR(10)) ELSE CAST(PA.LEI AS VARCHAR(10)) END AS DECNUMEROLEI,
  CASE WHEN A.IE <= 5 THEN DE.DTLEI ELSE PA.DTLEI END AS DECDATALEI,
  DE.DECRETO AS DECNUMERODECRETO,
  DE.DTLAN AS DECDATADECRETO,
  (SELECT COALESCE(SUM(ALT.VALOR),0) FROM DESALD ALT
    WHERE ALT.DECRETO = DE.DECRETO AND ALT.IE <> 1) AS DECVALORCREDITOADICIONAL,
  (SELECT COALESCE(SUM(ALT.VALOR),0) FROM DESALD ALT
    WHERE ALT.DECRETO = DE.DECRETO AND ALT.IE = 1 AND ALT.VALOR > 0) AS DECVALORREDUCAODOTACAO,
  CASE WHEN B.DOTAC = 0 OR B.ESPECIAL = 'OR' THEN '1'
       WHEN B.DOTAC <> 0 AND B.ESPECIAL = 'ES' THEN '2'
       WHEN B.DOTAC <> 0 AND B.ESPECIAL = 'EX' THEN '3'
       ELSE '1' END AS DECTIPOCREDITOADICIONAL,
  CASE WHEN A.IE = 3 OR A.IE = 5 THEN '1'
       WHEN A.IE = 2 THEN '2'
       WHEN A.IE = 4 THEN '3'
       WHEN A.IE = 1 THEN '5'
       WHEN A.IE > 5 THEN '5'
       ELSE NULL END AS DECORIGEMRECURSO,
  CAST(SUBSTRING(DE.HISTORICO FROM 1 FOR 255) AS VARCHAR(255)) AS DECSINOPSE
FROM CADDECRETO DE
  LEFT JOIN PARAMORC PA ON 1 = 1
  INNER JOIN DESALD A ON A.DECRETO = DE.DECRETO
  INNER JOIN DESDIS B ON B.FICHA = A.FICHA
  INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA
WHERE EXTRACT(MONTH FROM A.DTLAN) <= :MES
  AND EXTRACT(YEAR FROM A.DTLAN) = :ANO
)SQL";

enum Field {
    CodigoEntidade,
    MesAnoMovimento,
    NumeroLei,
    DataLei,
    NumeroDecreto,
    DataDecreto,
    ValorCreditoAdicional,
    ValorReducaoDotacao,
    TipoCreditoAdicional,
    OrigemRecurso,
    Sinopse,
};

QVector<FieldDef> fieldTable()
{
    return {
        {QStringLiteral("decCodigoEntidade"), FieldKind::Integer},
        {QStringLiteral("decMesAnoMovimento"), FieldKind::Date},
        {QStringLiteral("decNumeroLei"), FieldKind::Text, 20},
        {QStringLiteral("decDataLei"), FieldKind::Date},
        {QStringLiteral("decNumeroDecreto"), FieldKind::Text, 20},
        {QStringLiteral("decDataDecreto"), FieldKind::Date},
        {QStringLiteral("decValorCreditoAdicional"), FieldKind::Text, 30},
        {QStringLiteral("decValorReducaoDotacao"), FieldKind::Text, 30},
        {QStringLiteral("decTipoCreditoAdicional"), FieldKind::Text, 1},
        {QStringLiteral("decOrigemRecurso"), FieldKind::Text, 1},
        {QStringLiteral("decSinopse"), FieldKind::Text, 255},
    };
}

QString textOf(const SourceRow &row, const char *column)
{
    return TRATA_CAMPO(QStringLiteral("C"), row.text(QString::fromLatin1(column)));
}

void fill(const SourceRow &row, Record &rec, FillContext &ctx)
{
    const QString suplementacao =
        QStringLiteral("MÓDULO CONTAS - MENU DESPESA - MANUTENCAO DE DOTACAO - SUPLEMENTACAO ");

    setCodigoEntidade(rec, CodigoEntidade, row.text(QStringLiteral("DECCODIGOENTIDADE")), ctx);

    rec.setDate(MesAnoMovimento, ctx.movementDate());

    if (row.text(QStringLiteral("DECNUMEROLEI")).trimmed().isEmpty())
        ctx.log(QStringLiteral("CAMPO NUMERO DA LEI NAO PODE SER VAZIO"), suplementacao);
    else
        rec.setText(NumeroLei, textOf(row, "DECNUMEROLEI"));

    const QDate dataLei = row.date(QStringLiteral("DECDATALEI"));
    if (!dataLei.isValid())
        ctx.log(QStringLiteral("CAMPO DATA DA LEI NAO PODE SER VAZIO"), suplementacao);
    else
        rec.setDate(DataLei, dataLei);

    rec.setText(NumeroDecreto, textOf(row, "DECNUMERODECRETO"));
    rec.setDate(DataDecreto, row.date(QStringLiteral("DECDATADECRETO")));
    rec.setText(ValorCreditoAdicional, centsText(row.number(QStringLiteral("DECVALORCREDITOADICIONAL"))));
    rec.setText(ValorReducaoDotacao, centsText(row.number(QStringLiteral("DECVALORREDUCAODOTACAO"))));
    rec.setText(TipoCreditoAdicional,
                TRATA_CAMPO(QStringLiteral("I"), row.text(QStringLiteral("DECTIPOCREDITOADICIONAL"))));
    // An origin outside the known codes (null) is written "0".
    rec.setText(OrigemRecurso, TRATA_CAMPO(QStringLiteral("I"), row.text(QStringLiteral("DECORIGEMRECURSO"))));
    rec.setText(Sinopse, textOf(row, "DECSINOPSE"));
}

} // namespace

FileFamily Decreto()
{
    FileFamily family;
    family.routine = QStringLiteral("Decreto");
    family.listName = kNames;
    family.writerName = QStringLiteral("Decreto");
    family.logName = kNames;
    family.sql = QString::fromLatin1(kSql);
    family.fields = fieldTable();
    family.fill = fill;
    return family;
}

} // namespace sigap::generators
