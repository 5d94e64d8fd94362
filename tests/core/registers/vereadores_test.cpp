/*
 * Checks the council-member register kept as a seven-field XML data packet: how it is written and
 * read back, how earlier files are accepted and other packets refused, how an empty file is
 * created at start-up, and how rows are selected by month and entity. Confirm and Delete are
 * checked for how they normalise rows before rewriting the file. Rows are built with the row
 * helper and compared with sameRow. Each tested failure throws DataPacketError or ValueError and
 * leaves the rows in memory as they were.
 */
#include "config/zeltini.h"
#include "registers/vereadores.h"
#include "sigap/valuehelpers.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace sigap;
using sigap::test::readBytes;
using sigap::test::writeBytes;

namespace {

// The fixed header every written register begins with: the seven field definitions in this order
// and an empty PARAMS, up to the opening of ROWDATA. A register without rows is this header
// followed by the closing tags.
const QByteArray kFields =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"subCodigoEntidade\" fieldtype=\"string\" WIDTH=\"4\"/>"
    "<FIELD attrname=\"subMesAnoMovimento\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"subNomeVereador\" fieldtype=\"string\" WIDTH=\"80\"/>"
    "<FIELD attrname=\"subCPF\" fieldtype=\"string\" WIDTH=\"14\"/>"
    "<FIELD attrname=\"subMensal\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"subExtraordinario\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"subTotal\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>";

// Builds a row in field order; the defaults give a 1500.00 monthly amount, no extraordinary amount
// and a matching total, so each test names only what it varies.
VereadorRow row(const char *code, QDate date, const char *name, const char *cpf = "12345678901",
                const char *mensal = "1500.00", const char *extra = "0.00", const char *total = "1500.00")
{
    return {QString::fromUtf8(code), date, QString::fromUtf8(name), QString::fromUtf8(cpf),
            QString::fromUtf8(mensal), QString::fromUtf8(extra), QString::fromUtf8(total)};
}

// QString equality treats null and empty text as equal, so the entity code and the total are also
// compared for nullness; the file tells them apart, with an empty attribute for empty text and no
// attribute for null.
bool sameRow(const VereadorRow &a, const VereadorRow &b)
{
    return a.subCodigoEntidade == b.subCodigoEntidade && a.subCodigoEntidade.isNull() == b.subCodigoEntidade.isNull()
           && a.subMesAnoMovimento == b.subMesAnoMovimento && a.subNomeVereador == b.subNomeVereador
           && a.subCPF == b.subCPF && a.subMensal == b.subMensal && a.subExtraordinario == b.subExtraordinario
           && a.subTotal == b.subTotal && a.subTotal.isNull() == b.subTotal.isNull();
}

} // namespace

TEST(VereadorRegister, WritesAndReadsTheSevenFieldPacket)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VEREADOR_RO.XML");
    VereadorRegister reg;
    reg.rows() = {row("12", QDate(2009, 1, 31), "JOÃO DA SILVA"),
                  row("0123", QDate(2009, 2, 28), "MARIA \"TUCA\" & CIA", "98765432100", "1500.5", "0.25", "1500.75")};
    // A row with an empty code and a name but nothing else: the expected output keeps the empty
    // code as an attribute and leaves out the invalid date and every null field.
    VereadorRow partial;
    partial.subCodigoEntidade = QStringLiteral("");
    partial.subNomeVereador = QStringLiteral("SEM DATA");
    reg.rows().append(partial);
    reg.save(file);

    // Dates are written as yyyymmdd, quotes and ampersands in names are escaped, and amounts are
    // written exactly as given; the accented letter in the first name is written as a single byte,
    // not as UTF-8.
    EXPECT_EQ(readBytes(file).toStdString(),
              (kFields
               + "<ROW subCodigoEntidade=\"12\" subMesAnoMovimento=\"20090131\" subNomeVereador=\"JO\xC3O DA SILVA\" "
                 "subCPF=\"12345678901\" subMensal=\"1500.00\" subExtraordinario=\"0.00\" subTotal=\"1500.00\"/>"
                 "<ROW subCodigoEntidade=\"0123\" subMesAnoMovimento=\"20090228\" "
                 "subNomeVereador=\"MARIA &quot;TUCA&quot; &amp; CIA\" subCPF=\"98765432100\" subMensal=\"1500.5\" "
                 "subExtraordinario=\"0.25\" subTotal=\"1500.75\"/>"
                 "<ROW subCodigoEntidade=\"\" subNomeVereador=\"SEM DATA\"/>"
                 "</ROWDATA></DATAPACKET>")
                  .toStdString());

    // Reading the file back gives rows equal to those saved, nullness included.
    VereadorRegister back;
    back.load(file);
    ASSERT_EQ(back.rows().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameRow(back.rows()[i], reg.rows()[i])) << i;
}

