// Payment file (Pagamento.xml): payments of the year up to the reference month, of ordinary
// commitments and of remaining payables. The file has no checks and logs nothing.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"
#include "sigap/valuehelpers.h"

namespace sigap::generators {

namespace {

// A remaining payable is booked to its previous-year órgão and unidade (CODLO_ANT).
const char *const kSql = R"SQL(
SELECT C.EMPRESA,
  D.CODAUDESP AS PAGCODIGOENTIDADE,
  EXTRACT(YEAR FROM B.DATAE) AS DATA_EMP,
  A.NEMPG AS PAGEMPENHONUMERO,
  CASE WHEN A.NUMSUB = 0 THEN A.NEMPG || '1' ELSE A.NEMPG || A.NUMSUB END AS PAGNUMEROPAGAMENTO,
  CASE WHEN A.NUMSUB = 0 THEN A.NEMPG || '1' ELSE A.NEMPG || A.NUMSUB END AS PAGNUMEROLIQUIDACAO,
  A.DTPAG AS PAGDATAPAGAMENTO,
  CAST(A.VAPAG AS VARCHAR(30)) AS PAGVALORPAGAMENTO,
  CASE WHEN A.VAPAG > 0 THEN '+' WHEN A.VAPAG < 0 THEN '-' ELSE '+' END AS PAGSINALPAGAMENTO,
  HISTORICO_255 AS PAGHISTORICOPAGAMENTO,
  CASE WHEN C.EXTRA = 'S' THEN SUBSTRING(B.CODLO_ANT FROM 1 FOR 4)
       ELSE C.PODER || C.ORGAO END AS PAGDEBITOORGAOUNIDADE,
  CASE WHEN C.EXTRA = 'S' THEN SUBSTRING(B.CODLO_ANT FROM 1 FOR 4)
       ELSE C.PODER || C.ORGAO END AS PAGCREDITOORGAOUNIDADE
FROM VIEWVAPAG A
  INNER JOIN DESPES B ON A.PKEMP = B.PKEMP
  INNER JOIN DESDIS C ON C.FICHA = B.FICHA
  INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA
WHERE (C.EXTRA = 'N' OR (C.EXTRA = 'S' AND SUBSTRING(C.BALCO FROM 1 FOR 4) = '3211'))
  AND EXTRACT(MONTH FROM A.DTPAG) <= :MES
  AND EXTRACT(YEAR FROM A.DTPAG) = :ANO
)SQL";

// These are positions in fieldTable, in the same order, and fill writes through them.
// CodigoOperacao is never set by fill, so it stays null as append made it.
enum Field {
    CodigoEntidade,
    MesAnoMovimento,
    EmpenhoNumero,
    NumeroPagamento,
    NumeroLiquidacao,
    DataPagamento,
    ValorPagamento,
    SinalPagamento,
    HistoricoPagamento,
    CodigoOperacao,
    DebitoConta,
    DebitoOrgaoUnidade,
    CreditoConta,
    CreditoOrgaoUnidade,
};

// Entry order must follow Field. Text widths cut values on setText: for example, the digits
// "123456" are kept as "12345" in the debit órgão field and as "1234" in the credit one.
QVector<FieldDef> fieldTable()
{
    return {
        {QStringLiteral("pagCodigoEntidade"), FieldKind::Integer},
        {QStringLiteral("pagMesAnoMovimento"), FieldKind::Date},
        {QStringLiteral("pagEmpenhoNumero"), FieldKind::Integer},
        {QStringLiteral("pagNumeroPagamento"), FieldKind::Text, 22},
        {QStringLiteral("pagNumeroLiquidacao"), FieldKind::Text, 22},
        {QStringLiteral("pagDataPagamento"), FieldKind::Timestamp},
        {QStringLiteral("pagValorPagamento"), FieldKind::Text, 30},
        {QStringLiteral("pagSinalPagamento"), FieldKind::Text, 1},
        {QStringLiteral("pagHistoricoPagamento"), FieldKind::Text, 255},
        {QStringLiteral("pagCodigoOperacao"), FieldKind::Text, 30},
        {QStringLiteral("pagDebitoCodigoContaBalancete"), FieldKind::Text, 20},
        {QStringLiteral("pagDebitoCodigoOrgaoUnidadeOrcamentaria"), FieldKind::Text, 5},
        {QStringLiteral("pagCreditoCodigoContaBalanceteVerificacao"), FieldKind::Text, 20},
        {QStringLiteral("pagCreditoOrgaoUnidadeOrcamentaria"), FieldKind::Text, 4},
    };
}

// The source row's columns are looked up by the aliases that kSql gives them.
void fill(const SourceRow &row, Record &rec, FillContext &ctx)
{
    // This is twenty '0' characters, the full width of both account fields.
    const QString zeros(20, QLatin1Char('0'));

    // Non-digits are stripped before the conversion. An empty or unparsable result becomes 0.
    rec.setInteger(CodigoEntidade, digits(row.text(QStringLiteral("PAGCODIGOENTIDADE"))).toLongLong());
    rec.setDate(MesAnoMovimento, ctx.movementDate());
    // EmpenhoNumero is set only when referenciaEmpenho succeeds; otherwise the field stays null.
    qint64 referencia = 0;
    if (referenciaEmpenho(row.text(QStringLiteral("DATA_EMP")), row.text(QStringLiteral("PAGEMPENHONUMERO")),
                          &referencia))
        rec.setInteger(EmpenhoNumero, referencia);
    // The query builds this number from NEMPG followed by NUMSUB, or followed by '1' when NUMSUB
    // is 0. For example, NEMPG 123 gives "1231" with NUMSUB 0 and "1232" with NUMSUB 2. The
    // liquidation number is built the same way.
    rec.setText(NumeroPagamento, digits(row.text(QStringLiteral("PAGNUMEROPAGAMENTO"))));
    rec.setText(NumeroLiquidacao, digits(row.text(QStringLiteral("PAGNUMEROLIQUIDACAO"))));
    // An invalid timestamp leaves the field null. A valid one is written as its date alone.
    const QDateTime data = row.timestamp(QStringLiteral("PAGDATAPAGAMENTO"));
    if (data.isValid())
        rec.setTimestamp(DataPagamento, data);
    rec.setText(ValorPagamento, TRATA_CAMPO(QStringLiteral("V"), row.text(QStringLiteral("PAGVALORPAGAMENTO"))));
    // The query gives '-' only for a negative amount, so a zero amount is signed '+'.
    rec.setText(SinalPagamento, TRATA_CAMPO(QStringLiteral("C"), row.text(QStringLiteral("PAGSINALPAGAMENTO"))));
    rec.setText(HistoricoPagamento,
                TRATA_CAMPO(QStringLiteral("C"), row.text(QStringLiteral("PAGHISTORICOPAGAMENTO"))));
    // The account codes carry no value from the source and are always written as zeros.
    rec.setText(DebitoConta, zeros);
    rec.setText(DebitoOrgaoUnidade, digits(row.text(QStringLiteral("PAGDEBITOORGAOUNIDADE"))));    // five characters kept
    rec.setText(CreditoConta, zeros);
    rec.setText(CreditoOrgaoUnidade, digits(row.text(QStringLiteral("PAGCREDITOORGAOUNIDADE")))); // four characters kept
}

} // namespace

// The family sets no takesPart or keep, so this file itself filters no rows.
FileFamily Pagamento()
{
    FileFamily family;
    family.routine = QStringLiteral("Pagamento");
    family.listName = QStringLiteral("PAGAMENTO.XML");
    family.writerName = QStringLiteral("Pagamento");
    family.logName = QStringLiteral("PAGAMENTO.XML");
    // The HISTORICO_255 token in kSql is replaced by the expression textHeadSql builds for B.PRODU
    // and 255, before the query is handed on.
    family.sql = QString::fromLatin1(kSql).replace(QLatin1String("HISTORICO_255"), textHeadSql(QStringLiteral("B.PRODU"), 255));
    family.fields = fieldTable();
    family.fill = fill;
    return family;
}

} // namespace sigap::generators
