// Liquidation file (Liquidacao.xml): liquidations of the year up to the reference month, and
// every liquidation of remaining-payables commitments, those of earlier years included.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"
#include "sigap/valuehelpers.h"

namespace sigap::generators {

namespace {

// One select per kind of row; the three parts never pick the same row. The history is cast
// to a plain text so that DISTINCT compares it by content whatever the column's type.
const char *const kSelect = R"SQL(
SELECT DISTINCT C.EMPRESA,
  D.CODAUDESP AS LIQCODIGOENTIDADE,
  A.NEMPG AS LIQEMPENHONUMERO,
  EXTRACT(YEAR FROM B.DATAE) AS DATA_EMP,
  CASE WHEN A.NUMSUB = 0 THEN A.NEMPG || '1' ELSE A.NEMPG || A.NUMSUB END AS LIQNUMEROLIQUIDACAO,
  A.DATAE AS LIQDATALIQUIDACAO,
  CAST(A.VADEM AS VARCHAR(30)) AS LIQVALORLIQUIDACAO,
  CASE WHEN A.VADEM > 0 THEN '+' WHEN A.VADEM < 0 THEN '-' ELSE '+' END AS LIQSINAL,
  HISTORICO_255 AS LIQHISTORICOLIQUIDACAO,
  CAST(NULL AS VARCHAR(30)) AS LIQCODIGOOPERACAO,
  E.INSMF AS LIQCNPJCPF
FROM VIEWLIQ A
  INNER JOIN DESPES B ON B.PKEMP = A.PKEMP
  INNER JOIN DESDIS C ON C.FICHA = B.FICHA
  INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA
  INNER JOIN DESFOR E ON E.CODIF = A.CODIF
)SQL";

// Liquidations of the year on budget lines; of the year on remaining payables; of other
// years on remaining payables (whatever the month).
const char *const kParts[3] = {
    "WHERE EXTRACT(MONTH FROM A.DATAE) <= :MES AND EXTRACT(YEAR FROM A.DATAE) = :ANO\n"
    "  AND C.EXTRA = 'N'\n",
    "WHERE EXTRACT(MONTH FROM A.DATAE) <= :MES AND EXTRACT(YEAR FROM A.DATAE) = :ANO\n"
    "  AND C.EXTRA = 'S' AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'\n",
    "WHERE EXTRACT(YEAR FROM A.DATAE) <> :ANO\n"
    "  AND C.EXTRA = 'S' AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'\n",
};

// Builds three copies of kSelect, one per WHERE part, joined by "UNION ALL". kSelect starts with a
// newline and each part ends with one, which keeps "UNION ALL" apart from the neighbouring tokens.
// DISTINCT acts within each part, while UNION ALL keeps every row across parts. The parts cannot
// overlap: the first two differ on C.EXTRA, and the third has A.DATAE outside :ANO.
QString sourceSql()
{
    QStringList parts;
    for (const char *where : kParts)
        parts << QString::fromLatin1(kSelect) + QString::fromLatin1(where);
    return parts.join(QStringLiteral("UNION ALL"));
}

// Values index fieldTable() and must keep its order.
enum Field {
    CodigoEntidade,
    MesAnoMovimento,
    EmpenhoNumero,
    NumeroLiquidacao,
    DataLiquidacao,
    ValorLiquidacao,
    Sinal,
    HistoricoLiquidacao,
    CodigoOperacao,
    CnpjCpf,
};

QVector<FieldDef> fieldTable()
{
    return {
        {QStringLiteral("liqCodigoEntidade"), FieldKind::Integer},
        {QStringLiteral("liqMesAnoMovimento"), FieldKind::Date},
        {QStringLiteral("liqEmpenhoNumero"), FieldKind::Integer},
        {QStringLiteral("liqNumeroLiquidacao"), FieldKind::Text, 22},
        {QStringLiteral("liqDataLiquidacao"), FieldKind::Timestamp},
        {QStringLiteral("liqValorLiquidacao"), FieldKind::Text, 30},
        {QStringLiteral("liqSinal"), FieldKind::Text, 1},
        {QStringLiteral("liqHistoricoLiquidacao"), FieldKind::Text, 59},
        {QStringLiteral("liqCodigoOperacao"), FieldKind::Text, 30},
        {QStringLiteral("liqCnpjCpf"), FieldKind::Text, 18},
    };
}

void fill(const SourceRow &row, Record &rec, FillContext &ctx)
{
    const QString numero = row.text(QStringLiteral("LIQEMPENHONUMERO"));
    // This suffix is added to every log location of the row so the commitment can be found.
    const QString empenhoNo = QStringLiteral(" (EMPENHO Nº ") + numero + QLatin1Char(')');

    setCodigoEntidade(rec, CodigoEntidade, row.text(QStringLiteral("LIQCODIGOENTIDADE")), ctx,
                      kResolverEntidade + empenhoNo);

    rec.setDate(MesAnoMovimento, ctx.movementDate());

    // EmpenhoNumero is set only when referenciaEmpenho() succeeds with the year of the
    // commitment's date and its number; otherwise the field stays unset.
    qint64 referencia = 0;
    if (referenciaEmpenho(row.text(QStringLiteral("DATA_EMP")), numero, &referencia))
        rec.setInteger(EmpenhoNumero, referencia);

    // The SQL builds this number as NEMPG followed by NUMSUB, or by '1' when NUMSUB is 0. For
    // example, NEMPG 45 with NUMSUB 0 gives "451", and with NUMSUB 3 gives "453".
    rec.setText(NumeroLiquidacao, TRATA_CAMPO(QStringLiteral("I"), row.text(QStringLiteral("LIQNUMEROLIQUIDACAO"))));
    const QDateTime data = row.timestamp(QStringLiteral("LIQDATALIQUIDACAO"));
    // An invalid timestamp leaves DataLiquidacao unset.
    if (data.isValid())
        rec.setTimestamp(DataLiquidacao, data);
    rec.setText(ValorLiquidacao, TRATA_CAMPO(QStringLiteral("V"), row.text(QStringLiteral("LIQVALORLIQUIDACAO"))));
    rec.setText(Sinal, TRATA_CAMPO(QStringLiteral("C"), row.text(QStringLiteral("LIQSINAL"))));
    rec.setText(HistoricoLiquidacao,
                TRATA_CAMPO(QStringLiteral("C"), row.text(QStringLiteral("LIQHISTORICOLIQUIDACAO"))));

    const QString documento = row.text(QStringLiteral("LIQCNPJCPF"));
    // A blank document is logged with the commitment suffix, and CnpjCpf is left unset.
    if (documento.trimmed().isEmpty())
        ctx.log(QStringLiteral("CAMPO CNPJ/CPF NÃO PODE SER VAZIO"),
                QStringLiteral("MÓDULO CONTAS - MENU CADASTRO AUXILIARES - FORNCEDORES") + empenhoNo);
    else
        rec.setText(CnpjCpf, TRATA_CAMPO(QStringLiteral("I"), documento));
}

} // namespace

FileFamily Liquidacao()
{
    FileFamily family;
    family.routine = QStringLiteral("Liquidacao");
    family.listName = QStringLiteral("LIQUIDACAO.XML");
    family.writerName = QStringLiteral("Liquidacao");
    family.logName = QStringLiteral("LIQUIDACAO.XML");
    // The placeholder appears once in each of the three parts, and replace() fills all of them
    // with the first 255 characters of B.PRODU, the commitment's text.
    family.sql = sourceSql().replace(QLatin1String("HISTORICO_255"), textHeadSql(QStringLiteral("B.PRODU"), 255));
    family.fields = fieldTable();
    family.fill = fill;
    return family;
}

} // namespace sigap::generators
