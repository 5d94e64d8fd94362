#include "config/zeltini.h"
#include "registers/vereadores.h"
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

VereadorRow row(const char *code, QDate date, const char *name, const char *cpf = "12345678901",
                const char *mensal = "1500.00", const char *extra = "0.00", const char *total = "1500.00")
{
    return {QString::fromUtf8(code), date, QString::fromUtf8(name), QString::fromUtf8(cpf),
            QString::fromUtf8(mensal), QString::fromUtf8(extra), QString::fromUtf8(total)};
}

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
    VereadorRow partial;
    partial.subCodigoEntidade = QStringLiteral("");
    partial.subNomeVereador = QStringLiteral("SEM DATA");
    reg.rows().append(partial);
    reg.save(file);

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
    reg.load(file);
    ASSERT_EQ(reg.rows().size(), 2);
    EXPECT_TRUE(sameRow(reg.rows()[0], row("12", QDate(2009, 1, 31), "JOSÉ", "1", "1.00", "0.00", "1.00")));
    EXPECT_EQ(reg.rows()[1].subCodigoEntidade, "13");

    // A packet that is not this register leaves the rows in memory as they were.
    const QString other = dir.filePath("ERROLOG.XML");
    writeBytes(other, "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                      "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"50\"/></FIELDS><PARAMS/></METADATA>"
                      "<ROWDATA/></DATAPACKET>");
    try {
        reg.load(other);
        ADD_FAILURE() << "loaded";
    } catch (const DataPacketError &e) {
        EXPECT_TRUE(e.message().contains(other)) << e.message().toStdString();
    }
    EXPECT_EQ(reg.rows().size(), 2);
    EXPECT_THROW(reg.load(dir.filePath("NAO_EXISTE.XML")), DataPacketError);
    EXPECT_EQ(reg.rows().size(), 2);
}

TEST(VereadorRegister, StartUpCreatesAnEmptyFileOnlyWhenMissing)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + "/zelt_8/X/arq2009");
    writeBytes(root + "/Zelt.ini", ("[ZELT]\nAno=2009\nCaminho_Base_Dados=" + root + "/ZELT_8/X/\n").toUtf8());
    const ZeltIni ini(root + "/Zelt.ini");
    EXPECT_EQ(VereadorRegister::filePath(ini), root + "/zelt_8/X/arq2009/VEREADOR_RO.XML");

    VereadorRegister reg;
    reg.rows().append(row("12", QDate(2009, 1, 31), "EM MEMÓRIA"));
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
    EXPECT_EQ(QDir(root + "/zelt_8/X/arq2009").entryList(QDir::Files), QStringList{"Vereador_Ro.xml"});
    EXPECT_EQ(readBytes(root + "/zelt_8/X/arq2009/Vereador_Ro.xml"), bytes);

    // Without a data folder nothing can be created: the error names the file.
    writeBytes(root + "/Zelt.ini", ("[ZELT]\nAno=2010\nCaminho_Base_Dados=" + root + "/zelt_8/X/\n").toUtf8());
    EXPECT_THROW(reg.loadCreatingWhenMissing(ini), DataPacketError);
}

TEST(VereadorRegister, SelectsTheRowsOfAMonthAndEntity)
{
    VereadorRegister reg;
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        for (const VereadorRow &r : reg.filtered(c.date, c.code))
            names << r.subNomeVereador;
        EXPECT_EQ(names.join(','), QString(c.names));
    }
}
