// Revenue file (Receita.xml): per budget revenue line, the amount collected in each month up
// to the reference month and the collection target of each bimester. Lines that collected
// nothing up to the reference month are left out.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"
#include "generation/runstate.h"
#include "sigap/valuehelpers.h"

namespace sigap::generators {

namespace {

const QString kNames = QStringLiteral("RECEITA.XML");

const char *const kMonths[12] = {"JANEIRO", "FEVEREIRO", "MARCO",    "ABRIL",   "MAIO",     "JUNHO",
                                 "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char *const kMonthElements[12] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// The amount collected per month is summed per line in one pass over the year's receipts
// (a derived table grouped by FICHA) instead of twelve correlated sub-selects per line; a
// line without receipts gets 0, exactly as COALESCE(SUM(...),0) of a sub-select gives it.
QString sourceSql()
{
    QString sql = QStringLiteral("SELECT DISTINCT A.CODRE,\n"
                                 "  CASE WHEN SUBSTRING(A.CODRE FROM 1 FOR 5) = '9999.' THEN 'S' ELSE 'N' END AS EXTRA,\n"
                                 "  A.EMPRESA,\n"
                                 "  B.CODAUDESP AS RECCODIGOENTIDADE,\n"
                                 "  A.CODRE AS RECCONTARECEITA,\n"
                                 "  CAST('0000' AS VARCHAR(4)) AS RECCODIGOORGAOUNIDADE,\n");
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral("  COALESCE(R.M%1,0) AS RECREALIZADA%2,\n")
                   .arg(m, 2, 10, QLatin1Char('0'))
                   .arg(QString::fromLatin1(kMonths[m - 1]));
    sql += QStringLiteral("  COALESCE(C.VJANEIRO+C.VFEVEREIRO,0) AS RECMETAARRECADACAO1OBIMESTRE,\n"
                          "  COALESCE(C.VMARCO+C.VABRIL,0) AS RECMETAARRECADACAO2OBIMESTRE,\n"
                          "  COALESCE(C.VMAIO+C.VJUNHO,0) AS RECMETAARRECADACAO3OBIMESTRE,\n"
                          "  COALESCE(C.VJULHO+C.VAGOSTO,0) AS RECMETAARRECADACAO4OBIMESTRE,\n"
                          "  COALESCE(C.VSETEMBRO+C.VOUTUBRO,0) AS RECMETAARRECADACAO5OBIMESTRE,\n"
                          "  COALESCE(C.VNOVEMBRO+C.VDEZEMBRO,0) AS RECMETAARRECADACAO6OBIMESTRE\n"
                          "FROM RECDIS A\n"
                          "  INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA\n"
                          "  LEFT JOIN PREREC C ON C.CODRE = A.CODRE AND A.EXTRA = 'N'\n"
                          "  LEFT JOIN (SELECT RECEIT.FICHA");
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral(",\n      SUM(CASE WHEN EXTRACT(MONTH FROM RECEIT.DTREC) = %1 THEN RECEIT.VAREC END) AS M%2")
                   .arg(m)
                   .arg(m, 2, 10, QLatin1Char('0'));
    sql += QStringLiteral("\n    FROM RECEIT WHERE EXTRACT(YEAR FROM RECEIT.DTREC) = :ANO\n"
                          "    GROUP BY RECEIT.FICHA) R ON R.FICHA = A.FICHA\n");
    return sql;
}

QString monthColumn(int m) { return QStringLiteral("RECREALIZADA") + QString::fromLatin1(kMonths[m - 1]); }
QString targetColumn(int b) { return QStringLiteral("RECMETAARRECADACAO%1OBIMESTRE").arg(b); }

enum Field { CodigoEntidade, MesAnoMovimento, CodigoContaReceita, CodigoOrgaoUnidade, FirstMonth };
constexpr int FirstTarget = FirstMonth + 12;

QVector<FieldDef> fieldTable()
{
    QVector<FieldDef> fields = {
        {QStringLiteral("recCodigoEntidade"), FieldKind::Integer},
        {QStringLiteral("recMesAnoMovimento"), FieldKind::Date},
        {QStringLiteral("recCodigoContaReceita"), FieldKind::Text, 20},
        {QStringLiteral("recCodigoOrgaoUnidadeOrcamentaria"), FieldKind::Text, 4},
    };
    for (int m = 1; m <= 12; ++m)
        fields.append({QStringLiteral("recRealizada") + QString::fromLatin1(kMonthElements[m - 1]), FieldKind::Text, 30});
    for (int b = 1; b <= 6; ++b)
        fields.append({QStringLiteral("recMetaArrecadacao%1oBimestre").arg(b), FieldKind::Text, 30});
    return fields;
}

// Only budget revenue lines with some amount or target take part.
bool takesPart(const SourceRow &row)
{
    if (row.text(QStringLiteral("EXTRA")) != QLatin1String("N"))
        return false;
    for (int m = 1; m <= 12; ++m)
        if (row.number(monthColumn(m)) != 0)
            return true;
    for (int b = 1; b <= 6; ++b)
        if (row.number(targetColumn(b)) != 0)
            return true;
    return false;
}

void fill(const SourceRow &row, Record &rec, FillContext &ctx)
{
    setCodigoEntidade(rec, CodigoEntidade, row.text(QStringLiteral("RECCODIGOENTIDADE")), ctx);

    rec.setDate(MesAnoMovimento, ctx.movementDate());
    rec.setText(CodigoContaReceita,
                COMPLETA_ZEROS(TRATA_CAMPO(QStringLiteral("I"), row.text(QStringLiteral("RECCONTARECEITA"))), 20));
    rec.setText(CodigoOrgaoUnidade, TRATA_CAMPO(QStringLiteral("I"), row.text(QStringLiteral("RECCODIGOORGAOUNIDADE"))));

    // Months after the reference month are reported as zero.
    const int mes = ctx.state().Mes;
    for (int m = 1; m <= 12; ++m)
        rec.setText(FirstMonth + m - 1, m <= mes ? centsText(row.number(monthColumn(m))) : QStringLiteral("0.00"));
    for (int b = 1; b <= 6; ++b)
        rec.setText(FirstTarget + b - 1, centsText(row.number(targetColumn(b))));
}

// A line that collected nothing up to the reference month is not written, whatever its
// targets.
bool keep(const Record &rec)
{
    for (int m = 0; m < 12; ++m)
        if (rec.text(FirstMonth + m) != QLatin1String("0.00"))
            return true;
    return false;
}

} // namespace

FileFamily Receita()
{
    FileFamily family;
    family.routine = QStringLiteral("Receita");
    family.listName = kNames;
    family.writerName = QStringLiteral("Receita");
    family.logName = kNames;
    family.sql = sourceSql();
    family.fields = fieldTable();
    family.takesPart = takesPart;
    family.fill = fill;
    family.keep = keep;
    family.count = FileFamily::Count::Written;
    return family;
}

} // namespace sigap::generators