TEST(VereadorRegister, ReadsEarlierFilesAndRefusesOtherPackets)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VEREADOR_RO.XML");
    // An earlier installation's file: fields in another order, inserted rows, a change log.
    writeBytes(file,
               "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
               "<FIELD attrname=\"subMesAnoMovimento\" fieldtype=\"date\"/>"
               "<FIELD attrname=\"subCodigoEntidade\" fieldtype=\"string\" WIDTH=\"4\"/>"
               "<FIELD attrname=\"subNomeVereador\" fieldtype=\"string\" WIDTH=\"80\"/>"
               "<FIELD attrname=\"subCPF\" fieldtype=\"string\" WIDTH=\"14\"/>"
               "<FIELD attrname=\"subMensal\" fieldtype=\"string\" WIDTH=\"30\"/>"
               "<FIELD attrname=\"subExtraordinario\" fieldtype=\"string\" WIDTH=\"30\"/>"
               "<FIELD attrname=\"subTotal\" fieldtype=\"string\" WIDTH=\"30\"/>"
               "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 4\"/></METADATA><ROWDATA>"
               "<ROW RowState=\"4\" subMesAnoMovimento=\"20090131\" subCodigoEntidade=\"12\" "
               "subNomeVereador=\"JOS\xC9\" subCPF=\"1\" subMensal=\"1.00\" subExtraordinario=\"0.00\" subTotal=\"1.00\"/>"
               "<ROW RowState=\"4\" subMesAnoMovimento=\"20090131\" subCodigoEntidade=\"13\" "
               "subNomeVereador=\"ANA\" subCPF=\"2\" subMensal=\"2.00\" subExtraordinario=\"0.00\" subTotal=\"2.00\"/>"
               "</ROWDATA></DATAPACKET>");
    VereadorRegister reg;
    // Fields are matched by attribute name, so their different order is read correctly, and the
    // RowState attributes and the change log neither add nor drop rows: two go in and two come
    // out.
    reg.load(file);
    ASSERT_EQ(reg.rows().size(), 2);
    EXPECT_TRUE(sameRow(reg.rows()[0], row("12", QDate(2009, 1, 31), "JOSÉ", "1", "1.00", "0.00", "1.00")));
    EXPECT_EQ(reg.rows()[1].subCodigoEntidade, "13");

    // A packet that is not this register leaves the rows in memory as they were.
    const QString other = dir.filePath("ERROLOG.XML");
    // A well-formed packet whose only field is ARQUIVO is refused as not being this register.
    writeBytes(other, "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                      "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"50\"/></FIELDS><PARAMS/></METADATA>"
                      "<ROWDATA/></DATAPACKET>");
    try {
        reg.load(other);
        ADD_FAILURE() << "loaded";
    } catch (const DataPacketError &e) {
        // The error text names the file that was refused.
        EXPECT_TRUE(e.message().contains(other)) << e.message().toStdString();
    }
    EXPECT_EQ(reg.rows().size(), 2);
    // A missing file throws the same error type, and the two rows loaded earlier still survive.
    EXPECT_THROW(reg.load(dir.filePath("NAO_EXISTE.XML")), DataPacketError);
    EXPECT_EQ(reg.rows().size(), 2);
}

