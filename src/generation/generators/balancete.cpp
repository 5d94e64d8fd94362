// Trial balance file (BalanceteVerificacao.xml): the month's trial balance is recomputed, then
// the month's period is written per entity and account, each balance split into a debit and
// a credit column by the account's nature.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"

#include "balance/trialbalance.h"
#include "generation/run.h"
#include "generation/runstate.h"
#include "sigap/valuehelpers.h"

namespace sigap::generators {

namespace {

const QString kArquivo = QStringLiteral("BALANCETEVERIFICACAO.XML");

enum Field {
    CodigoEntidade,
    MesAnoMovimento,
    CodigoConta,
    CodigoOrgaoUnidadeOrcamentaria,
    SaldoAnteriorContaDevedora,
    SaldoAnteriorContaCredora,
    MovimentoContaDevedora,
    MovimentoContaCredora,
    SaldoAtualContaDevedora,
    SaldoAtualContaCredora,
    DescricaoConta,
    TipoNivelConta,
    NumeroNivelConta,
    SistemaContabil,
};

// Balances are debit-positive; the nature D_C decides in which column a balance goes.
const char *const kSql =
    "SELECT A.UG EMPRESA, B.CODAUDESP BVECODIGOENTIDADE, A.BALCO BVECODIGOCONTA,"
    " C.TITCO BVEDESCRICAOCONTA, C.TIPO BVETIPONIVELCONTA,"
    " CASE WHEN C.D_C = 'D' THEN A.SALDO_INICIAL ELSE 0 END BVESALDOANTERIORCONTADEVEDORA,"
    " CASE WHEN C.D_C = 'C' THEN A.SALDO_INICIAL ELSE 0 END BVESALDOANTERIORCONTACREDORA,"
    " A.DEBIT BVESALDOMOVIMENTOCONTADEVEDORA, A.CREDI BVESALDOMOVIMENTOCONTACREDORA,"
    " CASE WHEN C.D_C = 'D' THEN A.SALDO_FINAL ELSE 0 END BVESALDOATUALCONTADEVEDORA,"
    " CASE WHEN C.D_C = 'C' THEN A.SALDO_FINAL ELSE 0 END BVESALDOATUALCONTACREDORA,"
    " CASE"
    "  WHEN SUBSTRING(A.BALCO FROM 14 FOR 2) <> '00' THEN '10'"
    "  WHEN SUBSTRING(A.BALCO FROM 12 FOR 2) <> '00' THEN '09'"
    "  WHEN SUBSTRING(A.BALCO FROM 10 FOR 2) <> '00' THEN '08'"
    "  WHEN SUBSTRING(A.BALCO FROM 8 FOR 2) <> '00' THEN '07'"
    "  WHEN SUBSTRING(A.BALCO FROM 6 FOR 2) <> '00' THEN '06'"
    "  WHEN SUBSTRING(A.BALCO FROM 5 FOR 1) <> '0' THEN '05'"
    "  WHEN SUBSTRING(A.BALCO FROM 4 FOR 1) <> '0' THEN '04'"
    "  WHEN SUBSTRING(A.BALCO FROM 3 FOR 1) <> '0' THEN '03'"
    "  WHEN SUBSTRING(A.BALCO FROM 2 FOR 1) <> '0' THEN '02'"
    "  WHEN SUBSTRING(A.BALCO FROM 1 FOR 1) <> '0' THEN '01'"
    " END BVENUMERONIVELCONTA,"
    " C.GRUPO BVESISTEMACONTABIL"
    " FROM CONPLA_TCE_MES A"
    " INNER JOIN TABEMPRESA B ON B.EMPRESA = A.UG"
    " INNER JOIN CONPLA_TCE C ON C.BALCO = A.BALCO"
    // Only the month's own period: the table keeps every period computed so far, and an
    // earlier month's rows would give each account a second, older set of figures.
    " WHERE A.MES = :MES";

QString valor(const SourceRow &row, const char *column)
{
    return FORMATA_VALOR(row.number(QLatin1String(column)));
}

void fill(const SourceRow &row, Record &rec, FillContext &ctx)
{
    // The entity code is written as its digits, leading zeros kept.
    const QString entidade = row.text(QStringLiteral("BVECODIGOENTIDADE"));
    if (codigoEntidadeInformado(entidade, ctx))
        rec.setText(CodigoEntidade, digits(entidade));

    rec.setDate(MesAnoMovimento, ctx.movementDate());

    const QString conta = row.text(QStringLiteral("BVECODIGOCONTA"));
    if (conta.trimmed().isEmpty())
        ctx.log(QStringLiteral("CAMPO CÓDIGO DA CONTA NÃO PODE SER VAZIO"), QStringLiteral("MÓDULO CONTAS"));
    else
        rec.setText(CodigoConta, COMPLETA_ZEROS(TRATA_CAMPO(QStringLiteral("I"), conta), 20));

    rec.setText(CodigoOrgaoUnidadeOrcamentaria, QStringLiteral("0000"));
    rec.setText(SaldoAnteriorContaDevedora, valor(row, "BVESALDOANTERIORCONTADEVEDORA"));
    rec.setText(SaldoAnteriorContaCredora, valor(row, "BVESALDOANTERIORCONTACREDORA"));
    rec.setText(MovimentoContaDevedora, valor(row, "BVESALDOMOVIMENTOCONTADEVEDORA"));
    rec.setText(MovimentoContaCredora, valor(row, "BVESALDOMOVIMENTOCONTACREDORA"));
    rec.setText(SaldoAtualContaDevedora, valor(row, "BVESALDOATUALCONTADEVEDORA"));
    rec.setText(SaldoAtualContaCredora, valor(row, "BVESALDOATUALCONTACREDORA"));

    const QString descricao = row.text(QStringLiteral("BVEDESCRICAOCONTA"));
    if (descricao.trimmed().isEmpty())
        ctx.log(QStringLiteral("CAMPO DESCRIÇÃO DA CONTA NÃO PODE SER VAZIO"), QStringLiteral("MÓDULO CONTAS"));
    else
        rec.setText(DescricaoConta, TRATA_CAMPO(QStringLiteral("C"), descricao));

    const QString tipo = row.text(QStringLiteral("BVETIPONIVELCONTA"));
    if (tipo.trimmed().isEmpty())
        ctx.log(QStringLiteral("CAMPO TIPO DO NIVEL DA CONTA NÃO PODE SER VAZIO"), QStringLiteral("MÓDULO CONTAS"));
    else
        rec.setText(TipoNivelConta, tipo);

    const QString nivel = row.text(QStringLiteral("BVENUMERONIVELCONTA"));
    if (nivel.trimmed().isEmpty())
        ctx.log(QStringLiteral("CAMPO NUMERO DO NIVEL DA CONTA NÃO PODE SER VAZIO"), QStringLiteral("MÓDULO CONTAS"));
    else
        rec.setText(NumeroNivelConta, nivel);

    // A synthetic account needs no accounting system.
    const QString sistema = row.text(QStringLiteral("BVESISTEMACONTABIL"));
    if (sistema.trimmed().isEmpty()) {
        if (tipo.trimmed() != QLatin1String("S"))
            ctx.log(QStringLiteral("CAMPO SISTEMA CONTABIL NÃO PODE SER VAZIO"),
                    QStringLiteral("MÓDULO DIÁRIO - RO - MENU PLANO DE CONTAS > MANUTENÇÃO (CONTA N.º ") + conta
                        + QStringLiteral(")"));
    } else {
        rec.setText(SistemaContabil, sistema);
    }
}

} // namespace

FileFamily Balancete()
{
    FileFamily s;
    s.routine = QStringLiteral("Balancete");
    s.listName = kArquivo;
    s.writerName = QStringLiteral("BalanceteVerificacao");
    s.logName = kArquivo;
    s.sql = QLatin1String(kSql);
    s.params = [](const RunState &st) {
        return fb::Params{{QStringLiteral("MES"), st.Mes}};
    };
    s.fields = {
        {QStringLiteral("bveCodigoEntidade"), FieldKind::Text, 4},
        {QStringLiteral("bveMesAnoMovimento"), FieldKind::Date, 0},
        {QStringLiteral("bveCodigoConta"), FieldKind::Text, 20},
        {QStringLiteral("bveCodigoOrgaoUnidadeOrcamentaria"), FieldKind::Text, 4},
        {QStringLiteral("bveSaldoAnteriorContaDevedora"), FieldKind::Text, 30},
        {QStringLiteral("bveSaldoAnteriorContaCredora"), FieldKind::Text, 30},
        {QStringLiteral("bveMovimentoContaDevedora"), FieldKind::Text, 30},
        {QStringLiteral("bveMovimentoContaCredora"), FieldKind::Text, 30},
        {QStringLiteral("bveSaldoAtualContaDevedora"), FieldKind::Text, 30},
        {QStringLiteral("bveSaldoAtualContaCredora"), FieldKind::Text, 30},
        {QStringLiteral("bveDescricaoConta"), FieldKind::Text, 255},
        {QStringLiteral("bveTipoNivelConta"), FieldKind::Text, 1},
        {QStringLiteral("bveNumeroNivelConta"), FieldKind::Text, 2},
        {QStringLiteral("bveSistemaContabil"), FieldKind::Text, 1},
    };
    // The month's trial balance is recomputed first: isolated for a chosen entity, joint for
    // all. Its result is not consulted; the file shows what the table holds afterwards, and
    // the computation's own messages reach the user during the run.
    s.prepare = [](FillContext &ctx) {
        const RunState &st = ctx.state();
        TrialBalance balance(ctx.db(), ctx.run().messages());
        if (st.todasEntidades())
            balance.CALCULA_BALANCETE(st.Mes, TrialBalance::Conjunto, QStringLiteral("0"));
        else
            balance.CALCULA_BALANCETE(st.Mes, TrialBalance::Isolado, st.Entidade);
    };
    s.prepareChangesData = true;
    s.fill = fill;
    return s;
}

} // namespace sigap::generators
