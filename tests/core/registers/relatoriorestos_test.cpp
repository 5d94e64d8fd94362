// The corrections report's text file RPAUDESP.TXT, compared byte for byte, and its printed form.
#include "base/win1252.h"
#include "registers/relatoriorestos.h"
#include "support/testfiles.h"
#include "support/testinstallation.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sigap;
using sigap::test::readBytes;
using sigap::test::RecordingMessages;
using sigap::test::TempInstallation;

namespace {

const QString kCfproOk = QStringLiteral("10.301.0010.2002.0000");

void fixture(TempInstallation &i)
{
    i.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"EXTRA", "S"}, {"BALCO", "321110000"}, {"CODLO", "020101"}});
    i.insert("DESDIS", {{"FICHA", 11}, {"EMPRESA", 1}, {"BALCO", "331900000"}, {"CODLO", "020201"}});
    i.insert("DESFOR", {{"CODIF", 1}, {"NOME", "JOSÉ DA CONCEIÇÃO LTDA"}});
    i.insert("DESFOR", {{"CODIF", 2}, {"NOME", "AÇOUGUE SÃO JOÃO"}});
    // The court's chart in fifteen digits: a complete category, an element whose accounts
    // hold no sub-element, an account without GRUPO, and the class of expenses.
    struct Conta
    {
        const char *balco, *grupo;
    };
    for (const Conta &c : {Conta{"300000000000000", "F"}, Conta{"333903901000000", "F"},
                           Conta{"333903000000000", "F"}, Conta{"333903600000000", ""},
                           Conta{"333903900000000", "F"}})
        i.insert("CONPLA_TCE", {{"BALCO", c.balco}, {"GRUPO", c.grupo}});
}

QVariantMap emp(int pkemp, int nempg, const QDateTime &datae, const char *vadem, int codif, const QVariant &codlo,
                const QVariant &catec, const QVariant &cfpro, int ficha = 10)
{
    return {{"PKEMP", pkemp}, {"NEMPG", nempg}, {"FICHA", ficha}, {"CODIF", codif}, {"TPEM", "OR"},
            {"DATAE", datae}, {"VADEM", vadem}, {"CODLO_ANT", codlo}, {"CATEC_ANT", catec}, {"CFPRO_ANT", cfpro}};
}

QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += encode1252(l) + "\r\n";
    return out;
}

} // namespace

