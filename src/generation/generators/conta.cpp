// The bank account files: the bank and cash accounts moved in the year up to the reference
// month, and the account-operation file, which is always written without records.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"

#include "generation/run.h"
#include "generation/xmlwriter.h"
#include "sigap/valuehelpers.h"

namespace sigap::generators {

namespace {

// Field indices in the same order as family.fields. fill writes each field by this position, so
// the two lists must stay aligned whenever a field is added or moved.
enum ContaField {
    CodigoEntidade,
    MesAnoMovimento,
    CodigoContaBalancete,
    CodigoOrgaoUnidade,
    CodigoRecursoVinculado,
    CodigoBanco,
    CodigoAgenciaBanco,
    NumeroContaCorrente,
    TipoConta,
    ClassificacaoConta,
};

} // namespace

// The query takes accounts with ledger entries up to :MES of :ANO, leaving out IE codes 33 and 34
// and grouping by the listed account columns. fill turns each grouped row into one record.
FileFamily Conta()
{
    FileFamily family;
    family.routine = QStringLiteral("Conta");
    family.listName = QStringLiteral("CONTADISPONIBILIDADE.XML");
    family.writerName = QStringLiteral("ContaDisponibilidade");
    family.logName = QStringLiteral("CONTADISPONIBILIDADE.XML");
    // Aliases are limited to 31 characters: the court account and the budget unit columns
    // are read under shorter names.
    family.sql = QStringLiteral(
        "SELECT A.EMPRESA, B.CODAUDESP AS DISCODIGOENTIDADE, "
        "TC.BALCO AS DISCODIGOCONTABALANCETE, "
        "CAST('0000' AS VARCHAR(4)) AS DISCODIGOORGAOUNIDADE, "
        "A.VINGRUPO AS DISCODIGORECURSOVINCULADO, "
        "'00' || COALESCE(A.BANCO, '000') AS DISCODIGOBANCO, "
        "COALESCE(A.AGENCIA, '00000') AS DISCODIGOAGENCIABANCO, "
        "A.CONTAC AS DISNUMEROCONTACORRENTE, "
        "CASE WHEN SUBSTRING(A.BALCO FROM 1 FOR 4) = '3111' THEN '1' "
        "WHEN A.TIPO = 'CM' THEN '2' ELSE '9' END AS DISTIPOCONTA, "
        "CASE B.TIPO WHEN '1' THEN '1' WHEN '2' THEN '2' WHEN '8' THEN '3' ELSE '9' END "
        "AS DISCLASSIFICACAOCONTA "
        "FROM CONDIA_TCE TC "
        "INNER JOIN DESCON A ON A.CONTA = TC.CONTA "
        "INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA "
        "WHERE EXTRACT(MONTH FROM TC.DATAE) <= :MES AND EXTRACT(YEAR FROM TC.DATAE) = :ANO "
        "AND A.BALCO_TCE = TC.BALCO AND TC.IE NOT IN ('33', '34') "
        "GROUP BY A.EMPRESA, B.CODAUDESP, TC.BALCO, A.VINGRUPO, A.BANCO, A.AGENCIA, A.CONTAC, "
        "A.CONTA, A.TIPO, B.TIPO, A.BALCO");
    // These declared lengths are what each field accepts. The court account is padded to its full
    // 20 in fill.
    family.fields = {
        {QStringLiteral("disCodigoEntidade"), FieldKind::Integer},
        {QStringLiteral("disMesAnoMovimento"), FieldKind::Date},
        {QStringLiteral("disCodigoContaBalanceteVerificacao"), FieldKind::Text, 20},
        {QStringLiteral("disCodigoOrgaoUnidadeOrcamentaria"), FieldKind::Text, 4},
        {QStringLiteral("disCodigoRecursoVinculado"), FieldKind::Text, 3},
        {QStringLiteral("disCodigoBanco"), FieldKind::Text, 5},
        {QStringLiteral("disCodigoAgenciaBanco"), FieldKind::Text, 6},
        {QStringLiteral("disNumeroContaCorrente"), FieldKind::Text, 16},
        {QStringLiteral("disTipoConta"), FieldKind::Text, 1},
        {QStringLiteral("disClassificacaoConta"), FieldKind::Text, 1},
    };

    family.fill = [](const SourceRow &src, Record &r, FillContext &ctx) {
        // An empty code is logged against the parameters screen and leaves this field unset. The
        // rest of the record is still filled.
        setCodigoEntidade(r, CodigoEntidade, src.text(QStringLiteral("DISCODIGOENTIDADE")), ctx,
                          kResolverParametrosEntidade);

        r.setDate(MesAnoMovimento, ctx.movementDate());

        const QString conta = src.text(QStringLiteral("DISCODIGOCONTABALANCETE"));
        // An empty account is written as twenty zeros rather than left empty, and it is logged
        // against the accounts module. Otherwise its digits are completed with zeros to 20 by
        // COMPLETA_ZEROS.
        if (conta.trimmed().isEmpty()) {
            r.setText(CodigoContaBalancete, QString(20, QLatin1Char('0')));
            ctx.log(QStringLiteral("CAMPO CÓDIGO DA CONTA NÃO PODE SER VAZIO"), QStringLiteral("MÓDULO CONTAS "));
        } else {
            r.setText(CodigoContaBalancete, COMPLETA_ZEROS(digits(conta), 20));
        }

        // Always "0000", the same constant the query selects. That column is never read.
        r.setText(CodigoOrgaoUnidade, QStringLiteral("0000"));
        r.setText(CodigoRecursoVinculado, digits(src.text(QStringLiteral("DISCODIGORECURSOVINCULADO"))));
        // The query prefixes "00" to the bank code, which defaults to "000". A bank stored as
        // "001" therefore reaches this line as "00001", five digits.
        r.setText(CodigoBanco, digits(src.text(QStringLiteral("DISCODIGOBANCO"))));
        // The agency is cut to five characters before its digits are taken. Any separator within
        // those five reduces the digits kept.
        r.setText(CodigoAgenciaBanco, digits(src.text(QStringLiteral("DISCODIGOAGENCIABANCO")).left(5)));
        r.setText(NumeroContaCorrente, digits(src.text(QStringLiteral("DISNUMEROCONTACORRENTE"))));
        // The query decides this value: "1" for ledger accounts starting 3111, "2" for type CM,
        // and "9" for everything else.
        r.setText(TipoConta, digits(src.text(QStringLiteral("DISTIPOCONTA"))));
        r.setText(ClassificacaoConta, digits(src.text(QStringLiteral("DISCLASSIFICACAOCONTA"))));
    };
    return family;
}

FileFamily ContaOperacao()
{
    FileFamily family;
    family.routine = QStringLiteral("ContaOperacao");
    family.listName = QStringLiteral("CONTAOPERACAO.XML");
    family.writerName = QStringLiteral("ContaOperacao");
    family.logName = QStringLiteral("CONTAOPERACAO.XML");
    // Written without records and without reading the database, through the same checked
    // write as every other file.
    family.custom = [](GenerationRun &run) {
        RunState &state = run.state();
        // A cancelled run writes nothing, not even the empty file.
        if (state.cancelled())
            return;
        // The flag is reset before writing, so after this call it reflects only this file's write.
        state.ErroNoArquivo = false;
        run.CRIAR_ARQ(QStringLiteral("CONTAOPERACAO.XML"));
        // An empty OutputTable is passed, so the file holds no records. When the write fails,
        // Fecha_arq is not called.
        if (!GERA_XML(QStringLiteral("ContaOperacao"), OutputTable(), state, run.messages()))
            return;
        // The trailing 0 matches the empty table just written.
        run.Fecha_arq(QStringLiteral("CONTAOPERACAO.XML"), 0);
    };
    return family;
}

} // namespace sigap::generators
