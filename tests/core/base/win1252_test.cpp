/*
 * Checks the Windows-1252 conversions against each other. All 256 byte values decode to 256
 * characters and encode back to the same bytes. Chosen bytes map to their code-page characters in
 * both directions. Characters the code page lacks are reported as not representable and are
 * encoded as '?'.
 */
#include "base/win1252.h"

#include <gtest/gtest.h>

using namespace sigap;

TEST(Win1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decode1252(all);
    // One character per byte is what makes the byte-for-byte comparison below line up by position.
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(representable1252(text));
    EXPECT_EQ(encode1252(text), all);
}

TEST(Win1252, CodePageCharacters)
{
    const struct
    {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {0x41, u'A'},     {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8A, u'\u0160'}, {0x8D, u'\u008D'},
        {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x96, u'\u2013'}, {0x97, u'\u2014'}, {0x9D, u'\u009D'},
        {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xC9, u'\u00C9'}, {0xE7, u'\u00E7'}, {0xFF, u'\u00FF'},
    };
    for (const auto &c : cases) {
        const char byte = char(c.byte);
        // The byte is streamed as an int, so a failure names its number and not a raw character.
        EXPECT_EQ(decode1252(&byte, 1), QString(QChar(c.unicode))) << int(c.byte);
        EXPECT_EQ(encode1252(QString(QChar(c.unicode))), QByteArray(1, byte)) << int(c.byte);
    }
    EXPECT_EQ(encode1252(QStringLiteral("JOSÉ")), QByteArray("JOS\xC9"));
}

TEST(Win1252, CharactersOutsideTheCodePage)
{
    // U+0080 is a C1 control the code page does not carry (0x80 is the euro sign).
    const QString outside[] = {QStringLiteral("\u0080"), QStringLiteral("\u0100"), QStringLiteral("\u4E2D"),
                               QString::fromUtf8("\xF0\x9F\x98\x80")};
    for (const QString &text : outside) {
        EXPECT_FALSE(representable1252(text)) << text.toStdString();
        // Every outside character, even the one given as four UTF-8 bytes (held by QString as two
        // UTF-16 units), must become exactly one '?' between 'a' and 'b'.
        EXPECT_EQ(encode1252(QStringLiteral("a") + text + QStringLiteral("b")), QByteArray("a?b")) << text.toStdString();
    }
    // Accented letters, the euro sign, the en dash and curly quotes all lie inside the code page.
    EXPECT_TRUE(representable1252(QStringLiteral("Ação € – “ok”")));
}
