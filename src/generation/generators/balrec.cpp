// Revenue balance file (BalanceteReceita.xml): per entity, revenue account at each of the
// seven levels and linked resource, the updated budgeted amount and the amount collected from
// 1 January to the last day of the month, as the database procedure RECEITA_NIVEL spreads them.
#include "generation/generators/generators.h"

#include "generation/runstate.h"
#include "sigap/valuehelpers.h"

#include <QDate>

namespace sigap::generators {

namespace {

enum Field {
    CodigoEntidade,
    MesAnoMovimento,
    ContaReceita,
    CodigoOrgaoUnidadeOrcamentaria,
    ValorReceitaOrcada,
    ValorReceitaRealizada,
    CodigoRecursoVinculado,
    DescricaoContaReceita,
    NivelContaReceita,
    NumeroNivelContaReceita,
};

// One part per level k: the lines' level-k account, summed per entity, account and linked
// resource. Levels 1 to 4 are synthetic, 5 to 7 analytic; levels 6 and 7 are left out where
// they repeat the level above.
QString levelPart(int k)
{
    const QString n = QStringLiteral("R.N%1").arg(k);
    QString where;
    if (k == 6)
        where = QStringLiteral(" WHERE R.N5 <> R.N6");
    else if (k == 7)
        where = QStringLiteral(" WHERE R.N7 <> R.N6");
    return QStringLiteral("SELECT DISTINCT A.EMPRESA, C.CODAUDESP BRECODIGOENTIDADE,"
                          " CAST(%1 AS VARCHAR(13)) BRECONTARECEITA,"
                          " CAST(SUM(R.ORCADA_ATUAL) AS VARCHAR(30)) BREVALORRECEITAORCADA,"
                          " CAST(SUM(R.MES) AS VARCHAR(30)) BREVALORRECEITAREALIZADA,"
                          " A.VINGRUPO BRECODIGORECURSOVINCULADO,"
                          " SUBSTRING(B.NOMRE FROM 1 FOR 255) BREDESCRICAOCONTARECEITA,"
                          " '%2' BRENIVELCONTARECEITA, '%3' BRENUMERONIVELCONTARECEITA"
                          " FROM RECEITA_NIVEL(:INICIO, :DIA) R"
                          " INNER JOIN RECDIS A ON A.FICHA = R.FICHA"
                          " INNER JOIN RECTAB B ON B.CODRE = %1"
                          " INNER JOIN TABEMPRESA C ON C.EMPRESA = A.EMPRESA"
                          "%4"
                          " GROUP BY A.EMPRESA, C.CODAUDESP, %1, B.NOMRE, A.VINGRUPO")
        .arg(n, k <= 4 ? QStringLiteral("S") : QStringLiteral("A"),
             QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')), where);
}

QString sourceSql()
{
    QStringList parts;
    for (int k = 1; k <= 7; ++k)
        parts << levelPart(k);
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 3");
}

void fill(const SourceRow &row, Record &rec, FillContext &ctx)
{
    const QString I = QStringLiteral("I");
    rec.setInteger(CodigoEntidade, TRATA_CAMPO(I, row.text(QStringLiteral("BRECODIGOENTIDADE"))).toLongLong());
    rec.setDate(MesAnoMovimento, ctx.movementDate());
    rec.setText(ContaReceita, COMPLETA_ZEROS(TRATA_CAMPO(I, row.text(QStringLiteral("BRECONTARECEITA"))), 20));
    rec.setText(CodigoOrgaoUnidadeOrcamentaria, QStringLiteral("0000"));
    rec.setText(ValorReceitaOrcada, TRATA_CAMPO(QStringLiteral("V"), row.text(QStringLiteral("BREVALORRECEITAORCADA"))));
    rec.setText(ValorReceitaRealizada,
                TRATA_CAMPO(QStringLiteral("V"), row.text(QStringLiteral("BREVALORRECEITAREALIZADA"))));
    rec.setText(CodigoRecursoVinculado, TRATA_CAMPO(I, row.text(QStringLiteral("BRECODIGORECURSOVINCULADO"))));
    rec.setText(DescricaoContaReceita,
                TRATA_CAMPO(QStringLiteral("C"), row.text(QStringLiteral("BREDESCRICAOCONTARECEITA"))));
    rec.setText(NivelContaReceita, TRATA_CAMPO(QStringLiteral("C"), row.text(QStringLiteral("BRENIVELCONTARECEITA"))));
    rec.setText(NumeroNivelContaReceita, TRATA_CAMPO(I, row.text(QStringLiteral("BRENUMERONIVELCONTARECEITA"))));
}

} // namespace

FileFamily BalRec()
{
    FileFamily s;
    s.routine = QStringLiteral("BalRec");
    s.listName = QStringLiteral("BALANCETERECEITA.XML");
    s.writerName = QStringLiteral("BalanceteReceita");
    s.logName = s.listName; // the file logs nothing
    s.sql = sourceSql();
    // From 1 January of the exercise to the last day of the month.
    s.params = [](const RunState &st) {
        return fb::Params{
            {QStringLiteral("INICIO"), QDate(st.Exercicio, 1, 1)},
            {QStringLiteral("DIA"), st.UltimoDia()},
        };
    };
    s.fields = {
        {QStringLiteral("breCodigoEntidade"), FieldKind::Integer, 0},
        {QStringLiteral("breMesAnoMovimento"), FieldKind::Date, 0},
        {QStringLiteral("breContaReceita"), FieldKind::Text, 20},
        {QStringLiteral("breCodigoOrgaoUnidadeOrcamentaria"), FieldKind::Text, 4},
        {QStringLiteral("breValorReceitaOrcada"), FieldKind::Text, 30},
        {QStringLiteral("breValorReceitaRealizada"), FieldKind::Text, 30},
        {QStringLiteral("breCodigoRecursoVinculado"), FieldKind::Text, 3},
        {QStringLiteral("breDescricaoContaReceita"), FieldKind::Text, 90},
        {QStringLiteral("breNivelContaReceita"), FieldKind::Text, 1},
        {QStringLiteral("breNumeroNivelContaReceita"), FieldKind::Text, 2},
    };
    s.fill = fill;
    return s;
}

} // namespace sigap::generators
