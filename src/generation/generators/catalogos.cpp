// The budget-structure catalogs: órgão, unidade orçamentária, função, subfunção, programa,
// projeto/atividade, rubrica da despesa and recurso vinculado. One record per distinct
// combination of the year's budget lines (or commitments) with the entity and a name table.
#include "generation/generators/common.h"
#include "generation/generators/generators.h"

#include "data/database.h"
#include "generation/runstate.h"
#include "sigap/valuehelpers.h"

#include <cmath>
#include <memory>

namespace sigap::generators {

namespace {

// Every name and description the catalogs write passes through this helper, so all of them get the
// same "C" treatment of TRATA_CAMPO.
QString plain(const QString &text) { return TRATA_CAMPO(QStringLiteral("C"), text); }

// The first field of every catalog: the entity's court code (the catalogs say where to
// correct it in their own words).
void fillEntityCode(const SourceRow &row, const QString &column, Record &record, int field, FillContext &context)
{
    // Each catalog passes its own entity column and field index, but they all share
    // kResolverParametrosEntidade as the resolver text given to setCodigoEntidade.
    setCodigoEntidade(record, field, row.text(column), context, kResolverParametrosEntidade);
}

// ---- the four plain code-and-name catalogs (and projeto/atividade) ----------------------

struct PlainCatalog
{
    QString routine, listName, writerName;
    // Lower-case prefix of the file's element names, e.g. "org" + "CodigoEntidade" gives
    // "orgCodigoEntidade".
    QString prefix;      // "org", "fun", ...
    QString tag;         // upper-case column prefix of the query: "ORG", "FUN", ...
    // Used twice in the query: as the DESDIS column and as the join key of nameTable, so the name
    // table must have a column of the same name.
    QString codeColumn;  // column of DESDIS holding the code (also the name table's key)
    QString codeField;   // "CodigoOrgao"
    // Declared width of the code field in the file, e.g. 2 for órgão, 3 for subfunção, 4 for
    // programa.
    int codeWidth;
    QString nameField;   // "NomeOrgao"
    // Joined on codeColumn; its NOME column gives the name written to the file.
    QString nameTable;   // "TABPODER"
};

// Fields of the plain catalogs, in file order (patIdentificador in projeto/atividade only).
enum PlainField { PlainEntidade, PlainMovimento, PlainExercicio, PlainCodigo, PlainNome, PlainIdentificador };

// Every column alias is derived from tag and the field names. For órgão, tag "ORG" gives
// "ORGCODIGOENTIDADE", "ORGCODIGOORGAO" and "ORGNOMEORGAO", and fill reads the row through these
// same strings.
FileFamily plainCatalog(const PlainCatalog &c, bool projetoAtividade)
{
    FileFamily family;
    family.routine = c.routine;
    family.listName = c.listName;
    family.writerName = c.writerName;
    family.logName = c.listName;

    const QString entityColumn = c.tag + QStringLiteral("CODIGOENTIDADE");
    const QString codeColumn = c.tag + c.codeField.toUpper();
    const QString nameColumn = c.tag + c.nameField.toUpper();
    // DISTINCT makes every budget line sharing an entity, code and name yield one record.
    // A.EMPRESA keeps its own name because the shared driver's entity filter looks for a column
    // EMPRESA and throws when an entity is chosen and it is missing.
    family.sql = QStringLiteral("SELECT DISTINCT A.EMPRESA, TABEMPRESA.CODAUDESP AS %1, A.%2 AS %3, %4.NOME AS %5 "
                              "FROM DESDIS A INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = A.EMPRESA "
                              "INNER JOIN %4 ON %4.%2 = A.%2")
                   .arg(entityColumn, c.codeColumn, codeColumn, c.nameTable, nameColumn);

    // The order here must match PlainField, because fill addresses fields by enum index:
    // PlainCodigo = 3 is the fourth entry, prefix + codeField.
    family.fields = {
        {c.prefix + QStringLiteral("CodigoEntidade"), FieldKind::Integer, 0},
        {c.prefix + QStringLiteral("MesAnoMovimento"), FieldKind::Date, 0},
        {c.prefix + QStringLiteral("Exercicio"), FieldKind::Text, 4},
        {c.prefix + c.codeField, FieldKind::Text, c.codeWidth},
        {c.prefix + c.nameField, FieldKind::Text, 60},
    };
    // Appended last so that its index is PlainIdentificador = 5. The other plain catalogs have
    // only five fields and never touch that index.
    if (projetoAtividade)
        family.fields.append({QStringLiteral("patIdentificador"), FieldKind::Text, 2});

    // Captures by value (entityColumn, codeColumn, nameColumn, projetoAtividade). The lambda is
    // called long after plainCatalog has returned, so references to these locals would dangle.
    family.fill = [=](const SourceRow &row, Record &record, FillContext &context) {
        fillEntityCode(row, entityColumn, record, PlainEntidade, context);
        record.setDate(PlainMovimento, context.movementDate());
        record.setText(PlainExercicio, context.state().exercicioTexto());
        record.setText(PlainCodigo, digits(row.text(codeColumn)));
        record.setText(PlainNome, plain(row.text(nameColumn)));
        if (projetoAtividade) {
            // The length is measured on the name after plain(), not on the raw column. A short
            // name is only logged, and the record is still written with it.
            if (record.text(PlainNome).size() < 10)
                context.log(QStringLiteral("NOME DO PROJETO ATIVIDADE COM MENOS DE 10 CARACTERES"),
                            QStringLiteral("MÓDULO CONTAS - CADASTROS AUXILIARES > TABELAS DA DESPESA "));
            // The same identifier, "02", goes into every projeto/atividade record.
            record.setText(PlainIdentificador, QStringLiteral("02"));
        }
    };
    return family;
}

// "#00": at least two digits. A code that is not a number is taken as it is.
QString twoDigits(const QString &text)
{
    QString t = text.trimmed();
    bool ok = false;
    // A copy is converted so that t stays untouched for the non-numeric return. The comma becomes
    // a point so that "3,0" parses as 3.
    const double value = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return t;
    // llround rounds halves away from zero: "2.5" gives 3 and is written "03"; "12.4" gives "12".
    const qint64 n = qint64(std::llround(value));
    // The zero padding is applied to the absolute value and the sign is put in front afterwards,
    // so -3 becomes "-03" rather than "-3", and 7 becomes "07".
    const QString body = QStringLiteral("%1").arg(n < 0 ? -n : n, 2, 10, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + body : body;
}

// Indices must follow the order of UnidOrc's field table: UorCNPJ = 7 is its eighth entry.
enum UnidOrcField {
    UorEntidade,
    UorMovimento,
    UorExercicio,
    UorOrgao,
    UorUnidade,
    UorNome,
    UorIdentificador,
    UorCNPJ,
};

// Recurso has no exercise field, so here the code is index 2, not 3 as in the other catalogs.
enum RecursoField { RecEntidade, RecMovimento, RecCodigo, RecNome, RecFinalidade };

// Follows RubricaDespesa's field table; fill reads RubCodigo back from the record to do its
// lookups.
enum RubricaField { RubEntidade, RubMovimento, RubExercicio, RubCodigo, RubEspecificacao, RubTipoNivel, RubNumeroNivel };

} // namespace

// The plain catalogs differ only in their PlainCatalog values. For órgão, DESDIS.PODER is the
// code, written at width 2, and the names come from TABPODER.
FileFamily orgao()
{
    return plainCatalog({QStringLiteral("orgao"), QStringLiteral("ORGAO.XML"), QStringLiteral("Orgao"),
                         QStringLiteral("org"), QStringLiteral("ORG"), QStringLiteral("PODER"),
                         QStringLiteral("CodigoOrgao"), 2, QStringLiteral("NomeOrgao"), QStringLiteral("TABPODER")},
                        false);
}

FileFamily funcao()
{
    return plainCatalog({QStringLiteral("funcao"), QStringLiteral("FUNCAO.XML"), QStringLiteral("Funcao"),
                         QStringLiteral("fun"), QStringLiteral("FUN"), QStringLiteral("FUNCAO"),
                         QStringLiteral("CodigoFuncao"), 2, QStringLiteral("NomeFuncao"), QStringLiteral("TABFUNCAO")},
                        false);
}

FileFamily SubFuncao()
{
    return plainCatalog({QStringLiteral("SubFuncao"), QStringLiteral("SUBFUNCAO.XML"), QStringLiteral("SubFuncao"),
                         QStringLiteral("sfu"), QStringLiteral("SFU"), QStringLiteral("SUBFUNCAO"),
                         QStringLiteral("CodigoSubFuncao"), 3, QStringLiteral("NomeSubFuncao"),
                         QStringLiteral("TABSUBFUNCAO")},
                        false);
}

FileFamily Programa()
{
    return plainCatalog({QStringLiteral("Programa"), QStringLiteral("PROGRAMA.XML"), QStringLiteral("Programa"),
                         QStringLiteral("pro"), QStringLiteral("PRO"), QStringLiteral("PROGRAMA"),
                         QStringLiteral("CodigoPrograma"), 4, QStringLiteral("NomePrograma"),
                         QStringLiteral("TABPROGRAMA")},
                        false);
}

// Only this call passes true, which adds patIdentificador and the check for names shorter than 10
// characters.
FileFamily Projativ()
{
    return plainCatalog({QStringLiteral("Projativ"), QStringLiteral("PROJETOATIVIDADEOPERACAOESPECIAL.XML"),
                         QStringLiteral("ProjetoAtividadeOperacaoEspecial"), QStringLiteral("pat"),
                         QStringLiteral("PAT"), QStringLiteral("PROJATIV"), QStringLiteral("CodigoProjetoAtividade"), 4,
                         QStringLiteral("NomeProjetoAtividade"), QStringLiteral("TABPROJATIV")},
                        true);
}

FileFamily UnidOrc()
{
    FileFamily family;
    family.routine = QStringLiteral("UnidOrc");
    family.listName = QStringLiteral("UNIDADEORCAMENTARIA.XML");
    family.writerName = QStringLiteral("UnidadeOrcamentaria");
    family.logName = family.listName;
    // Budget units of the year's budget lines (not extra-budgetary ones).
    family.sql = QStringLiteral(
        "SELECT DISTINCT A.EMPRESA, B.CODAUDESP AS UORCODIGOENTIDADE, A.PODER AS UORCODIGOORGAO, "
        "A.ORGAO AS UORCODIGOUNIDADEORCAMENTARIA, C.NOME AS UORNOMEUNIDADEORCAMENTARIA, "
        "C.CODAUDESP AS UORIDENTIFICADOR, B.CGC AS UORCNPJ "
        "FROM DESDIS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA "
        "INNER JOIN TABORGAO C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO "
        "WHERE A.EXTRA = 'N'");
    // Positions must match UnidOrcField: the two code fields are 3 and 4, the name 5, the
    // identifier 6 and the CNPJ 7.
    family.fields = {
        {QStringLiteral("uorCodigoEntidade"), FieldKind::Integer, 0},
        {QStringLiteral("uorMesAnoMovimento"), FieldKind::Date, 0},
        {QStringLiteral("uorExercicio"), FieldKind::Text, 4},
        {QStringLiteral("uorCodigoOrgao"), FieldKind::Text, 2},
        {QStringLiteral("uorCodigoUnidadeOrcamentaria"), FieldKind::Text, 3},
        {QStringLiteral("uorNomeUnidadeOrcamentaria"), FieldKind::Text, 60},
        {QStringLiteral("uorIdentificador"), FieldKind::Text, 2},
        {QStringLiteral("uorCNPJ"), FieldKind::Text, 18},
    };
    family.fill = [](const SourceRow &row, Record &record, FillContext &context) {
        fillEntityCode(row, QStringLiteral("UORCODIGOENTIDADE"), record, UorEntidade, context);
        record.setDate(UorMovimento, context.movementDate());
        record.setText(UorExercicio, context.state().exercicioTexto());
        // Both codes are written through digits(), like the code of every plain catalog.
        record.setText(UorOrgao, digits(row.text(QStringLiteral("UORCODIGOORGAO"))));
        record.setText(UorUnidade, digits(row.text(QStringLiteral("UORCODIGOUNIDADEORCAMENTARIA"))));
        record.setText(UorNome, plain(row.text(QStringLiteral("UORNOMEUNIDADEORCAMENTARIA"))));

        // Comes from TABORGAO.CODAUDESP. When it is empty the field stays unset and a log line is
        // written; otherwise twoDigits pads it, so "5" becomes "05".
        const QString identificador = row.text(QStringLiteral("UORIDENTIFICADOR"));
        if (identificador.trimmed().isEmpty())
            context.log(QStringLiteral("CAMPO IDENTIFICADOR NÃO PODE SER VAZIO"),
                        QStringLiteral("MÓDULO TCE/RO - PARÂMETROS DAS UNIDADES ORÇAMENTARIAS "));
        else
            record.setText(UorIdentificador, twoDigits(identificador));

        // Comes from TABEMPRESA.CGC and is reduced with digits(). An empty value is logged with
        // the entity-parameters resolver and the field is left unset.
        const QString cnpj = row.text(QStringLiteral("UORCNPJ"));
        if (cnpj.trimmed().isEmpty())
            context.log(QStringLiteral("CAMPO cnpj NÃO PODE SER VAZIO"), kResolverParametrosEntidade);
        else
            record.setText(UorCNPJ, digits(cnpj));
    };
    return family;
}

FileFamily Recurso()
{
    FileFamily family;
    family.routine = QStringLiteral("Recurso");
    family.listName = QStringLiteral("RECURSOVINCULADO.XML");
    family.writerName = QStringLiteral("RecursoVinculado");
    family.logName = family.listName;
    family.sql = QStringLiteral(
        "SELECT DISTINCT A.EMPRESA, B.CODAUDESP AS RECCODIGOENTIDADE, A.VINGRUPO AS RECCODIGORECURSOVINCULADO, "
        "C.VINGRUPONOME AS RECNOMERECURSOVINCULADO, C.VINGRUPONOME AS RECFINALIDADERECURSOVINCULADO "
        "FROM DESDIS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA "
        "INNER JOIN VINGRUPO C ON C.VINGRUPO = A.VINGRUPO");
    // Nome and finalidade are both selected from VINGRUPONOME, so the two fields carry the same
    // text.
    family.fields = {
        {QStringLiteral("recCodigoEntidade"), FieldKind::Integer, 0},
        {QStringLiteral("recMesAnoMovimento"), FieldKind::Date, 0},
        {QStringLiteral("recCodigoRecursoVinculado"), FieldKind::Text, 3},
        {QStringLiteral("recNomeRecursoVinculado"), FieldKind::Text, 40},
        {QStringLiteral("recFinalidadeRecursoVinculado"), FieldKind::Text, 40},
    };
    family.fill = [](const SourceRow &row, Record &record, FillContext &context) {
        fillEntityCode(row, QStringLiteral("RECCODIGOENTIDADE"), record, RecEntidade, context);
        record.setDate(RecMovimento, context.movementDate());
        record.setText(RecCodigo, digits(row.text(QStringLiteral("RECCODIGORECURSOVINCULADO"))));
        record.setText(RecNome, plain(row.text(QStringLiteral("RECNOMERECURSOVINCULADO"))));
        record.setText(RecFinalidade, plain(row.text(QStringLiteral("RECFINALIDADERECURSOVINCULADO"))));
    };
    return family;
}

FileFamily RubricaDespesa()
{
    FileFamily family;
    family.routine = QStringLiteral("RubricaDespesa");
    family.listName = QStringLiteral("RUBRICADESPESA.XML");
    family.writerName = QStringLiteral("RubricaDespesa");
    family.logName = family.listName;
    // The natures of expense committed in the year up to the month: the commitment's own when
    // it is broken down, the budget line's when the line is not.
    family.sql = QStringLiteral(
        "SELECT DISTINCT B.EMPRESA, C.CODAUDESP AS RUBCODIGOENTIDADE, "
        "CAST(A.CATEGORIA||A.GRUPO||A.MODALIDADE||A.ELEMENTO||A.DESDOBRO AS VARCHAR(15)) AS RUBCODIGORUBRICA "
        "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
        "INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA "
        "WHERE B.EXTRA = 'N' AND EXTRACT(MONTH FROM A.DATAE) <= :MES AND EXTRACT(YEAR FROM A.DATAE) = :ANO "
        "AND A.DESDOBRO <> '00' "
        "UNION ALL "
        "SELECT DISTINCT B.EMPRESA, C.CODAUDESP AS RUBCODIGOENTIDADE, "
        "CAST(B.CATEGORIA||B.GRUPO||B.MODALIDADE||B.ELEMENTO||B.DESDOBRO AS VARCHAR(15)) AS RUBCODIGORUBRICA "
        "FROM DESDIS B INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA "
        "WHERE B.EXTRA = 'N' AND B.DESDOBRO = '00' AND EXISTS (SELECT 1 FROM DESPES D WHERE D.FICHA = B.FICHA "
        "AND EXTRACT(MONTH FROM D.DATAE) <= :MES AND EXTRACT(YEAR FROM D.DATAE) = :ANO) "
        "ORDER BY 3");
    // These seven entries line up with RubricaField. The specification, type and level are filled
    // from the chart cache, not from the source row.
    family.fields = {
        {QStringLiteral("rubCodigoEntidade"), FieldKind::Integer, 0},
        {QStringLiteral("rubMesAnoMovimento"), FieldKind::Date, 0},
        {QStringLiteral("rubExercicio"), FieldKind::Text, 4},
        {QStringLiteral("rubCodigoRubrica"), FieldKind::Text, 15},
        {QStringLiteral("rubEspecificacao"), FieldKind::Text, 110},
        {QStringLiteral("rubTipoNivel"), FieldKind::Text, 1},
        {QStringLiteral("rubNumeroNivel"), FieldKind::Text, 2},
    };

    // The expense accounts of the court's chart, read once per file instead of three
    // lookups per record.
    auto contas = std::make_shared<std::unique_ptr<ContaTceCache>>();
    // The cache is built once per file, after the list row and before the source is read. Because
    // prepare and fill are separate lambdas, they share it through the same shared_ptr. fill
    // dereferences it without a check and relies on the driver calling prepare first.
    family.prepare = [contas](FillContext &context) { *contas = std::make_unique<ContaTceCache>(context.db()); };
    // Lists the cache's single statement, with no parameters, so that it can be listed and
    // measured apart from the source.
    family.lookups = [](const RunState &) { return QVector<FileFamily::Lookup>{{ContaTceCache::sql(), {}}}; };
    family.fill = [contas](const SourceRow &row, Record &record, FillContext &context) {
        fillEntityCode(row, QStringLiteral("RUBCODIGOENTIDADE"), record, RubEntidade, context);
        record.setDate(RubMovimento, context.movementDate());
        record.setText(RubExercicio, context.state().exercicioTexto());
        // The code is reduced to digits and then padded to 15 with COMPLETA_ZEROS. The padded text
        // is what the lookups below use as their key.
        record.setText(RubCodigo, COMPLETA_ZEROS(digits(row.text(QStringLiteral("RUBCODIGORUBRICA"))), 15));

        // Title, type and level of account "3" + the stored code; all three empty when the
        // account does not exist.
        const ContaTceCache &cache = **contas;
        // Read back from the record so that the key is exactly the padded code that was written.
        const QString code = record.text(RubCodigo);
        // The first argument chooses what the cache returns: "N" the title, "T" the type and "NV"
        // the level.
        record.setText(RubEspecificacao, plain(cache.lookup(QStringLiteral("N"), code)));
        record.setText(RubTipoNivel, plain(cache.lookup(QStringLiteral("T"), code)));
        record.setText(RubNumeroNivel, plain(cache.lookup(QStringLiteral("NV"), code)));

        // One resolver text is shared by all three messages of this file.
        const QString resolver = QStringLiteral("DIARIO RAZÃO ");
        // Each empty field is checked on its own, so a code with no account in the chart produces
        // three log lines for the same record.
        if (record.text(RubEspecificacao).trimmed().isEmpty())
            context.log(QStringLiteral("CAMPO ESPECIFICAÇÃO DA RECEITA NÃO PODE SER VAZIO"), resolver);
        if (record.text(RubTipoNivel).trimmed().isEmpty())
            context.log(QStringLiteral("CAMPO TIPO DO NIVEL DA RECEITA NÃO PODE SER VAZIO"), resolver);
        if (record.text(RubNumeroNivel).trimmed().isEmpty())
            context.log(QStringLiteral("CAMPO NÚMERO DO NIVEL DA RECEITA NÃO PODE SER VAZIO"), resolver);
    };
    return family;
}

} // namespace sigap::generators
