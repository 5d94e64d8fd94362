/*
 * Builds parameterised SQL that looks up a budget unit in TABUNIDADE or an economic category in
 * TABCATEC. consultaPorCodigo() cuts a typed code at fixed positions and matches each piece with
 * LIKE, and consultaPorNome() hands the upper-cased name to MONTA_FILTRO_PARAMETROS. Both append
 * their table's ordering, and any mode other than LocalizaUnidade uses the category table.
 */
#include "reports/localizadespesa.h"

#include "sigap/valuehelpers.h"

namespace sigap {

namespace {

struct Parte
{
    const char *coluna;
    int inicio;  // 1-based position in the code box
    int tamanho;
};

// The code is cut at fixed positions: the category "3.1.90.11.00" gives categoria "3", grupo "1",
// modalidade "90", elemento "11" and desdobro "00". Positions 2, 4, 7 and 10 are never read.
const Parte kUnidade[] = {{"poder", 1, 2}, {"orgao", 3, 2}, {"unidade", 5, 2}};
const Parte kCategoria[] = {
    {"categoria", 1, 1}, {"grupo", 3, 1}, {"modalidade", 5, 2}, {"elemento", 8, 2}, {"desdobro", 11, 2}};

const char *tabela(int modo)
{
    return modo == LocalizaUnidade ? "TABUNIDADE" : "TABCATEC";
}

const char *ordem(int modo)
{
    return modo == LocalizaUnidade ? " order by poder, orgao, unidade"
                                   : " order by categoria, grupo, modalidade, elemento, desdobro";
}

} // namespace

ConsultaLocaliza consultaPorCodigo(int modo, const QString &codigo)
{
    QString text = codigo;
    // A blank becomes "_", which matches any one character in LIKE. A piece past the end of a
    // short code is empty, so its parameter is just "%" and matches any value.
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    ConsultaLocaliza q;
    q.sql = QStringLiteral("select * from ") + QLatin1String(tabela(modo)) + QStringLiteral(" where ");
    auto add = [&](const Parte *begin, const Parte *end) {
        for (const Parte *p = begin; p != end; ++p) {
            const QString name = QString::fromLatin1(p->coluna).toUpper();
            if (p != begin)
                q.sql += QStringLiteral(" and ");
            // Each parameter is named after its column in upper case, e.g. :MODALIDADE.
            q.sql += QLatin1String(p->coluna) + QStringLiteral(" like CAST(:") + name + QStringLiteral(" AS VARCHAR(255))");
            q.params.insert(name, text.mid(p->inicio - 1, p->tamanho) + QLatin1Char('%'));
        }
    };
    if (modo == LocalizaUnidade)
        add(std::begin(kUnidade), std::end(kUnidade));
    else
        add(std::begin(kCategoria), std::end(kCategoria));
    q.sql += QLatin1String(ordem(modo));
    return q;
}

ConsultaLocaliza consultaPorNome(int modo, const QString &nome)
{
    const FiltroSql filtro = MONTA_FILTRO_PARAMETROS(QStringLiteral("NOME"), nome.toUpper().trimmed());
    ConsultaLocaliza q;
    q.sql = QStringLiteral("select * from ") + QLatin1String(tabela(modo)) + QStringLiteral(" where ") + filtro.sql
        + QLatin1String(ordem(modo));
    q.params = filtro.params;
    return q;
}

} // namespace sigap
