// Check digits of the demo's CPF and CNPJ numbers.
#include "demo/documents.h"
#include "sigap/valuehelpers.h"

#include <gtest/gtest.h>

using namespace sigap;
using namespace sigap::demo;

// The base digits go in without punctuation and only the two check digits come back, compared as
// text; the formatting checks below start from the full eleven and fourteen digit numbers.
TEST(DemoDocuments, CheckDigitsOfPublishedExamples)
{
    const struct
    {
        const char *base, *digits;
    } cpfs[] = {{"111444777", "35"}, {"529982247", "25"}, {"000000019", "10"}},
      cnpjs[] = {{"112223330001", "81"}, {"000000000001", "91"}, {"604463250001", "24"}};
    for (const auto &c : cpfs)
        EXPECT_EQ(cpfCheckDigits(QLatin1String(c.base)), QLatin1String(c.digits)) << c.base;
    for (const auto &c : cnpjs)
        EXPECT_EQ(cnpjCheckDigits(QLatin1String(c.base)), QLatin1String(c.digits)) << c.base;
    EXPECT_EQ(formatCpf(QStringLiteral("11144477735")), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(formatCnpj(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
}

TEST(DemoDocuments, RandomNumbersPassTheProgramsValidators)
{
    // Seed 99 makes the 500 draws the same in every run, so a failing number printed by the stream
    // messages can be reproduced.
    Random random(99);
    for (int i = 0; i < 500; ++i) {
        const QString cpf = randomCpf(random), cnpj = randomCnpj(random);
        EXPECT_TRUE(cpfValido(cpf)) << cpf.toStdString();
        EXPECT_TRUE(cnpjValido(cnpj)) << cnpj.toStdString();
        // Sizes 14 and 18 mean the random numbers come back formatted, as formatCpf and formatCnpj
        // write them above: 11 digits with three marks, 14 digits with four.
        EXPECT_EQ(cpf.size(), 14);
        EXPECT_EQ(cnpj.size(), 18);
    }
}
