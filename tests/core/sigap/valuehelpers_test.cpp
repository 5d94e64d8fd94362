/*
 * Checks the helpers that turn database values into the text of the export files. They clean text
 * according to the field kind, cut or round decimals, pad codes, build LIKE filters, give month
 * lengths and account levels, and check tax-number digits. Account lookups run against a temporary
 * installation both directly and through a cache. Most tests are tables of input and expected
 * output run in one loop, with the input streamed into the failure message so that a failing row
 * names itself.
 */
#include "sigap/valuehelpers.h"

#include "data/database.h"
#include "support/testinstallation.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sigap;

namespace {
// Pair of UTF-8 literals shared by the string-to-string tables; each side goes through
// QString::fromUtf8, so the accented cases reach the helper as single characters.
struct TextCase
{
    const char *in;
    const char *out;
};
} // namespace

// Kind "C": accents fold to the bare letter, listed symbols vanish and a backslash becomes a
// slash. Runs of blanks are then squashed, so "JOSÉ & FILHOS  LTDA" loses the ampersand, leaving
// two double blanks that each become one.
TEST(TrataCampo, TextFoldsAccentsRemovesSymbolsAndSquashesBlanks)
{
    const TextCase cases[] = {
        {"JOSÉ & FILHOS  LTDA", "JOSE FILHOS LTDA"},
        {"2º TRIMESTRE", "2 TRIMESTRE"},
        {"A\\B", "A/B"},
        {"ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ", "AAAAA C EEEE IIII N OOOOO UUUU"},
        {"àáâãä ç èéêë ìíîï ñ òóôõö ùúûü", "aaaaa c eeee iiii n ooooo uuuu"},
        // Removed: & ^ ` ~ and the symbols of bytes 128,150,166,167,168,170,176,180,183,186,223,254.
        {"a&b^c`d~e€f–g¦h§i¨jªk°l´m·nºoßpþq", "abcdefghijklmnopq"},
        // Untouched: case, digits, punctuation, "<", ">", quotes and letters outside the table.
        {"Rua <X> \"Y\" 'Z' nº5, Å Æ Ø Ý å æ ø ý ÿ ©", "Rua <X> \"Y\" 'Z' n5, Å Æ Ø Ý å æ ø ý ÿ ©"},
        // One left-to-right pass: three blanks become two, four become two.
        {"A   B", "A  B"},
        {"A    B", "A  B"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TRATA_CAMPO("C", QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Control characters never reach a file: tab, CR and LF stand for a blank (then the blank
// rule applies), every other C0 control, DEL, every C1 control and U+FFFE/U+FFFF are removed.
TEST(TrataCampo, TextDropsControlCharactersAndTurnsLineBreaksIntoBlanks)
{
    // QString members are needed here because the cases hold QChar(0) and code points beyond
    // Latin-1, which a const char* literal would cut short or could not hold.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("A\tB"), QStringLiteral("A B")},
        {QStringLiteral("LINHA 1\r\nLINHA 2"), QStringLiteral("LINHA 1 LINHA 2")},
        {QStringLiteral("A \r\n B"), QStringLiteral("A  B")},
        {QStringLiteral("\nFIM\n"), QStringLiteral(" FIM ")},
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B\x01\x08\x0B\x0C\x1B\x1F\x7F") + QStringLiteral("C"),
         QStringLiteral("ABC")},
        // The bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to C1
        // controls; every C1 control goes, the code page's typographic characters stay.
        {QStringLiteral("X") + QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D) + QChar(0x80)
             + QChar(0x9F) + QStringLiteral("Y") + QChar(0x201C) + QStringLiteral("Z") + QChar(0x201D),
         QStringLiteral("XY") + QChar(0x201C) + QStringLiteral("Z") + QChar(0x201D)},
        {QStringLiteral("]]>"), QStringLiteral("]]>")},
        // The non-characters U+FFFE and U+FFFF go as well, as in the writer.
        {QStringLiteral("A") + QChar(0xFFFE) + QStringLiteral("B") + QChar(0xFFFF), QStringLiteral("AB")},
    };
    // Line breaks become blanks before squashing: "A \r\n B" gives four blanks, and the single
    // pass leaves two of them.
    for (const auto &c : cases)
        EXPECT_EQ(TRATA_CAMPO("C", c.in), c.out) << c.in.toStdString();
}

// Kind "I" keeps the ASCII digits with their leading zeros ("007" stays). When no digit is left
// the result is "0" rather than empty, so "ISENTO" and "" both give "0".
TEST(TrataCampo, IdentifierKeepsDigitsOnly)
{
    const TextCase cases[] = {
        {"12.345.678/0001-90", "12345678000190"},
        {"(69) 3222-1234", "6932221234"},
        {"529.982.247-25", "52998224725"},
        {"AB", "0"},
        {"", "0"},
        {"ISENTO", "0"},
        {"1,5 x²", "15"}, // only the ASCII digits count
        {"007", "007"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TRATA_CAMPO("I", QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Kind "V" drops the minus sign and turns each comma into a point. It keeps at most two characters
// after the first point, cut and not rounded, so "0,999" gives "0.99" and "1,2,3" gives "1.2.".
// Text without a separator gets ".00", but "12,5" is not padded to "12.50".
TEST(TrataCampo, NumberTextGetsPointAndAtMostTwoDecimals)
{
    const TextCase cases[] = {
        {"", "0.00"},
        {"   ", "0.00"},
        {"-1234,567", "1234.56"},
        {"10", "10.00"},
        {"12,5", "12.5"},
        {"12.345", "12.34"},
        {"0,999", "0.99"},
        {"1,2,3", "1.2."},
        // A separator in the last place stands for no decimals.
        {"12.", "12.00"},
        {"12,", "12.00"},
        {"-7", "7.00"},
        {" 5 ", " 5 .00"}, // blanks are kept
    };
    for (const auto &c : cases)
        EXPECT_EQ(TRATA_CAMPO("V", QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The value is first read at 15 significant digits and then cut, not rounded, to two decimals. So
// 0.129 gives "0.12", while 0.1 + 0.2 gives "0.30". Large values are written in full with no
// exponent, and negative zero prints without a sign.
TEST(FormataValor, TwoDecimalsCutNeverExponent)
{
    const struct
    {
        double in;
        const char *out;
    } cases[] = {
        {1234.5, "1234.50"},
        {12, "12.00"},
        {0.129, "0.12"},
        {-3.1, "-3.10"},
        {0.5, "0.50"},
        {100, "100.00"},
        {0, "0.00"},
        {-0.0, "0.00"},
        {0.1 + 0.2, "0.30"},           // 15 significant digits hide the binary error
        {1234567.899, "1234567.89"},
        {0.999999999999999999, "1.00"}, // already 1 at 15 significant digits
        {1e-10, "0.00"},
        {1e-5, "0.00"},
        {0.01, "0.01"},
        {1e15, "1000000000000000.00"},
        {1e20, "100000000000000000000.00"},
        {-1.5e16, "-15000000000000000.00"},
        {123456789012.345, "123456789012.34"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FORMATA_VALOR(c.in), QString::fromLatin1(c.out)) << c.in;
}

// Rounding works on the stored double's exact decimal digits. 2.675, stored just below the half,
// goes down to 2.67, and 999.995, stored just above it, goes up to 1000. 0.125 is exact in binary,
// so it is a true half and goes away from zero to 0.13 (and -0.13).
TEST(Arredonda, HalfAwayFromZeroOnTheDecimalText)
{
    const struct
    {
        double in;
        int decimals;
        double out;
    } cases[] = {
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {2.675, 2, 2.67}, // held as 2.67499999...
        {1.005, 2, 1.0},  // held as 1.00499999...
        {1.115, 2, 1.11}, // held as 1.11499999999999999
        {10.0, 2, 10.0},
        {0.004, 2, 0.0},
        {0.005, 2, 0.01},
        {-0.004, 2, 0.0},
        {999.995, 2, 1000.0},  // held as 999.995000000000004547
        {1234.5, 0, 1235.0},
        {-1234.5, 0, -1235.0},
        {0.4, 0, 0.0},
        {123456.789, 1, 123456.8},
        {1e-30, 2, 0.0},
        {1e20, 2, 1e20},
    };
    // EXPECT_EQ on doubles is an exact comparison, so each result must be the very double that the
    // expected literal denotes.
    for (const auto &c : cases)
        EXPECT_EQ(ARREDONDA(c.in, c.decimals), c.out) << c.in << " " << c.decimals;
    // ARREDONDA2 gives the same results as ARREDONDA with two decimals on these values.
    EXPECT_EQ(ARREDONDA2(2.675), 2.67);
    EXPECT_EQ(ARREDONDA2(0.125), 0.13);
    // 1234.565 is stored just above the half, so it rounds up to .57, and the later two-decimal
    // cut in FORMATA_VALOR leaves .57 as it is.
    EXPECT_EQ(FORMATA_VALOR(ARREDONDA2(1234.565)), "1234.57"); // 1234.56500000000005457
    // NaN and infinity raise ValueError instead of producing a number or text.
    EXPECT_THROW(ARREDONDA(std::numeric_limits<double>::quiet_NaN(), 2), ValueError);
    EXPECT_THROW(ARREDONDA2(std::numeric_limits<double>::infinity()), ValueError);
    EXPECT_THROW(FORMATA_VALOR(std::numeric_limits<double>::infinity()), ValueError);
}

// COMPLETA_ZEROS pads zeros on the right and ALINHA_DIREITA pads blanks on the left; neither
// shortens a longer text. PREENCHE appends the filler width-minus-length times: "AB" to width 5
// gets three "*", but to width 4 with "-=" it gets two copies, giving six characters.
TEST(TextFillers, ZerosBlanksFillerAndMask)
{
    EXPECT_EQ(COMPLETA_ZEROS("31901101", 15), "319011010000000");
    EXPECT_EQ(COMPLETA_ZEROS("123", 2), "123");
    EXPECT_EQ(COMPLETA_ZEROS("", 3), "000");
    EXPECT_EQ(ALINHA_DIREITA("12", 5), "   12");
    EXPECT_EQ(ALINHA_DIREITA("123456", 5), "123456");
    EXPECT_EQ(PREENCHE("AB", "*", 5), "AB***");
    EXPECT_EQ(PREENCHE("AB", "-=", 4), "AB-=-="); // longer filler overshoots the width
    EXPECT_EQ(PREENCHE("ABCDE", "*", 3), "ABCDE");
    // TIRA_MASCARA removes points, slashes and dashes; parentheses and blanks stay, as the second
    // case shows.
    EXPECT_EQ(TIRA_MASCARA("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(TIRA_MASCARA("(69) 3222"), "(69) 3222");
}

// Words are split on ";", trimmed and upper-cased, accented letters included. The first word must
// start the field ('X%'), later words may appear anywhere ('%X%'). Conditions are joined by " AND
// ", and each one begins with a blank.
TEST(MontaFiltro, OneConditionPerWord)
{
    EXPECT_EQ(MONTA_FILTRO("F", "ab"), " (Upper(F) like 'AB%')");
    EXPECT_EQ(MONTA_FILTRO("NOME", "mar; silva"),
              " (Upper(NOME) like 'MAR%') AND  (Upper(NOME) like '%SILVA%')");
    EXPECT_EQ(MONTA_FILTRO("NOME", " joão ;da; costa "),
              QString::fromUtf8(" (Upper(NOME) like 'JOÃO%') AND  (Upper(NOME) like '%DA%') AND "
                                " (Upper(NOME) like '%COSTA%')"));
}

// The month must be two-digit text: "13", "1" and "" give an empty day. A year that is not a
// number, such as one with the letter O, or an empty year raises ValueError. 1900 and 2000 show
// the century rule.
TEST(Calendar, DaysLastDayAndLeapYears)
{
    const struct
    {
        const char *mes;
        const char *ano;
        const char *dia;
    } cases[] = {
        {"01", "2009", "31"}, {"02", "2009", "28"}, {"02", "2008", "29"}, {"02", "1900", "28"},
        {"02", "2000", "29"}, {"03", "2009", "31"}, {"04", "2009", "30"}, {"05", "2009", "31"},
        {"06", "2009", "30"}, {"07", "2009", "31"}, {"08", "2009", "31"}, {"09", "2009", "30"},
        {"10", "2009", "31"}, {"11", "2009", "30"}, {"12", "2009", "31"}, {"13", "2009", ""},
        {"1", "2009", ""},    {"", "2009", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ULTIMO_DIA_MES(c.mes, c.ano), QString::fromLatin1(c.dia)) << c.mes << "/" << c.ano;
    EXPECT_THROW(ULTIMO_DIA_MES("02", "20O9"), ValueError);
    EXPECT_THROW(ULTIMO_DIA_MES("01", ""), ValueError);

    EXPECT_TRUE(ANO_BISSEXTO(2008));
    EXPECT_TRUE(ANO_BISSEXTO(2000));
    EXPECT_FALSE(ANO_BISSEXTO(1900));
    EXPECT_FALSE(ANO_BISSEXTO(2009));

    EXPECT_EQ(DIAS_NO_MES(2, 2008), 29);
    EXPECT_EQ(DIAS_NO_MES(2, 2100), 28);
    EXPECT_EQ(DIAS_NO_MES(12, 2009), 31);
    EXPECT_EQ(DIAS_NO_MES(4, 2009), 30);
    // DIAS_NO_MES takes numbers and throws for month 13, where ULTIMO_DIA_MES returns empty text.
    EXPECT_THROW(DIAS_NO_MES(13, 2009), ValueError);
}

// The level is the deepest group holding a non-zero digit, as two-digit text. In "319011010000000"
// the last non-zero digit is in place 8, which gives "07". All-zero and empty codes give empty
// text.
TEST(NivelConta, DeepestNonZeroGroup)
{
    const TextCase cases[] = {
        {"100000000000000", "01"}, {"010000000000000", "02"}, {"319011010000000", "07"},
        {"319000000000000", "03"}, {"319010000000000", "05"}, {"319000100000000", "06"}, {"000050000000000", "05"},
        {"319011010100000", "08"}, {"319011010101000", "09"}, {"319011010101001", "10"},
        {"000000000000000", ""},   {"31901101", "07"}, // short code: missing places are zeros
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nivelConta(c.in), QString::fromLatin1(c.out)) << c.in;
}

// Blanks and the separators ". - / _" are ignored, but any letter or other character makes a text
// invalid. Eleven digits are needed for a CPF and fourteen for a CNPJ. A text with no digit at all
// passes both checks; "0" passes neither.
TEST(TaxNumbers, CpfAndCnpjCheckDigits)
{
    const struct
    {
        const char *text;
        bool cpf;
        bool cnpj;
    } cases[] = {
        {"52998224725", true, false},
        {"529.982.247-25", true, false},
        {"529 982 247_25", true, false},
        {"52998224724", false, false},   // wrong second check digit
        {"52998224735", false, false},   // wrong first check digit
        {"11222333000181", false, true},
        {"11.222.333/0001-81", false, true},
        {"11222333000182", false, false},
        {"12345678000195", false, true},
        {"", true, true},                // no digit at all
        {" -./_", true, true},
        {"ISENTO", false, false},        // letters are not allowed
        {"0", false, false},             // what digits() leaves of a document without digits
        {"529.982.247-25 X", false, false},
        {"5299822472", false, false},    // ten digits
        {"112223330001811", false, false},
    };
    for (const auto &c : cases) {
        // Each text is checked against both kinds, so a valid CPF must also come out as an invalid
        // CNPJ, and the reverse.
        EXPECT_EQ(cpfValido(c.text), c.cpf) << c.text;
        EXPECT_EQ(cnpjValido(c.text), c.cnpj) << c.text;
    }
}

TEST(ContaTce, LookupAndPerRunCacheAnswerAlike)
{
    test::TempInstallation inst;
    // The title goes through fromUtf8 so that the accented title matches the value read back.
    auto conta = [&](const char *balco, const char *titco, const char *tipo) {
        inst.insert("CONPLA_TCE", {{"BALCO", balco}, {"TITCO", QString::fromUtf8(titco)}, {"TIPO", tipo}});
    };
    conta("331901101000000", "MATERIAL DE CONSUMO", "A");
    conta("331900000000000", "APLICAÇÕES DIRETAS", "S");
    conta("3", "DESPESA", "S");
    conta("431901101000000", "RECEITA", "A"); // another class: never an expense account
    auto db = inst.database();
    const ContaTceCache cache(*db);
    // Only accounts starting with "3" are loaded, so the row starting with "4" leaves three of the
    // four.
    EXPECT_EQ(cache.size(), 3);

    const struct
    {
        const char *kind;
        const char *code;
        const char *result;
    } cases[] = {
        {"N", "319011010000000", "MATERIAL DE CONSUMO"},
        {"T", "319011010000000", "A"},
        {"NV", "319011010000000", "07"},
        {"N", "31901101000000999", "MATERIAL DE CONSUMO"}, // only the first 14 characters count
        {"N", "31901101000000 ", "MATERIAL DE CONSUMO"},
        {"N", "3190000000000000", "APLICAÇÕES DIRETAS"},
        {"NV", "3190000000000000", "03"},
        {"N", "", "DESPESA"},          // account "3"
        {"NV", "", ""},
        {"N", "319011020000000", ""},  // no such account: every kind is empty
        {"T", "319011020000000", ""},
        {"NV", "319011020000000", ""},
        {"N", "1901101000000", ""},    // "3" + code is a different account
        {"X", "319011010000000", ""},
    };
    // The database lookup and the cache must agree on every row. Lookups put "3" before the code's
    // first 14 characters; "N" gives the title, "T" the type and "NV" the level of the given code.
    // A missing account or an unknown kind gives empty text.
    for (const auto &c : cases) {
        const QString expected = QString::fromUtf8(c.result);
        EXPECT_EQ(CONSULTA_CONPLA_TCE(*db, c.kind, c.code), expected) << c.kind << " " << c.code;
        EXPECT_EQ(cache.lookup(c.kind, c.code), expected) << c.kind << " " << c.code;
    }
}
