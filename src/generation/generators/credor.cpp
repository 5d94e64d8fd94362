// The creditor file: every creditor with a commitment in the year up to the reference month,
// once per entity, with a thorough check of its register (name, CPF/CNPJ, address).
#include "generation/generators/common.h"
#include "generation/generators/generators.h"

#include "data/database.h"
#include "generation/runstate.h"
#include "sigap/entitycode.h"
#include "sigap/valuehelpers.h"

#include <memory>

namespace sigap::generators {

namespace {

enum CredorField {
    CodigoEntidade,
    MesAnoMovimento,
    NomeCredor,
    CNPJCPF,
    InscricaoEstadual,
    InscricaoMunicipal,
    Endereco,
    Cidade,
    UF,
    CEP,
    Fone,
    Fax,
    TipoCredor,
};

QString fixNome(const QString &codif)
{
    return QStringLiteral("MÓDULO CONTAS - CADASTROS AUXILIARES > FORNECEDORES (COD.FORNEC nº ") + codif
        + QLatin1Char(')');
}

QString fixCadastro(const QString &codif)
{
    return QStringLiteral("MÓDULO CONTAS - MENU CADASTROS AUXILIARES - FORNECEDORES (COD.FORNEC nº ") + codif
        + QLatin1Char(')');
}

// Postal code: its digits as a number, at least eight digits with leading zeros; a longer
// number keeps its first eight.
QString formataCep(const QString &text)
{
    QString cep = digits(text);
    int zeros = 0;
    while (zeros < cep.size() - 1 && cep.at(zeros) == QLatin1Char('0'))
        ++zeros;
    cep.remove(0, zeros);
    if (cep.size() < 8)
        cep.prepend(QString(8 - cep.size(), QLatin1Char('0')));
    return cep.left(8);
}

// An integer field receiving a code: its integer value; a code that is not a plain integer
// is read through its digits, as with all entities.
void setCodigo(Record &r, int field, const QString &code)
{
    bool ok = false;
    const qint64 v = code.trimmed().toLongLong(&ok);
    r.setInteger(field, ok ? v : digits(code).toLongLong());
}

// Digits of an optional register value; empty stays empty, without log.
void setOpcional(Record &r, int field, const QString &text)
{
    if (text.trimmed().isEmpty())
        r.setNull(field);
    else
        r.setText(field, digits(text));
}

// The chosen entity's court code, read once per file.
FileFamily::Lookup courtCodeLookup(const RunState &state)
{
    const EntityCodeQuery query = entityCourtCodeQuery(state.Entidade);
    return {query.sql, query.params};
}

struct CredorRun
{
    bool entidadeEscolhida = false;
    QString codigoEntidade; // CODAUDESP of the chosen entity, read once per file
};

// CPF or CNPJ: a CNPJ for legal persons (type "01"), a CPF otherwise. A number whose check
// digits are wrong is logged with the court's own "NÃO PODE SER VAZIO" text, and its digits
// are written all the same.
void fillDocumento(const SourceRow &src, Record &r, FillContext &ctx, const QString &codif)
{
    const QString documento = src.text(QStringLiteral("CRECNPJCPF"));
    if (documento.trimmed().isEmpty()) {
        ctx.log(QStringLiteral("CAMPO CPF/CNPJ DO CREDOR NÃO PODE SER VAZIO"), fixCadastro(codif));
        return;
    }
    const QString digitos = digits(documento);
    if (src.text(QStringLiteral("CODTIP")).trimmed() == QLatin1String("01")) {
        if (!cnpjValido(digitos))
            ctx.log(QStringLiteral("CAMPO CNPJ DO CREDOR NÃO PODE SER VAZIO"), fixCadastro(codif));
    } else if (!cpfValido(digitos)) {
        ctx.log(QStringLiteral("CAMPO CPF DO CREDOR NÃO PODE SER VAZIO"), fixCadastro(codif));
    }
    r.setText(CNPJCPF, digitos);
}

// Address, city, state and postal code are required.
void fillEndereco(const SourceRow &src, Record &r, FillContext &ctx, const QString &codif)
{
    const struct
    {
        int field;
        const char *column;
        const char *descricao;
    } endereco[] = {
        {Endereco, "CREENDERECO", "CAMPO ENDERECO DO CREDOR NÃO PODE SER VAZIO"},
        {Cidade, "CRECIDADE", "CAMPO CIDADE DO CREDOR NÃO PODE SER VAZIO"},
        {UF, "CREUF", "CAMPO U.F. DA CIDADE DO CREDOR NÃO PODE SER VAZIO"},
        {CEP, "CRECEP", "CAMPO CEP DO CREDOR NÃO PODE SER VAZIO"},
    };
    for (const auto &e : endereco) {
        const QString value = src.text(QLatin1String(e.column));
        if (value.trimmed().isEmpty()) {
            ctx.log(QString::fromUtf8(e.descricao), fixCadastro(codif));
            continue;
        }
        if (e.field == CEP)
            r.setText(CEP, formataCep(value));
        else if (e.field == Endereco)
            // 30 characters although the element allows 50: the files the court already
            // imports carry the address so cut, and the cut stays.
            r.setText(Endereco, TRATA_CAMPO(QStringLiteral("C"), value).left(30));
        else
            r.setText(e.field, TRATA_CAMPO(QStringLiteral("C"), value));
    }
}

// One creditor record, in field order: entity code, date, name, document, registrations,
// address, telephones, type.
void fill(const CredorRun &run, const SourceRow &src, Record &r, FillContext &ctx)
{
    const QString codif = src.text(QStringLiteral("CODIF"));

    // Entity code: the chosen entity's, or the row's.
    if (!run.entidadeEscolhida)
        setCodigoEntidade(r, CodigoEntidade, src.text(QStringLiteral("CRECODIGOENTIDADE")), ctx,
                          kResolverParametrosEntidade);
    else if (codigoEntidadeInformado(run.codigoEntidade, ctx, kResolverParametrosEntidade))
        setCodigo(r, CodigoEntidade, run.codigoEntidade);

    r.setDate(MesAnoMovimento, ctx.movementDate());

    // The name: at least ten characters, as stored.
    r.setText(NomeCredor, TRATA_CAMPO(QStringLiteral("C"), src.text(QStringLiteral("CRENOMECREDOR"))));
    if (r.text(NomeCredor).size() < 10)
        ctx.log(QStringLiteral("NOME DO CREDOR COM MENOS DE 10 CARACTERES"), fixNome(codif));

    fillDocumento(src, r, ctx, codif);
    setOpcional(r, InscricaoEstadual, src.text(QStringLiteral("CREINSCRICAOESTADUAL")));
    setOpcional(r, InscricaoMunicipal, src.text(QStringLiteral("CREINSCRICAOMUNICIPAL")));
    fillEndereco(src, r, ctx, codif);
    setOpcional(r, Fone, src.text(QStringLiteral("CREFONE")));
    setOpcional(r, Fax, src.text(QStringLiteral("CREFAX")));
    r.setText(TipoCredor, TRATA_CAMPO(QStringLiteral("C"), src.text(QStringLiteral("CRETIPOCREDOR"))));
}

} // namespace

FileFamily Credor()
{
    FileFamily family;
    family.routine = QStringLiteral("Credor");
    family.listName = QStringLiteral("CREDOR.XML");
    family.writerName = QStringLiteral("Credor");
    family.logName = QStringLiteral("CREDOR.XML");
    family.sql = QStringLiteral(
        "SELECT DISTINCT A.CODIF, B.EMPRESA, A.CODTIP, C.CODAUDESP AS CRECODIGOENTIDADE, "
        "A.NOME AS CRENOMECREDOR, A.INSMF AS CRECNPJCPF, A.INEST AS CREINSCRICAOESTADUAL, "
        "CAST(NULL AS VARCHAR(15)) AS CREINSCRICAOMUNICIPAL, A.ENDER AS CREENDERECO, "
        "A.CEPCI AS CRECIDADE, A.UF AS CREUF, A.CEP AS CRECEP, A.TELEF AS CREFONE, A.FAX AS CREFAX, "
        "CAST('01' as VARCHAR(2)) AS CRETIPOCREDOR "
        "FROM DESPES D "
        "INNER JOIN DESFOR A ON A.CODIF = D.CODIF "
        "INNER JOIN DESDIS B ON B.FICHA = D.FICHA "
        "INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA "
        "WHERE EXTRACT(MONTH FROM D.DATAE) <= :MES AND EXTRACT(YEAR FROM D.DATAE) = :ANO");
    family.fields = {
        {QStringLiteral("creCodigoEntidade"), FieldKind::Integer},
        {QStringLiteral("creMesAnoMovimento"), FieldKind::Date},
        {QStringLiteral("creNomeCredor"), FieldKind::Text, 50},
        {QStringLiteral("creCNPJCPF"), FieldKind::Text, 18},
        {QStringLiteral("creInscricaoEstadual"), FieldKind::Text, 15},
        {QStringLiteral("creInscricaoMunicipal"), FieldKind::Text, 15},
        {QStringLiteral("creEndereco"), FieldKind::Text, 50},
        {QStringLiteral("creCidade"), FieldKind::Text, 30},
        {QStringLiteral("creUF"), FieldKind::Text, 2},
        {QStringLiteral("creCEP"), FieldKind::Text, 9},
        {QStringLiteral("creFone"), FieldKind::Text, 15},
        {QStringLiteral("creFax"), FieldKind::Text, 15},
        {QStringLiteral("creTipoCredor"), FieldKind::Text, 2},
    };

    auto run = std::make_shared<CredorRun>();

    // With an entity chosen every record carries that entity's court code: read it once.
    family.lookups = [](const RunState &state) {
        QVector<FileFamily::Lookup> all;
        if (!state.todasEntidades())
            all.append(courtCodeLookup(state));
        return all;
    };
    family.prepare = [run](FillContext &ctx) {
        run->entidadeEscolhida = !ctx.state().todasEntidades();
        run->codigoEntidade.clear();
        if (!run->entidadeEscolhida)
            return;
        const FileFamily::Lookup entity = courtCodeLookup(ctx.state());
        bool found = false;
        ctx.db().select(entity.sql, entity.params, [&](const fb::Cursor &c) {
                            if (!found)
                                run->codigoEntidade = c.text(0);
                            found = true;
                        });
    };

    family.fill = [run](const SourceRow &src, Record &r, FillContext &ctx) { fill(*run, src, r, ctx); };
    return family;
}

} // namespace sigap::generators