TEST(RelatorioRestos, EverySectionAndFindingByteForByte)
{
    TempInstallation inst;
    fixture(inst);
    // 1: nothing at all (three "SEM" sections; the functional check again); the category
    //    check finds the class of expenses once the code is padded.
    inst.insert("DESPES", emp(1, 15, at(2008, 3, 5), "1234.5", 1, QVariant(), QVariant(), QVariant()));
    // 2: complete and valid: no finding.
    inst.insert("DESPES", emp(2, 7, at(2008, 4, 1), "10", 2, "020101", "3.3.90.39.01", kCfproOk));
    // 3: null unit: missing, never "invalid"; a category found only with its sub-element
    //    zeroed, on an account with a GRUPO: no finding.
    inst.insert("DESPES", emp(3, 1234567, at(2008, 5, 6, 14, 30, 5), "1000000", 1, QVariant(), "3.3.90.30.07", kCfproOk));
    // 4: unit used by no allocation; sub-element zeroed finds an account without GRUPO.
    inst.insert("DESPES", emp(4, 22, at(2008, 7, 8), "0.5", 2, "030101", "3.3.90.36.05", kCfproOk));
    // 5: a category never found, a functional of twelve digits.
    inst.insert("DESPES", emp(5, 23, at(2008, 7, 9), "99.99", 1, "020101", "4.9.99.98.97", "10.301.0010.200"));
    // 6: a category without its sub-element, empty unit and functional texts.
    inst.insert("DESPES", emp(6, 24, at(2008, 8, 1), "2500", 2, "", "3.3.90.39.", ""));
    // not listed: zero or negative values, other budget lines
    inst.insert("DESPES", emp(7, 25, at(2008, 8, 1), "0", 1, QVariant(), QVariant(), QVariant()));
    inst.insert("DESPES", emp(8, 26, at(2008, 8, 1), "-5", 1, QVariant(), QVariant(), QVariant()));
    inst.insert("DESPES", emp(9, 27, at(2008, 8, 1), "5", 1, QVariant(), QVariant(), QVariant(), 11));

    auto db = inst.database();
    RecordingMessages messages;
    // An older file is replaced.
    test::writeBytes(inst.dataDir() + "RPAUDESP.TXT", QByteArray(5000, 'x'));
    const RelatorioRestosResult result = RelatorioRestos(*db).run(messages);

    const QString e1 = " EMPENHO N ->15         05/03/2008";
    const QString e3 = " EMPENHO N ->1234567    06/05/2008 14:30:05";
    const QString e4 = " EMPENHO N ->22         08/07/2008";
    const QString e5 = " EMPENHO N ->23         09/07/2008";
    const QString e6 = " EMPENHO N ->24         01/08/2008";
    const QString v1 = "       1.234,50", v3 = "   1.000.000,00", v4 = "           0,50", v5 = "          99,99",
                  v6 = "       2.500,00";
    const QString jose = "JOSÉ DA CONCEIÇÃO LTDA", acougue = "AÇOUGUE SÃO JOÃO";
    const QStringList expected = {
        "<<  EMPENHOS SEM UNIDADE ORÇAMENTÁRIA  >> ",
        "PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE ORÇAMENTÁRIA DOS "
        "EMPENHOS A SEGUIR...",
        e1 + " " + v1 + " " + jose, "",
        e3 + " " + v3 + " " + jose, "",
        e6 + " " + v6 + " " + acougue, "",
        "<<  EMPENHOS SEM FUNCIONAL PROGRAMÁTICA  >> ",
        "PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A FUNCIONAL DOS EMPENHOS A "
        "SEGUIR...",
        e1 + "  " + v1 + " " + jose, "",
        e6 + "  " + v6 + " " + acougue, "",
        "<<  EMPENHOS SEM CATEGORIA ECÔNOMICA  >> ",
        "PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A CATEGORIA DOS EMPENHOS A "
        "SEGUIR...",
        e1 + "  " + v1 + " " + jose, "",
        "",
        "<<  EMPENHOS COM UNIDADE ORÇAMENTÁRIA INVÁLIDA >> ",
        "PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE ORÇAMENTÁRIA VÁLIDA "
        "PARA O EXERCÍCIO .. ",
        "",
        e4 + "  " + v4 + " " + acougue, "",
        e6 + "  " + v6 + " " + acougue, "",
        // row checks, in commitment order
        "<<  FUNCIONAL INVÁLIDA () >> ",
        e1 + "    " + v1 + " " + jose, "",
        "<<  CATEGORIA INVÁLIDA (Informe o subelemento) >> ",
        e4 + "  3.3.90.36.05  " + v4 + " " + acougue, "",
        "<<  CATEGORIA INVÁLIDA (NÃO EXISTE NA TABELA DO TCM) >> ",
        e5 + "  4.9.99.98.97  " + v5 + " " + jose, "",
        "<<  FUNCIONAL INVÁLIDA (10.301.0010.200) >> ",
        e5 + "  4.9.99.98.97  " + v5 + " " + jose, "",
        "<<  FUNCIONAL INVÁLIDA () >> ",
        e6 + "  3.3.90.39.  " + v6 + " " + acougue, "",
    };
    EXPECT_EQ(result.file, inst.dataDir() + "RPAUDESP.TXT");
    const QByteArray bytes = readBytes(result.file);
    EXPECT_EQ(bytes, crlf(expected)) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("JOS\xC9 DA CONCEI\xC7\xC3O")); // Windows-1252, not UTF-8
    EXPECT_EQ(result.lines, expected);
    EXPECT_EQ(result.findings, 13);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(RelatorioRestos, NothingToCorrectGivesAnEmptyFile)
{
    TempInstallation inst;
    fixture(inst);
    inst.insert("DESPES", emp(2, 7, at(2008, 4, 1), "10", 2, "020101", "3.3.90.39.01", kCfproOk));
    // Functional classifications of 13 to 16 digits are complete for this report (the
    // window's marking flags them; the report only flags fewer than 13).
    inst.insert("DESPES", emp(3, 8, at(2008, 4, 1), "10", 2, "020101", "3.3.90.39.01", "10.301.0010.2002"));
    inst.insert("DESPES", emp(4, 9, at(2008, 4, 1), "10", 2, "020101", "3.3.90.39.01", "10.301.0010.2002.000"));
    auto db = inst.database();
    RecordingMessages messages;
    const RelatorioRestosResult result = RelatorioRestos(*db).run(messages);
    EXPECT_TRUE(QFile::exists(result.file));
    EXPECT_EQ(readBytes(result.file), QByteArray());
    EXPECT_EQ(result.findings, 0);
    EXPECT_FALSE(result.failed);
}

