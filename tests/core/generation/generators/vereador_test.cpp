/*
 * Tests the councillor-subsidy generator, which builds its file from the rows of a register file
 * in the installation's data directory, filtered by entity court code and month. The fixture saves
 * a six-row register and creates one GenerationRun. prepare sets entity, period, destination and
 * the cancel flag in the run state, and must come before every runGenerator call. The run keeps
 * adding file rows, so later cases compare against the count before the call, and writtenNames
 * reads back the names of the file just written.
 */
#include "generation/generator.h"
#include "generation/generators/generators.h"
#include "generation/run.h"
#include "registers/vereadores.h"
#include "sigap/valuehelpers.h"
#include "support/testfiles.h"
#include "testinstallation.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sigap;
using sigap::test::readBytes;
using sigap::test::RecordingMessages;
using sigap::test::TempInstallation;

namespace {

// Builds a register row whose CPF and amounts are fixed, so rows differ only in entity code, date
// and name.
VereadorRow row(const char *code, QDate date, const char *name)
{
    return {QString::fromUtf8(code), date, QString::fromUtf8(name), QStringLiteral("12345678901"),
            QStringLiteral("1500.00"), QStringLiteral("0.00"), QStringLiteral("1500.00")};
}

// An installation with three entities (the installation's own is 1, court code 12), a
// register of six rows and a run ready for January 2009.
class VereadorFile : public ::testing::Test
{
protected:
    // Rows B to F each differ from A in one respect: B has code "0012", C is dated the 30th, D
    // belongs to entity 7, E is in February and F is in 2008.
    void SetUp() override
    {
        inst.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "CAMARA MUNICIPAL"}, {"CODAUDESP", "12"}, {"TIPO", "1"}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 7}, {"NOME", "FUNDO"}, {"CODAUDESP", "7"}, {"TIPO", "3"}});
        inst.insert("TABEMPRESA", {{"EMPRESA", 3}, {"NOME", "SEM CODIGO"}, {"TIPO", "1"}});
        registerFile = inst.dataDir() + "VEREADOR_RO.XML";
        VereadorRegister reg;
        reg.rows() = {row("12", QDate(2009, 1, 31), "A"),   row("0012", QDate(2009, 1, 31), "B"),
                      row("12", QDate(2009, 1, 30), "C"),   row("7", QDate(2009, 1, 31), "D"),
                      row("12", QDate(2009, 2, 28), "E"),   row("12", QDate(2008, 1, 31), "F")};
        reg.save(registerFile);
        db = inst.database();
        run = std::make_unique<GenerationRun>(*db, messages, observer);
    }

    // Cancelado is reset to 0 so that a cancel set in an earlier step does not carry over.
    void prepare(const QString &entidade, const QString &mes)
    {
        RunState &s = run->state();
        s.Entidade = entidade;
        s.setPeriodo(mes, "2009");
        s.PastaDestino = out.path() + "/";
        s.Cancelado = 0;
    }

    QString outputFile() const { return out.path() + "/SubsidioVereadores.xml"; }

    QStringList writtenNames() const
    {
        QStringList names;
        const QString text = QString::fromUtf8(readBytes(outputFile()));
        // Collects the names in the order they appear in the output file.
        static const QRegularExpression name("<subNomeVereador>([^<]*)</subNomeVereador>");
        for (auto it = name.globalMatch(text); it.hasNext();)
            names << it.next().captured(1);
        return names;
    }

    TempInstallation inst;
    std::unique_ptr<Database> db;
    RecordingMessages messages;
    RunObserver observer;
    // Built in SetUp over db, messages and observer; declared after them, so it is destroyed
    // before them.
    std::unique_ptr<GenerationRun> run;
    QTemporaryDir out;
    QString registerFile;
};

} // namespace

