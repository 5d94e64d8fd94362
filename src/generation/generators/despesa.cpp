// Expense balance file (BalanceteDespesa.xml): per budget expense line its classification,
// initial appropriation, credits and reductions, amounts committed, liquidated and paid up
// to the reference month and the month's limited quota. Only committed lines are written.
#include "data/database.h"
#include "generation/generators/common.h"
#include "generation/generators/generators.h"
#include "generation/runstate.h"
#include "sigap/valuehelpers.h"

#include <QHash>

#include <array>
#include <memory>

namespace sigap::generators {

namespace {

// The same name serves as both the list name and the log name of this family.
const QString kNames = QStringLiteral("BALANCETEDESPESA.XML");

// Gives one source row per budget expense line (EXTRA = 'N'), grouped by entity, FICHA and the
// full classification. The initial appropriation is summed over the DESDIS rows that share that
// grouping. The element code is the concatenation of category, group, modality and element, and is
// later zero-padded to 20 characters.
const char *const kSql = R"SQL(
SELECT A.EMPRESA, A.FICHA,
  B.CODAUDESP AS BDECODIGOENTIDADE,
  A.PODER AS BDECODIGOORGAO,
  A.ORGAO AS BDECODIGOUNIDADEORCAMENTARIA,
  A.FUNCAO AS BDECODIGOFUNCAO,
  A.SUBFUNCAO AS BDECODIGOSUBFUNCAO,
  A.PROGRAMA AS BDECODIGOPROGRAMA,
  A.PROJATIV AS BDECODIGOPROJETOATIVIDADE,
  A.CATEGORIA || A.GRUPO || A.MODALIDADE || A.ELEMENTO AS BDECODIGOELEMENTO,
  A.VINGRUPO AS BDECODIGORECURSOVINCULADO,
  SUM(A.DOTAC) AS BDEDOTACAOINICIAL
FROM DESDIS A
  INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA
WHERE A.EXTRA = 'N'
GROUP BY A.EMPRESA, A.FICHA, B.CODAUDESP, A.PODER, A.ORGAO, A.FUNCAO, A.SUBFUNCAO,
  A.PROGRAMA, A.PROJATIV, A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, A.VINGRUPO
)SQL";

// The ten figures of a line, in file order.
enum Figure {
    CreditoSuplementar,          // changes of lines of credit kind 'OR' (or without appropriation)
    CreditoEspecial,             // changes of lines of kind 'ES' with appropriation
    CreditoExtraordinario,       // changes of lines of kind 'EX' with appropriation
    ReducaoDotacoes,             // every negative change
    SuplementacaoRecursoVinculado, // positive changes of origin code above 5
    ReducaoRecursoVinculado,     // negative changes of origin code above 5
    ValorEmpenhado,
    ValorLiquidado,
    ValorPago,
    ValorLimitado,               // quota of the reference month
    FigureCount
};
using Figures = std::array<double, FigureCount>;

// The figures of every line, computed with one grouped statement per family instead of ten
// statements per line. Each statement applies exactly the conditions of the per-line
// figure; a change may count in several figures (a negative change of a supplementary line
// is both a supplementary credit and a reduction).
struct GroupedFigure
{
    // Column 0 must be FICHA, followed by exactly one SUM per entry of figures, in the same order.
    QString sql;
    QVector<Figure> figures; // columns after FICHA, in order
};

// Sums the appropriation changes in DESALD for each FICHA, up to the reference month of the
// reference year. Each CASE has no ELSE, so a line with no matching change yields NULL for that
// column. For example, a change of -100 on an 'OR' line with IE 7 adds -100 to CreditoSuplementar,
// to ReducaoDotacoes and to ReducaoRecursoVinculado.
const GroupedFigure &alteracoes()
{
    // The function-local static is built once, so the returned reference stays valid for the whole
    // run.
    static const GroupedFigure g{QStringLiteral(R"SQL(
SELECT A.FICHA,
  SUM(CASE WHEN (A.DOTAC = 0 OR A.ESPECIAL = 'OR') THEN B.VALOR END),
  SUM(CASE WHEN A.DOTAC <> 0 AND A.ESPECIAL = 'ES' THEN B.VALOR END),
  SUM(CASE WHEN A.DOTAC <> 0 AND A.ESPECIAL = 'EX' THEN B.VALOR END),
  SUM(CASE WHEN B.VALOR < 0 THEN B.VALOR END),
  SUM(CASE WHEN B.IE > 5 AND B.VALOR > 0 THEN B.VALOR END),
  SUM(CASE WHEN B.IE > 5 AND B.VALOR < 0 THEN B.VALOR END)
FROM DESDIS A
  INNER JOIN DESALD B ON B.FICHA = A.FICHA
WHERE EXTRACT(MONTH FROM B.DTLAN) <= :MES AND EXTRACT(YEAR FROM B.DTLAN) = :ANO
GROUP BY A.FICHA
)SQL"),
                                 {CreditoSuplementar, CreditoEspecial, CreditoExtraordinario, ReducaoDotacoes,
                                  SuplementacaoRecursoVinculado, ReducaoRecursoVinculado}};
    return g;
}

// The order of this vector is load-bearing: lookups builds one statement per entry in this order,
// and prepare pairs statement s with entry s. The quota statement filters only on the month column
// and has no year condition.
const QVector<GroupedFigure> &groupedFigures()
{
    static const QVector<GroupedFigure> all = {
        alteracoes(),
        {QStringLiteral("SELECT A.FICHA, SUM(A.VADEM) FROM DESPES A "
                        "WHERE EXTRACT(MONTH FROM A.DATAE) <= :MES AND EXTRACT(YEAR FROM A.DATAE) = :ANO "
                        "GROUP BY A.FICHA"),
         {ValorEmpenhado}},
        {QStringLiteral("SELECT A.FICHA, SUM(A.VADEM) FROM VIEWLIQ A "
                        "WHERE EXTRACT(MONTH FROM A.DATAE) <= :MES AND EXTRACT(YEAR FROM A.DATAE) = :ANO "
                        "GROUP BY A.FICHA"),
         {ValorLiquidado}},
        {QStringLiteral("SELECT A.FICHA, SUM(A.VAPAG) FROM VIEWVAPAG A "
                        "WHERE EXTRACT(MONTH FROM A.DTPAG) <= :MES AND EXTRACT(YEAR FROM A.DTPAG) = :ANO "
                        "GROUP BY A.FICHA"),
         {ValorPago}},
        {QStringLiteral("SELECT A.FICHA, SUM(A.VALOR) FROM COTAS A WHERE A.MES = :MES GROUP BY A.FICHA"),
         {ValorLimitado}},
    };
    return all;
}

// Keys from the grouped statements and from the source row are both trimmed, so padding
// differences in FICHA do not cause misses.
QString fichaKey(const QString &text) { return text.trimmed(); }

// Values are indexes into fieldTable() and must follow its order exactly.
enum Field {
    CodigoEntidade,
    MesAnoMovimento,
    CodigoOrgao,
    CodigoUnidadeOrcamentaria,
    CodigoFuncao,
    CodigoSubFuncao,
    CodigoPrograma,
    CodigoProjetoAtividade,
    CodigoElemento,
    CodigoRecursoVinculado,
    DotacaoInicial,
    AtualizacaoMonetaria,
    // Figure f is written at FirstFigure + f. Here FirstFigure is 12, the figures occupy 12 to 21,
    // ValorRecomposicao is 22 and ValorPrevisaoTermino is 23, which matches the 24 entries of
    // fieldTable().
    FirstFigure, // the ten figures follow in their order
    ValorRecomposicao = FirstFigure + FigureCount,
    ValorPrevisaoTermino,
};

QVector<FieldDef> fieldTable()
{
    return {
        {QStringLiteral("bdeCodigoEntidade"), FieldKind::Integer},
        {QStringLiteral("bdeMesAnoMovimento"), FieldKind::Date},
        {QStringLiteral("bdeCodigoOrgao"), FieldKind::Text, 2},
        {QStringLiteral("bdeCodigoUnidadeOrcamentaria"), FieldKind::Text, 3},
        {QStringLiteral("bdeCodigoFuncao"), FieldKind::Text, 2},
        {QStringLiteral("bdeCodigoSubFuncao"), FieldKind::Text, 3},
        {QStringLiteral("bdeCodigoPrograma"), FieldKind::Text, 4},
        {QStringLiteral("bdeCodigoProjetoAtividade"), FieldKind::Text, 4},
        {QStringLiteral("bdeCodigoElemento"), FieldKind::Text, 20},
        {QStringLiteral("bdeCodigoRecursoVinculado"), FieldKind::Text, 3},
        {QStringLiteral("bdeDotacaoInicial"), FieldKind::Text, 30},
        {QStringLiteral("bdeAtualizacaoMonetaria"), FieldKind::Text, 30},
        {QStringLiteral("bdeCreditoSuplementar"), FieldKind::Text, 30},
        {QStringLiteral("bdeCreditoEspecial"), FieldKind::Text, 30},
        {QStringLiteral("bdeCreditoExtraordinario"), FieldKind::Text, 30},
        {QStringLiteral("bdeReducaoDotacoes"), FieldKind::Text, 30},
        {QStringLiteral("bdeSuplementacaoRecursoVinculado"), FieldKind::Text, 30},
        {QStringLiteral("bdeReducaoPorRecursoVinculado"), FieldKind::Text, 30},
        {QStringLiteral("bdeValorEmpenhado"), FieldKind::Text, 30},
        {QStringLiteral("bdeValorLiquidado"), FieldKind::Text, 30},
        {QStringLiteral("bdeValorPago"), FieldKind::Text, 30},
        {QStringLiteral("bdeValorLimitadoLRF"), FieldKind::Text, 30},
        {QStringLiteral("bdeValorRecomposicaoDotacaoLRF"), FieldKind::Text, 30},
        {QStringLiteral("bdeValorPrevisaoRealizacaoTerminoExercicioLRF"), FieldKind::Text, 30},
    };
}

} // namespace