TEST(RelatorioRestos, CategoryCheckOnAChartOfShorterCodes)
{
    // Codes are compared padded with zeros: an eleven-character chart works as well.
    TempInstallation inst;
    inst.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"BALCO", "321110000"}, {"CODLO", "020101"}});
    inst.insert("DESFOR", {{"CODIF", 1}, {"NOME", "FORNECEDOR"}});
    inst.insert("CONPLA_TCE", {{"BALCO", "33390390100"}, {"GRUPO", "F"}});
    inst.insert("CONPLA_TCE", {{"BALCO", "33390300000"}, {"GRUPO", ""}});
    inst.insert("DESPES", emp(1, 1, at(2008, 1, 2), "1", 1, "020101", "3.3.90.39.01", kCfproOk));
    inst.insert("DESPES", emp(2, 2, at(2008, 1, 2), "1", 1, "020101", "3.3.90.30.44", kCfproOk));
    auto db = inst.database();
    RecordingMessages messages;
    const RelatorioRestosResult result = RelatorioRestos(*db).run(messages);
    EXPECT_EQ(result.lines,
              (QStringList{"<<  CATEGORIA INVÁLIDA (Informe o subelemento) >> ",
                           " EMPENHO N ->2          02/01/2008  3.3.90.30.44             1,00 FORNECEDOR", ""}));
}

TEST(RelatorioRestos, AFailureEndsTheFileWithFalhaAndIsShown)
{
    TempInstallation inst;
    fixture(inst);
    inst.insert("DESPES", emp(1, 15, at(2008, 3, 5), "1234.5", 1, QVariant(), "3.3.90.39.01", kCfproOk));
    inst.exec("DROP TABLE CONPLA_TCE"); // the row checks cannot read the court's chart
    auto db = inst.database();
    RecordingMessages messages;
    const RelatorioRestosResult result = RelatorioRestos(*db).run(messages);
    EXPECT_TRUE(result.failed);
    const QByteArray bytes = readBytes(result.file);
    // the sections written before the failure stay, then the failure and the driver's text,
    // its lines ending in CR LF as the file's do
    const QByteArray sections = encode1252("<<  EMPENHOS SEM UNIDADE ORÇAMENTÁRIA  >> \r\n");
    EXPECT_TRUE(bytes.startsWith(sections)) << bytes.toStdString();
    const qsizetype falha = bytes.indexOf("FALHA-> ");
    ASSERT_GT(falha, 0) << bytes.toStdString();
    EXPECT_TRUE(bytes.mid(falha).contains("CONPLA_TCE")) << bytes.toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages.shown[0].title, "Atenção");
    EXPECT_EQ(messages.shown[0].text, result.failure);
    EXPECT_TRUE(result.lines.join('\n').endsWith("FALHA-> " + result.failure));
}

TEST(RelatorioRestos, CategorySearchZeroesPositionsNineToTwo)
{
    RelatorioRestos::ContasDespesa contas;
    contas.add("333903901000000", "F"); // complete, with GRUPO
    contas.add("333903902000000", "");  // complete, without GRUPO
    contas.add("333903900000000", "F"); // element, sub-element zeroed
    contas.add("333903600000000", "");  // element without GRUPO
    contas.add("333000000000000", "F"); // category and group only
    contas.add("33390", "F");           // a chart of shorter codes compares padded
    using C = RelatorioRestos::Categoria;
    const struct
    {
        const char *catec;
        C found;
    } cases[] = {
        {"3.3.90.39.01", C::Valida},             // found at once
        {"3.3.90.39.02", C::InformeSubelemento}, // found at once, no GRUPO
        {"3.3.90.39.77", C::Valida},             // found with the sub-element zeroed
        {"3.3.90.36.05", C::InformeSubelemento}, // found with the sub-element zeroed, no GRUPO
        {"3.3.90.37.05", C::Valida},             // found at "33390": the padded short code
        {"3.3.81.11.11", C::Valida},             // found with positions 9 to 4 zeroed
        {"4.9.99.98.97", C::NaoExiste},          // never found
        {"3.3.90.39.", C::Valida},               // a shorter category, found with "00" padded
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelatorioRestos::verificaCategoria(c.catec, contas), c.found) << c.catec;

    // Found only at the last retry (position 2 zeroed): still a finding, the category does
    // not exist in the court's table.
    RelatorioRestos::ContasDespesa classe;
    classe.add("300000000000000", "F");
    EXPECT_EQ(RelatorioRestos::verificaCategoria("4.0.00.00.00", classe), C::NaoExiste);
    EXPECT_EQ(RelatorioRestos::verificaCategoria("", classe), C::Valida); // "300" padded
}

TEST(RelatorioRestos, FunctionalNeedsThirteenDigitsUnmasked)
{
    const struct
    {
        const char *cfpro;
        bool incompleta;
    } cases[] = {
        {"10.301.0010.200", true},        // 12
        {"10.301.0010.2002", false},      // 13
        {"10.301.0010.2002.000", false},  // 16
        {"10.301.0010.2002.0000", false}, // 17
        {"1030100102002", false},
        {" 103010010200 ", true},
        {"10 301 0010 2002", false}, // blanks inside are not mask characters
        {"", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelatorioRestos::funcionalIncompleta(c.cfpro), c.incompleta) << c.cfpro;
}