TEST(VereadorRegister, StartUpCreatesAnEmptyFileOnlyWhenMissing)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The folder is created in lower case while Zelt.ini names it in upper case; filePath returns
    // the spelling found on disk, joined with arq and the year taken from Ano.
    QDir().mkpath(root + "/zelt_8/X/arq2009");
    writeBytes(root + "/Zelt.ini", ("[ZELT]\nAno=2009\nCaminho_Base_Dados=" + root + "/ZELT_8/X/\n").toUtf8());
    const ZeltIni ini(root + "/Zelt.ini");
    EXPECT_EQ(VereadorRegister::filePath(ini), root + "/zelt_8/X/arq2009/VEREADOR_RO.XML");

    VereadorRegister reg;
    reg.rows().append(row("12", QDate(2009, 1, 31), "EM MEMÓRIA"));
    // With no register file present, the rows held in memory are dropped and a file holding only
    // the header and the closing tags is written.
    reg.loadCreatingWhenMissing(ini);
    EXPECT_TRUE(reg.rows().isEmpty());
    EXPECT_EQ(readBytes(root + "/zelt_8/X/arq2009/VEREADOR_RO.XML"), kFields + "</ROWDATA></DATAPACKET>");

    // An existing file, in whatever case it is spelt, is loaded and left as it is.
    QFile::remove(root + "/zelt_8/X/arq2009/VEREADOR_RO.XML");
    VereadorRegister written;
    written.rows() = {row("12", QDate(2009, 1, 31), "JOÃO")};
    written.save(root + "/zelt_8/X/arq2009/Vereador_Ro.xml");
    const QByteArray bytes = readBytes(root + "/zelt_8/X/arq2009/Vereador_Ro.xml");
    reg.loadCreatingWhenMissing(ini);
    ASSERT_EQ(reg.rows().size(), 1);
    EXPECT_EQ(reg.rows()[0].subNomeVereador, QString::fromUtf8("JOÃO"));
    // Afterwards only the mixed-case file exists, and its bytes are unchanged, so no second,
    // upper-case file was written.
    EXPECT_EQ(QDir(root + "/zelt_8/X/arq2009").entryList(QDir::Files), QStringList{"Vereador_Ro.xml"});
    EXPECT_EQ(readBytes(root + "/zelt_8/X/arq2009/Vereador_Ro.xml"), bytes);

    // Without a data folder nothing can be created: the error names the file.
    writeBytes(root + "/Zelt.ini", ("[ZELT]\nAno=2010\nCaminho_Base_Dados=" + root + "/zelt_8/X/\n").toUtf8());
    // Ano now points to arq2010, which was never created, so the call throws instead of making the
    // folder.
    EXPECT_THROW(reg.loadCreatingWhenMissing(ini), DataPacketError);
}

TEST(VereadorRegister, SelectsTheRowsOfAMonthAndEntity)
{
    VereadorRegister reg;
    // Entity codes are compared as text: 12 and 0012 are distinct, and an empty code is an entity
    // of its own.
    reg.rows() = {row("12", QDate(2009, 1, 31), "A"),   row("0012", QDate(2009, 1, 31), "B"),
                  row("12", QDate(2009, 1, 30), "C"),   row("7", QDate(2009, 1, 31), "D"),
                  row("12", QDate(2009, 2, 28), "E"),   row("", QDate(2009, 1, 31), "F"),
                  row("12", QDate(), "G")};
    const struct
    {
        const char *name;
        QDate date;
        std::optional<QString> code;
        const char *names;
    } cases[] = {
        {"entity 12, January", QDate(2009, 1, 31), QString("12"), "A"},
        {"all entities, January", QDate(2009, 1, 31), std::nullopt, "A,B,D,F"},
        {"entity 12, February", QDate(2009, 2, 28), QString("12"), "E"},
        {"entity 0012", QDate(2009, 1, 31), QString("0012"), "B"},
        {"entity without court code", QDate(2009, 1, 31), QString(""), "F"},
        {"no such month", QDate(2009, 3, 31), std::nullopt, ""},
        {"invalid date", QDate(), std::nullopt, ""},
    };
    // A missing code selects every entity of exactly that date, so C on 30 January is not picked
    // for 31 January; an invalid date selects nothing, not even G, whose date is also invalid.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        for (const VereadorRow &r : reg.filtered(c.date, c.code))
            names << r.subNomeVereador;
        EXPECT_EQ(names.join(','), QString(c.names));
    }
}