FileFamily Despesa()
{
    // The hash is shared by the prepare and fill closures. Fill only reads what prepare stored, so
    // if prepare has not run, every figure of every line comes out as 0.00.
    auto figures = std::make_shared<QHash<QString, Figures>>();

    FileFamily family;
    family.routine = QStringLiteral("Despesa");
    family.listName = kNames;
    family.writerName = QStringLiteral("BalanceteDespesa");
    family.logName = kNames;
    family.sql = QString::fromLatin1(kSql);
    family.fields = fieldTable();

    // Binds the same period parameters to every grouped statement.
    family.lookups = [](const RunState &state) {
        const fb::Params params = periodParams(state);
        QVector<FileFamily::Lookup> all;
        for (const GroupedFigure &g : groupedFigures())
            all.append({g.sql, params});
        return all;
    };

    family.prepare = [figures, lookups = family.lookups](FillContext &ctx) {
        // Clearing the hash first keeps figures from an earlier run from leaking into this one.
        figures->clear();
        const QVector<FileFamily::Lookup> statements = lookups(ctx.state());
        for (int s = 0; s < statements.size(); ++s) {
            const GroupedFigure &g = groupedFigures()[s];
            ctx.db().select(statements[s].sql, statements[s].params, [&](const fb::Cursor &c) {
                // A FICHA first seen in a later statement is inserted with all ten figures at
                // zero. Figures that no statement sets for it therefore stay 0.
                auto it = figures->find(fichaKey(c.text(0)));
                if (it == figures->end()) {
                    Figures zero;
                    zero.fill(0.0);
                    it = figures->insert(fichaKey(c.text(0)), zero);
                }
                // Result column i + 1 feeds figure g.figures[i]. Plain assignment is enough
                // because each grouped statement returns a given FICHA at most once.
                for (int i = 0; i < g.figures.size(); ++i)
                    (*it)[g.figures[i]] = c.number(i + 1); // an empty sum counts as 0
            });
        }
    };

    family.fill = [figures](const SourceRow &row, Record &rec, FillContext &ctx) {
        setCodigoEntidade(rec, CodigoEntidade, row.text(QStringLiteral("BDECODIGOENTIDADE")), ctx);

        rec.setDate(MesAnoMovimento, ctx.movementDate());
        rec.setText(CodigoOrgao, digits(row.text(QStringLiteral("BDECODIGOORGAO"))));
        rec.setText(CodigoUnidadeOrcamentaria, digits(row.text(QStringLiteral("BDECODIGOUNIDADEORCAMENTARIA"))));
        rec.setText(CodigoFuncao, digits(row.text(QStringLiteral("BDECODIGOFUNCAO"))));
        rec.setText(CodigoSubFuncao, digits(row.text(QStringLiteral("BDECODIGOSUBFUNCAO"))));
        rec.setText(CodigoPrograma, digits(row.text(QStringLiteral("BDECODIGOPROGRAMA"))));
        rec.setText(CodigoProjetoAtividade, digits(row.text(QStringLiteral("BDECODIGOPROJETOATIVIDADE"))));
        // The concatenated element code is reduced to its digits and then zero-padded to the
        // field's 20-character width.
        rec.setText(CodigoElemento, COMPLETA_ZEROS(digits(row.text(QStringLiteral("BDECODIGOELEMENTO"))), 20));
        rec.setText(CodigoRecursoVinculado, digits(row.text(QStringLiteral("BDECODIGORECURSOVINCULADO"))));

        // The formatted initial appropriation is kept so it can also be written as the end-of-year
        // forecast.
        const QString dotacao = centsText(row.number(QStringLiteral("BDEDOTACAOINICIAL")));
        rec.setText(DotacaoInicial, dotacao);
        rec.setText(AtualizacaoMonetaria, QStringLiteral("0.00"));

        // A line with no entry in the hash gets 0 for every figure.
        const auto it = figures->constFind(fichaKey(row.text(QStringLiteral("FICHA"))));
        for (int f = 0; f < FigureCount; ++f)
            rec.setText(FirstFigure + f, centsText(it == figures->constEnd() ? 0.0 : (*it)[f]));

        rec.setText(ValorRecomposicao, QStringLiteral("0.00"));
        rec.setText(ValorPrevisaoTermino, dotacao);
    };

    // Only lines with a committed amount are written; the list still counts every line.
    family.keep = [](const Record &rec) {
        // A line is dropped only when its committed-amount text is exactly "0.00".
        return rec.text(FirstFigure + ValorEmpenhado) != QLatin1String("0.00");
    };
    // Because counting is by source rows, lines rejected by keep are still counted.
    family.count = FileFamily::Count::SourceRows;
    return family;
}

} // namespace sigap::generators