// For entity 01 in January only row A is written. B's code "0012" is not taken as entity 01 here,
// C is not the month's last day, D is entity 7, and E and F fall in other months.
TEST_F(VereadorFile, WritesTheRegisterRowsOfTheMonthAndEntity)
{
    prepare("01", "01");
    runGenerator(generators::Vereador(), *run);
    EXPECT_EQ(readBytes(outputFile()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SubsidioVereadores>\r\n<ElemSubsidioVereadores>\r\n"
              "<subCodigoEntidade>12</subCodigoEntidade>\r\n<subMesAnoMovimento>2009-01-31</subMesAnoMovimento>\r\n"
              "<subNomeVereador>A</subNomeVereador>\r\n<subCPF>12345678901</subCPF>\r\n"
              "<subMensal>1500.00</subMensal>\r\n<subExtraordinario>0.00</subExtraordinario>\r\n"
              "<subTotal>1500.00</subTotal>\r\n</ElemSubsidioVereadores>\r\n</SubsidioVereadores>\r\n");
    ASSERT_EQ(run->files().size(), 1);
    EXPECT_EQ(run->files()[0].name, "SUBSIDIOVEREADORES.XML");
    EXPECT_TRUE(run->files()[0].closed);
    EXPECT_EQ(run->files()[0].count, 1);
    EXPECT_EQ(run->files()[0].status, FileStatus::Success);
    // The recorded byte count must equal the size of the file on disk.
    EXPECT_EQ(run->files()[0].bytes, readBytes(outputFile()).size());

    // With every entity chosen, A, B and D are written. An entity without CODAUDESP writes
    // nothing, and a missing register gives a file with status NoRecords.
    const struct
    {
        const char *name;
        const char *entidade;
        const char *mes;
        const char *ownTipo;
        bool registerFile;
        const char *written;
        int count;
    } cases[] = {
        {"all entities", "00", "01", "1", true, "A,B,D", 3},
        {"entity 07", "07", "01", "1", true, "D", 1},
        {"February", "01", "02", "1", true, "E", 1},
        {"month without rows", "01", "03", "1", true, "", 0},
        {"entity without court code", "03", "01", "1", true, "", 0},
        {"own entity TIPO 2", "00", "01", "2", true, "A,B,D", 0},
        {"no register file", "00", "01", "1", false, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the own entity's TIPO for each case, which also puts "1" back after the TIPO 2
        // case.
        db->execute("UPDATE TABEMPRESA SET TIPO = :T WHERE EMPRESA = 1", {{"T", c.ownTipo}});
        // Moving the register aside makes the generator run with no register file; it is moved
        // back right after the run so later cases find it.
        if (!c.registerFile) {
            ASSERT_TRUE(QFile::rename(registerFile, registerFile + ".guardado"));
        }
        prepare(c.entidade, c.mes);
        // files() grows by one row per run, so each case checks the last row.
        const int before = int(run->files().size());
        runGenerator(generators::Vereador(), *run);
        if (!c.registerFile) {
            ASSERT_TRUE(QFile::rename(registerFile + ".guardado", registerFile));
        }
        EXPECT_EQ(writtenNames().join(','), QString(c.written));
        ASSERT_EQ(run->files().size(), before + 1);
        const FileRow &file = run->files().last();
        EXPECT_TRUE(file.closed);
        EXPECT_EQ(file.count, c.count);
        // Status is expected to be NoRecords exactly when the count is 0.
        EXPECT_EQ(file.status, c.count == 0 ? FileStatus::NoRecords : FileStatus::Success);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(run->log().isEmpty());
}

TEST_F(VereadorFile, CancelledRunAndUnreadableRegisterWriteNothing)
{
    // A cancelled run adds no list row and leaves no file.
    prepare("00", "01");
    // Set after prepare, because prepare resets the cancel flag.
    run->state().Cancelado = 1;
    runGenerator(generators::Vereador(), *run);
    EXPECT_TRUE(run->files().isEmpty());
    EXPECT_FALSE(QFile::exists(outputFile()));

    // A register that cannot be read stops the file with an error naming the register; the
    // register file stays as it was and the SIGAP file is not written.
    const QByteArray broken = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>";
    {
        // Overwrites the register with a packet cut off after METADATA, which cannot be read as a
        // register.
        QFile f(registerFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(broken);
    }
    prepare("00", "01");
    // The generator is expected to throw a DataPacketError whose message names the register path;
    // reaching the next line means nothing was thrown.
    try {
        runGenerator(generators::Vereador(), *run);
        ADD_FAILURE() << "no error";
    } catch (const DataPacketError &e) {
        EXPECT_TRUE(e.message().contains(registerFile)) << e.message().toStdString();
    }
    EXPECT_EQ(readBytes(registerFile), broken);
    EXPECT_FALSE(QFile::exists(outputFile()));
}

// What a confirmation of the register saves is what the file carries.
TEST_F(VereadorFile, CarriesTheRowsAsAConfirmationSavedThem)
{
    // confirm gets raw input: a zero-padded entity code, an accented name with a double blank, a
    // punctuated CPF, amounts with comma decimals, and empty totals.
    VereadorRegister reg;
    reg.confirm({{"0012", QDate(2009, 3, 31), QString::fromUtf8("JOÃO  DA SILVA"), "123.456.789-01", "1500.5", "0,25", ""},
                 {"12", QDate(2009, 3, 31), "ANA", "98765432100", "1234,567", "", ""}},
                registerFile);
    // Entity 01 in March carries only ANA's row. 1234,567 is expected as 1234.56, cut to two
    // decimals rather than rounded, and the empty extra and total become 0.00 and the monthly
    // amount.
    prepare("01", "03");
    runGenerator(generators::Vereador(), *run);
    EXPECT_EQ(readBytes(outputFile()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SubsidioVereadores>\r\n<ElemSubsidioVereadores>\r\n"
              "<subCodigoEntidade>12</subCodigoEntidade>\r\n<subMesAnoMovimento>2009-03-31</subMesAnoMovimento>\r\n"
              "<subNomeVereador>ANA</subNomeVereador>\r\n<subCPF>98765432100</subCPF>\r\n"
              "<subMensal>1234.56</subMensal>\r\n<subExtraordinario>0.00</subExtraordinario>\r\n"
              "<subTotal>1234.56</subTotal>\r\n</ElemSubsidioVereadores>\r\n</SubsidioVereadores>\r\n");
    // With every entity chosen, the "0012" row is written too. Its name loses the accent and
    // double blank, 1500.5 stays as saved, 0,25 becomes 0.25, and the total is computed as
    // 1500.75.
    prepare("00", "03");
    runGenerator(generators::Vereador(), *run);
    EXPECT_EQ(writtenNames().join(','), "JOAO DA SILVA,ANA");
    const QString text = QString::fromUtf8(readBytes(outputFile()));
    EXPECT_TRUE(text.contains("<subMensal>1500.5</subMensal>\r\n<subExtraordinario>0.25</subExtraordinario>\r\n"
                              "<subTotal>1500.75</subTotal>"))
        << text.toStdString();
}