// Confirm writes every row in the court's form: identifiers as digits, the name folded, the
// amounts with a point and at most two decimals, the total computed from the amounts typed.
TEST(VereadorRegister, ConfirmNormalisesEachRow)
{
    // Decimal commas become points and blank amounts become 0.00; digits past the second decimal
    // are cut off, and the total is written in its shortest form. For example, 1500,00 plus 250.10
    // gives 1750.1, and 1234,567 gives 1234.56 for both the amount and the total.
    const struct
    {
        const char *mensal, *extra;
        const char *wantMensal, *wantExtra, *wantTotal;
    } cases[] = {
        {"1500", "", "1500.00", "0.00", "1500.00"},
        {"1500.5", "0,25", "1500.5", "0.25", "1500.75"},  // one decimal digit stays one
        {"1234,567", "", "1234.56", "0.00", "1234.56"},   // cut, not rounded, total too
        {"", "  ", "0.00", "0.00", "0.00"},
        {"0.1", "0.2", "0.1", "0.2", "0.3"},              // the total in its shortest form
        {"1500,00", "250.10", "1500.00", "250.10", "1750.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mensal) + " + " + c.extra);
        // The typed row has a double space and an accent in the name, punctuation in the CPF and
        // an empty total, and Confirm rewrites all of them.
        const VereadorRow typed = row("0123", QDate(2026, 3, 31), "JOSÉ  DA SILVA", "123.456.789-01", c.mensal, c.extra, "");
        const VereadorRow once = normalizedOnConfirm(typed);
        EXPECT_EQ(once.subCodigoEntidade, "0123");
        EXPECT_EQ(once.subMesAnoMovimento, QDate(2026, 3, 31));
        // Accents are folded and the run of spaces becomes one; in the CPF only the digits are
        // kept.
        EXPECT_EQ(once.subNomeVereador, "JOSE DA SILVA");
        EXPECT_EQ(once.subCPF, "12345678901");
        EXPECT_EQ(once.subMensal, c.wantMensal);
        EXPECT_EQ(once.subExtraordinario, c.wantExtra);
        EXPECT_EQ(once.subTotal, c.wantTotal);
        // Confirming again changes nothing.
        EXPECT_TRUE(sameRow(normalizedOnConfirm(once), once));
    }

    // An empty code and CPF become "0"; an empty name stays empty (null in the file).
    const VereadorRow blank = normalizedOnConfirm(VereadorRow());
    EXPECT_EQ(blank.subCodigoEntidade, "0");
    EXPECT_EQ(blank.subCPF, "0");
    EXPECT_TRUE(blank.subNomeVereador.isNull());
    // The invalid date stays invalid, so it is left out of the file as in the first test.
    EXPECT_FALSE(blank.subMesAnoMovimento.isValid());

    // Amounts that are not numbers: thousands separators, letters, two commas.
    for (const char *bad : {"1.500,00", "abc", "12,5x", "1,2,3"}) {
        SCOPED_TRACE(bad);
        // Each refused amount throws ValueError, whether it is the monthly amount or the
        // extraordinary one.
        EXPECT_THROW(normalizedOnConfirm(row("12", QDate(2026, 3, 31), "A", "1", bad, "0", "")), ValueError);
        EXPECT_THROW(normalizedOnConfirm(row("12", QDate(2026, 3, 31), "A", "1", "0", bad, "")), ValueError);
    }
}

// Delete rewrites the remaining rows with their identifiers and names normalised but their
// amounts as they stand, even amounts Confirm would refuse.
TEST(VereadorRegister, DeleteRewritesTheOtherRowsWithTheirAmountsAsTheyStand)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VEREADOR_RO.XML");
    VereadorRegister reg;
    reg.rows() = {row("12", QDate(2026, 1, 31), "ANA"),
                  row("0012", QDate(2026, 1, 31), "JOÃO  & FILHOS", "123.456.789-01", "1.500,00", "abc", "x"),
                  row("", QDate(2026, 2, 28), "ZÉ", "", "10", "", "")};
    // The earlier rows were never saved; removing the first row writes the file from the remaining
    // two.
    reg.removeAt(0, file);
    ASSERT_EQ(reg.rows().size(), 2);
    // The accent and the ampersand go from the name and the CPF keeps only its digits, but
    // 1.500,00, abc and x are kept exactly, the total included.
    EXPECT_TRUE(sameRow(reg.rows()[0],
                        row("0012", QDate(2026, 1, 31), "JOAO  FILHOS", "12345678901", "1.500,00", "abc", "x")));
    // Empty amounts stay empty; the empty code and CPF become "0".
    EXPECT_EQ(reg.rows()[1].subCodigoEntidade, "0");
    EXPECT_EQ(reg.rows()[1].subCPF, "0");
    EXPECT_EQ(reg.rows()[1].subMensal, "10");
    EXPECT_TRUE(reg.rows()[1].subExtraordinario.isEmpty());
    VereadorRegister back;
    back.load(file);
    ASSERT_EQ(back.rows().size(), 2);
    EXPECT_TRUE(sameRow(back.rows()[0], reg.rows()[0]));

    // Deleting the last rows leaves a register file without rows.
    reg.removeAt(1, file);
    reg.removeAt(0, file);
    EXPECT_TRUE(reg.rows().isEmpty());
    EXPECT_EQ(readBytes(file), kFields + "</ROWDATA></DATAPACKET>");
}

