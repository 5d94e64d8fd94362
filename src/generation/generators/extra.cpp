// Extra-budgetary movement file (ReceitaDespesaExtraOrcamentaria.xml): per entity and court
// account, the net movement (credits minus debits) from 1 January to the end of the month of
// the extra-budgetary payments (D) and receipts (R), closing postings left out.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"

#include "sigap/valuehelpers.h"

namespace sigap::generators {

namespace {

const QString kArquivo = QStringLiteral("RECEITADESPESAEXTRAORCAMENTARIA.XML");

enum Field {
    CodigoEntidade,
    MesAnoMovimento,
    CodigoConta,
    CodigoOrgaoUnidadeOrcamentaria,
    ValorMovimentacao,
    IdentificadorDespesaReceita,
    Classificacao,
};

// Expenditure side: postings of extra-budgetary commitments on the line's court account (or
// on 295200000000000), classified 01 for remaining payables (own account 3211/3212), else 07.
// Revenue side: postings of extra-budgetary receipts on the line's court account, always 07.
// The two sides are joined with UNION ALL: records of the expenditure side that happen to be
// equal (two lines of the same class with the same net movement) are distinct movements and
// must both reach the file.
const char *const kSql =
    "SELECT C.EMPRESA, D.CODAUDESP RDECODIGOENTIDADE, A.BALCO RDECODIGOCONTA,"
    " CAST('0000' AS VARCHAR(4)) RDECODIGOORGAOUNIDADE,"
    " SUM(A.CREDI) - SUM(A.DEBIT) RDEVALORMOVIMENTACAO,"
    " 'D' RDEIDENTIFICADOR,"
    " CASE WHEN SUBSTRING(C.BALCO FROM 1 FOR 4) IN ('3211', '3212') THEN '01' ELSE '07' END RDECLASSIFICACAO"
    " FROM CONDIA_TCE A"
    " INNER JOIN DESPES B ON B.PKEMP = A.PKEMP"
    " INNER JOIN DESDIS C ON C.FICHA = B.FICHA"
    " INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA"
    " INNER JOIN CONPLA_TCE E ON E.BALCO = A.BALCO"
    " WHERE EXTRACT(MONTH FROM A.DATAE) <= :MES AND EXTRACT(YEAR FROM A.DATAE) = :ANO"
    " AND A.IE NOT IN ('33', '34')"
    " AND A.EXTRA = 'S' AND (C.BALCO_TCE = A.BALCO OR A.BALCO = '295200000000000')"
    " GROUP BY C.EMPRESA, D.CODAUDESP, A.BALCO, C.BALCO"
    " UNION ALL"
    " SELECT C.EMPRESA, D.CODAUDESP, A.BALCO, CAST('0000' AS VARCHAR(4)),"
    " SUM(A.CREDI) - SUM(A.DEBIT), 'R', '07'"
    " FROM CONDIA_TCE A"
    " INNER JOIN RECEIT B ON B.NLANC = A.RECEIT"
    " INNER JOIN RECDIS C ON C.FICHA = B.FICHA"
    " INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA"
    " WHERE EXTRACT(MONTH FROM A.DATAE) <= :MES AND EXTRACT(YEAR FROM A.DATAE) = :ANO"
    " AND A.IE NOT IN ('33', '34')"
    " AND C.EXTRA = 'S' AND C.BALCO_TCE = A.BALCO"
    " GROUP BY C.EMPRESA, D.CODAUDESP, A.BALCO";

void fill(const SourceRow &row, Record &rec, FillContext &ctx)
{
    setCodigoEntidade(rec, CodigoEntidade, row.text(QStringLiteral("RDECODIGOENTIDADE")), ctx);

    rec.setDate(MesAnoMovimento, ctx.movementDate());

    const QString conta = row.text(QStringLiteral("RDECODIGOCONTA"));
    if (conta.trimmed().isEmpty()) {
        rec.setText(CodigoConta, QString(20, QLatin1Char('0')));
        ctx.log(QStringLiteral("CAMPO CÓDIGO DA CONTA NÃO PODE SER VAZIO"), QStringLiteral("MÓDULO CONTAS"));
    } else {
        rec.setText(CodigoConta, COMPLETA_ZEROS(TRATA_CAMPO(QStringLiteral("I"), conta), 20));
    }

    rec.setText(CodigoOrgaoUnidadeOrcamentaria, QStringLiteral("0000"));
    // Credit-positive, with its sign.
    rec.setText(ValorMovimentacao, FORMATA_VALOR(row.number(QStringLiteral("RDEVALORMOVIMENTACAO"))));
    rec.setText(IdentificadorDespesaReceita, row.text(QStringLiteral("RDEIDENTIFICADOR")));
    rec.setText(Classificacao, row.text(QStringLiteral("RDECLASSIFICACAO")));
}

} // namespace

FileFamily Extra()
{
    FileFamily s;
    s.routine = QStringLiteral("Extra");
    s.listName = kArquivo;
    s.writerName = QStringLiteral("ReceitaDespesaExtraOrcamentaria");
    s.logName = kArquivo;
    s.sql = QLatin1String(kSql);
    s.fields = {
        {QStringLiteral("rdeCodigoEntidade"), FieldKind::Integer, 0},
        {QStringLiteral("rdeMesAnoMovimento"), FieldKind::Date, 0},
        {QStringLiteral("rdeCodigoConta"), FieldKind::Text, 20},
        {QStringLiteral("rdeCodigoOrgaoUnidadeOrcamentaria"), FieldKind::Text, 4},
        {QStringLiteral("rdeValorMovimentacao"), FieldKind::Text, 30},
        {QStringLiteral("rdeIdentificadorDespesaReceita"), FieldKind::Text, 1},
        {QStringLiteral("rdeClassificacao"), FieldKind::Text, 2},
    };
    s.fill = fill;
    return s;
}

} // namespace sigap::generators
