// SUBSIDIOVEREADORES.XML: the councillors' subsidies of the reference month, taken from the
// register file VEREADOR_RO.XML as it stands; no output table of its own and no checks.
#include "config/zeltini.h"
#include "data/database.h"
#include "generation/generators/generators.h"
#include "generation/outputtable.h"
#include "generation/run.h"
#include "generation/xmlwriter.h"
#include "registers/vereadores.h"
#include "sigap/entitycode.h"

#include <QFileInfo>

namespace sigap::generators {

namespace {

const QString kListName = QStringLiteral("SUBSIDIOVEREADORES.XML");
const QString kWriterName = QStringLiteral("SubsidioVereadores");

// The register's fields, in its order (VereadorRegister::fields()).
enum SubField {
    SubCodigoEntidade,
    SubMesAnoMovimento,
    SubNomeVereador,
    SubCPF,
    SubMensal,
    SubExtraordinario,
    SubTotal,
};

QVector<FieldDef> outputFields()
{
    QVector<FieldDef> defs;
    for (const PacketField &f : VereadorRegister::fields())
        defs.append({f.name, f.type == PacketFieldType::Date ? FieldKind::Date : FieldKind::Text, f.width});
    return defs;
}

// TIPO of the installation's own entity (CADCLI.EMPRESA, 1 when unset).
QString ownEntityType(Database &db)
{
    const QList<QVariantMap> rows = db.rows(QStringLiteral(
        "SELECT TABEMPRESA.TIPO FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = "
        "(SELECT COALESCE(CADCLI.EMPRESA,1) FROM CADCLI)"));
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("TIPO")).toString().trimmed();
}

void generate(GenerationRun &run)
{
    RunState &state = run.state();
    if (state.cancelled())
        return;
    state.ErroNoArquivo = false;
    run.CRIAR_ARQ(kListName);
    if (state.cancelled())
        return;

    // The month's rows: dated the last day of the reference month and, with an entity
    // chosen, carrying exactly that entity's court code.
    const QDate movimento = state.UltimoDia();
    std::optional<QString> code;
    if (!state.todasEntidades())
        code = entityCourtCode(run.db(), state.Entidade);
    const bool ownEntityTipo2 = ownEntityType(run.db()) == QLatin1String("2");

    // The register is read from its file each time. Without a file the register is empty
    // (the program creates the file empty at start-up), and the file has no records.
    const QString registerFile = VereadorRegister::filePath(run.db().ini());
    const bool haveFile = QFileInfo(registerFile).isFile();
    VereadorRegister reg;
    if (haveFile)
        reg.load(registerFile);
    const QVector<VereadorRow> rows = reg.filtered(movimento, code);

    OutputTable table(outputFields());
    for (const VereadorRow &r : rows) {
        Record rec = table.append();
        rec.setText(SubCodigoEntidade, r.subCodigoEntidade);
        rec.setDate(SubMesAnoMovimento, r.subMesAnoMovimento);
        rec.setText(SubNomeVereador, r.subNomeVereador);
        rec.setText(SubCPF, r.subCPF);
        rec.setText(SubMensal, r.subMensal);
        rec.setText(SubExtraordinario, r.subExtraordinario);
        rec.setText(SubTotal, r.subTotal);
    }

    const bool counted = haveFile && !ownEntityTipo2;
    if (counted)
        run.setFileProgress(1, 1);
    // A cancel reaching the writer has already closed the list row; a file that cannot be
    // written throws and ends the run.
    if (!GERA_XML(kWriterName, table, state, run.messages()))
        return;
    // An installation whose own entity has TIPO 2 shows 0 records, even with rows written.
    run.Fecha_arq(kListName, counted ? int(rows.size()) : 0);
}

} // namespace

FileFamily Vereador()
{
    FileFamily family;
    family.routine = QStringLiteral("Vereador");
    family.listName = kListName;
    family.writerName = kWriterName;
    family.logName = kListName;
    family.count = FileFamily::Count::Zero;
    family.custom = generate;
    return family;
}

} // namespace sigap::generators