// A failed confirmation or deletion leaves the file and the rows in memory as they were.
TEST(VereadorRegister, FailedSavesChangeNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VEREADOR_RO.XML");
    VereadorRegister reg;
    // The first confirm writes a file with one row; its bytes and the rows in memory are kept for
    // comparison.
    reg.confirm({row("12", QDate(2026, 1, 31), "ANA", "1", "100", "", "")}, file);
    const QByteArray saved = readBytes(file);
    const QVector<VereadorRow> inMemory = reg.rows();

    // The second row's amount is not a number: the first one is not written either.
    try {
        // Confirm takes the whole list, here a changed ANA and a new BIA; BIA's refused amount
        // stops ANA's change as well.
        reg.confirm({row("12", QDate(2026, 1, 31), "ANA", "1", "200", "", ""),
                     row("12", QDate(2026, 1, 31), "BIA", "2", "1.500,00", "", "")},
                    file);
        ADD_FAILURE() << "confirmed";
    } catch (const ValueError &e) {
        // The message carries the refused amount, which the test expects as 1,500,00.
        EXPECT_TRUE(e.message().contains("1,500,00")) << e.message().toStdString();
    }
    // The file still holds the bytes written by the first confirm.
    EXPECT_EQ(readBytes(file), saved);
    ASSERT_EQ(reg.rows().size(), 1);
    EXPECT_TRUE(sameRow(reg.rows()[0], inMemory[0]));

    // A folder that does not exist: nothing can be written, nothing changes.
    const QString missing = dir.filePath("nao-existe/VEREADOR_RO.XML");
    // Both calls throw DataPacketError, neither creates the folder or the file, and the single row
    // in memory is kept.
    EXPECT_THROW(reg.confirm({row("13", QDate(2026, 1, 31), "CIA")}, missing), DataPacketError);
    EXPECT_THROW(reg.removeAt(0, missing), DataPacketError);
    ASSERT_EQ(reg.rows().size(), 1);
    EXPECT_TRUE(sameRow(reg.rows()[0], inMemory[0]));
    EXPECT_FALSE(QFile::exists(missing));
}

// A register written by an earlier installation (inserted rows, a change log, Windows-1252
// names) is read, confirmed with a new row and written back in the merged form.
TEST(VereadorRegister, EarlierRegisterConfirmedBackInTheMergedForm)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("VEREADOR_RO.XML");
    // Takes the standard header up to its empty PARAMS, puts a change log in its place, then adds
    // one inserted row in the same field order.
    writeBytes(file, kFields.left(kFields.indexOf("<PARAMS/>")) + "<PARAMS CHANGE_LOG=\"1 0 4\"/></METADATA><ROWDATA>"
                         "<ROW RowState=\"4\" subCodigoEntidade=\"12\" subMesAnoMovimento=\"20090131\" "
                         "subNomeVereador=\"JOS\xC9 SIM\xC3O\" subCPF=\"12345678901\" subMensal=\"1500.00\" "
                         "subExtraordinario=\"0.00\" subTotal=\"1500.00\"/></ROWDATA></DATAPACKET>");
    VereadorRegister reg;
    reg.load(file);
    QVector<VereadorRow> edited = reg.rows();
    edited.append(row("12", QDate(2009, 1, 31), "MARIA", "98765432100", "1500,5", "0.25", ""));
    // The edited list keeps the loaded row and adds MARIA, typed with a decimal comma and no
    // total.
    reg.confirm(edited, file);

    // The written file drops RowState and the change log and goes back to the standard header; the
    // loaded name is folded to JOSE SIMAO, and MARIA's total is computed as 1500.75.
    EXPECT_EQ(readBytes(file).toStdString(),
              (kFields
               + "<ROW subCodigoEntidade=\"12\" subMesAnoMovimento=\"20090131\" subNomeVereador=\"JOSE SIMAO\" "
                 "subCPF=\"12345678901\" subMensal=\"1500.00\" subExtraordinario=\"0.00\" subTotal=\"1500.00\"/>"
                 "<ROW subCodigoEntidade=\"12\" subMesAnoMovimento=\"20090131\" subNomeVereador=\"MARIA\" "
                 "subCPF=\"98765432100\" subMensal=\"1500.5\" subExtraordinario=\"0.25\" subTotal=\"1500.75\"/>"
                 "</ROWDATA></DATAPACKET>")
                  .toStdString());
    ASSERT_EQ(reg.rows().size(), 2);
    // The rows in memory hold the normalised values too, the computed total included.
    EXPECT_EQ(reg.rows()[1].subTotal, "1500.75");
}
