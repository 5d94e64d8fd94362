// Commitment file (Empenho.xml): every commitment of the year up to the reference month and
// every remaining-payables commitment carried into the year, classified with the budget
// classification of the year it was made in.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"
#include "sigap/valuehelpers.h"

namespace sigap::generators {

namespace {

// The log uses this name, while the list name set in EMPENHOS() is "EMPENHO.XML".
const QString kLog = QStringLiteral("EMPENHOS.XML");

// Commitments of the year (budget lines) and remaining payables (extra-budgetary lines of
// account 3211, whatever their date, with the previous year's classification), by number.
const char *const kSql = R"SQL(
SELECT B.EMPRESA,
  CAST(COALESCE(C.CODAUDESP,'0') AS INTEGER) AS empCodigoEntidade,
  CAST(B.PODER AS INTEGER) AS empCodigoOrgao,
  CAST(B.ORGAO AS INTEGER) AS empCodigoUnidadeOrcamentaria,
  CAST(B.FUNCAO AS INTEGER) AS empCodigoFuncao,
  CAST(B.SUBFUNCAO AS INTEGER) AS empCodigoSubFuncao,
  CAST(B.PROGRAMA AS INTEGER) AS empCodigoPrograma,
  CAST(B.PROJATIV AS INTEGER) AS empCodigoProjetoAtividade,
  CAST(A.CATEC AS VARCHAR(15)) AS empCodigoRubricaDespesa,
  CAST(A.VINGRUPO AS INTEGER) AS empCodigoRecursoVinculado,
  CAST(A.VINCODIGO AS INTEGER) AS empContrapartida,
  CAST(A.NEMPG AS INTEGER) AS empNumero,
  A.DATAE AS empData,
  CAST(A.VADEM AS VARCHAR(30)) AS empValor,
  CASE WHEN A.VADEM > 0 THEN '+' WHEN A.VADEM < 0 THEN '-' ELSE '+' END AS empSinalValor,
  D.INSMF AS empCnpjCpf,
  HISTORICO_255 AS empHistorico
FROM DESPES A
  INNER JOIN DESDIS B ON B.FICHA = A.FICHA
  INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA
  INNER JOIN DESFOR D ON D.CODIF = A.CODIF
WHERE B.EXTRA = 'N'
  AND EXTRACT(MONTH FROM A.DATAE) <= :MES
  AND EXTRACT(YEAR FROM A.DATAE) = :ANO
UNION ALL
SELECT B.EMPRESA,
  CAST(COALESCE(C.CODAUDESP,'0') AS INTEGER) AS empCodigoEntidade,
  CAST(SUBSTRING(COALESCE(A.CODLO_ANT,'0') FROM 1 FOR 2) AS INTEGER) AS empCodigoOrgao,
  CAST(SUBSTRING(COALESCE(A.CODLO_ANT,'0') FROM 3 FOR 2) AS INTEGER) AS empCodigoUnidadeOrcamentaria,
  CAST(SUBSTRING(COALESCE(A.CFPRO_ANT,'0') FROM 1 FOR 2) AS INTEGER) AS empCodigoFuncao,
  CAST(SUBSTRING(COALESCE(A.CFPRO_ANT,'0') FROM 4 FOR 3) AS INTEGER) AS empCodigoSubFuncao,
  CAST(SUBSTRING(COALESCE(A.CFPRO_ANT,'0') FROM 8 FOR 4) AS INTEGER) AS empCodigoPrograma,
  CAST(SUBSTRING(COALESCE(A.CFPRO_ANT,'0') FROM 13 FOR 4) AS INTEGER) AS empCodigoProjetoAtividade,
  CAST(A.CATEC_ANT AS VARCHAR(15)) AS empCodigoRubricaDespesa,
  CAST(A.VINGRUPO AS INTEGER) AS empCodigoRecursoVinculado,
  CAST(A.VINCODIGO AS INTEGER) AS empContrapartida,
  CAST(A.NEMPG AS INTEGER) AS empNumero,
  A.DATAE AS empData,
  CAST(A.VADEM AS VARCHAR(30)) AS empValor,
  CASE WHEN A.VADEM > 0 THEN '+' WHEN A.VADEM < 0 THEN '-' ELSE '+' END AS empSinalValor,
  D.INSMF AS empCnpjCpf,
  HISTORICO_255 AS empHistorico
FROM DESPES A
  INNER JOIN DESDIS B ON B.FICHA = A.FICHA
  INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA
  INNER JOIN DESFOR D ON D.CODIF = A.CODIF
WHERE B.EXTRA = 'S'
  AND SUBSTRING(B.BALCO FROM 1 FOR 4) = '3211'
ORDER BY 12
)SQL";

// Values index fieldTable() and must keep its order.
enum Field {
    CodigoEntidade,
    MesAnoMovimento,
    CodigoOrgao,
    CodigoUnidadeOrcamentaria,
    CodigoFuncao,
    CodigoSubFuncao,
    CodigoPrograma,
    CodigoProjetoAtividade,
    CodigoRubricaDespesa,
    CodigoRecursoVinculado,
    Contrapartida,
    Numero,
    Data,
    Valor,
    SinalValor,
    CnpjCpf,
    Historico,
};

QVector<FieldDef> fieldTable()
{
    return {
        {QStringLiteral("empCodigoEntidade"), FieldKind::Integer},
        {QStringLiteral("empMesAnoMovimento"), FieldKind::Date},
        {QStringLiteral("empCodigoOrgao"), FieldKind::Integer},
        {QStringLiteral("empCodigoUnidadeOrcamentaria"), FieldKind::Integer},
        {QStringLiteral("empCodigoFuncao"), FieldKind::Integer},
        {QStringLiteral("empCodigoSubFuncao"), FieldKind::Integer},
        {QStringLiteral("empCodigoPrograma"), FieldKind::Integer},
        {QStringLiteral("empCodigoProjetoAtividade"), FieldKind::Integer},
        {QStringLiteral("empCodigoRubricaDespesa"), FieldKind::Text, 20},
        {QStringLiteral("empCodigoRecursoVinculado"), FieldKind::Integer},
        {QStringLiteral("empContrapartida"), FieldKind::Integer},
        {QStringLiteral("empNumero"), FieldKind::Text, 13},
        {QStringLiteral("empData"), FieldKind::Timestamp},
        {QStringLiteral("empValor"), FieldKind::Text, 30},
        {QStringLiteral("empSinalValor"), FieldKind::Text, 1},
        {QStringLiteral("empCnpjCpf"), FieldKind::Text, 18},
        {QStringLiteral("empHistorico"), FieldKind::Text, 255},
    };
}

// Integer value of an identifier's digits (digits() never yields an empty text).
qint64 digitsValue(const QString &text) { return digits(text).toLongLong(); }

// Appends the commitment number to a location for log messages. For example, resolver("X", "12")
// gives "X (EMPENHO Nº 12)".
QString resolver(const QString &where, const QString &numero)
{
    return where + QStringLiteral(" (EMPENHO Nº ") + numero + QLatin1Char(')');
}

void fill(const SourceRow &row, Record &rec, FillContext &ctx)
{
    const QString numero = row.text(QStringLiteral("empNumero"));

    // The entity code comes from the SQL as a COALESCE to '0', so a missing code becomes entity 0
    // rather than a logged error.
    rec.setInteger(CodigoEntidade, digitsValue(row.text(QStringLiteral("empCodigoEntidade"))));
    rec.setDate(MesAnoMovimento, ctx.movementDate());
    rec.setInteger(CodigoOrgao, digitsValue(row.text(QStringLiteral("empCodigoOrgao"))));
    rec.setInteger(CodigoUnidadeOrcamentaria,
                   digitsValue(row.text(QStringLiteral("empCodigoUnidadeOrcamentaria"))));

    // Classification codes that must be present (check A).
    struct Required
    {
        // The record field to fill.
        Field field;
        // The source column name, resolved with row.column().
        const char *column;
        // The log message written when the column is null or blank.
        const char *description;
    };
    // Each entry ties a record field to its source column and to the message logged when that
    // column is missing.
    static const Required required[] = {
        {CodigoFuncao, "empCodigoFuncao", "CAMPO CÓDIGO DA FUNÇÃO NÃO PODE SER VAZIO"},
        {CodigoSubFuncao, "empCodigoSubFuncao", "CAMPO CÓDIGO DA SUBFUNÇÃO NÃO PODE SER VAZIO"},
        {CodigoPrograma, "empCodigoPrograma", "CAMPO CÓDIGO DO PROGRAMA NÃO PODE SER VAZIO"},
        {CodigoProjetoAtividade, "empCodigoProjetoAtividade",
         "CAMPO CÓDIGO DO PROJETO ATIVIDADE NÃO PODE SER VAZIO"},
        {CodigoRubricaDespesa, "empCodigoRubricaDespesa", "CAMPO RUBRICA DA DESPESA NÃO PODE SER VAZIO"},
    };
    // A missing code is logged and its field is left unset, and the loop carries on with the
    // remaining codes. The rubric is kept as text, treated with "I" and zero-padded to 15; every
    // other code is stored as the integer of its digits.
    for (const Required &r : required) {
        const int c = row.column(QString::fromLatin1(r.column));
        // A null column and a blank text are treated the same way.
        if (row.isNull(c) || row.text(c).trimmed().isEmpty()) {
            ctx.log(QString::fromUtf8(r.description), resolver(kResolverEntidade, numero));
            continue;
        }
        if (r.field == CodigoRubricaDespesa)
            rec.setText(r.field, COMPLETA_ZEROS(TRATA_CAMPO(QStringLiteral("I"), row.text(c)), 15));
        else
            rec.setInteger(r.field, digitsValue(row.text(c)));
    }

    rec.setInteger(CodigoRecursoVinculado, digitsValue(row.text(QStringLiteral("empCodigoRecursoVinculado"))));
    rec.setInteger(Contrapartida, digitsValue(row.text(QStringLiteral("empContrapartida"))));

    // Year of the commitment's own date (a remaining payable keeps its previous year).
    const QDate data = row.date(QStringLiteral("empData"));
    // The year is padded to four digits. With an invalid date the prefix is empty, and the number
    // is just numeroEmpenho(numero). For example, a 2023 date gives "2023" followed by
    // numeroEmpenho(numero).
    const QString ano = data.isValid() ? QString::number(data.year()).rightJustified(4, QLatin1Char('0'))
                                       : QString();
    rec.setText(Numero, ano + numeroEmpenho(numero));
    // The timestamp is set only for a valid date; otherwise the field stays unset.
    if (data.isValid())
        rec.setTimestamp(Data, row.timestamp(QStringLiteral("empData")));

    // Value and sign travel apart: the value never carries a minus.
    rec.setText(Valor, TRATA_CAMPO(QStringLiteral("V"), row.text(QStringLiteral("empValor"))));
    // The sign comes from the SQL CASE, which writes '+' for a zero value as well as for a
    // positive one.
    rec.setText(SinalValor, TRATA_CAMPO(QStringLiteral("C"), row.text(QStringLiteral("empSinalValor"))));

    const QString documento = row.text(QStringLiteral("empCnpjCpf"));
    // A blank supplier document is logged against the supplier register, and CnpjCpf is left
    // unset.
    if (documento.trimmed().isEmpty())
        ctx.log(QStringLiteral("CPF DO FORNECEDOR DO EMPENHO NÃO PODE SER VAZIO"),
                resolver(QStringLiteral("MÓDULO CONTAS - CADASTROS AUXILIARES - FORNECEDORES"), numero));
    else
        rec.setText(CnpjCpf, TRATA_CAMPO(QStringLiteral("I"), documento));

    // Both history checks below report the same location.
    const QString onde = resolver(QStringLiteral("MÓDULO CONTAS - MENU DESPESAS - EMPENHO"), numero);
    const QString historico = row.text(QStringLiteral("empHistorico"));
    if (historico.trimmed().isEmpty())
        ctx.log(QStringLiteral("HISTÓRICO DO EMPENHO NÃO PODE SER VAZIO"), onde);
    else
        rec.setText(Historico, TRATA_CAMPO(QStringLiteral("C"), historico));
    // This reads the record, not the row. An empty history therefore triggers both messages, and
    // the length is measured after TRATA_CAMPO treatment.
    if (rec.text(Historico).size() < 10)
        ctx.log(QStringLiteral("HISTÓRICO DO EMPENHO COM MENOS DE 10 CARACTERES"), onde);
}

} // namespace

FileFamily EMPENHOS()
{
    FileFamily family;
    family.routine = QStringLiteral("EMPENHOS");
    family.listName = QStringLiteral("EMPENHO.XML");
    family.writerName = QStringLiteral("Empenho");
    family.logName = kLog;
    // replace() substitutes every occurrence, so the placeholder is filled in both halves of the
    // UNION with the first 255 characters of A.PRODU.
    family.sql = QString::fromLatin1(kSql).replace(QLatin1String("HISTORICO_255"), textHeadSql(QStringLiteral("A.PRODU"), 255));
    family.fields = fieldTable();
    family.fill = fill;
    return family;
}

} // namespace sigap::generators
