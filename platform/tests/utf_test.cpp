/*
 * Tests the conversions between UTF-8, UTF-16 and Latin-1, and the byte format of UTF-16 wire
 * messages, including how each one treats malformed input.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

namespace zuvo::platform {
namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class Utf8ToUtf16 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16, DecodesAndRepairs) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// Bad input is replaced, never dropped: a sequence cut short becomes one U+FFFD, while an overlong
// form, an encoded surrogate or a value above U+10FFFF gives one U+FFFD per byte, so two, three
// and four bytes give two, three and four.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToUtf16,
    ::testing::Values(Utf8Case{"Ascii", "ok=true", u"ok=true"},
                      Utf8Case{"AllLengths", "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                               u"A\u00E9\u20AC\U0001F600"},
                      Utf8Case{"StrayContinuation",
                               "a\x80"
                               "b",
                               u"a\uFFFDb"},
                      Utf8Case{"TruncatedAtEnd", "a\xE2\x82", u"a\uFFFD"},
                      Utf8Case{"TruncatedThenAscii", "\xE2\x82z", u"\uFFFDz"},
                      Utf8Case{"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"InvalidLead", "\xFF", u"\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16ToUtf8, EncodesPairsAndReplacesLoneSurrogates) {
    EXPECT_EQ(utf16ToUtf8(u"A\u00E9\u20AC\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A high surrogate with no low one after it, or a lone low one, becomes the encoding of
    // U+FFFD.
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD"
                                                                         "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDC00)}), "\xEF\xBF\xBD");
}

TEST(NarrowToLatin1, KeepsUnitsBelow256) {
    // Units of 256 and above become '?'.
    EXPECT_EQ(narrowToLatin1(u"caf\u00E9 \u20AC"), "caf\xE9 ?");
}

// Each unit is written low byte first and one zero unit ends the message, so two units give 2 × 2
// + 2 = 6 bytes, and an empty message is just the 2-byte end.
TEST(WireMessage, IsUtf16LittleEndianWithOneNulUnit) {
    EXPECT_EQ(encodeWireMessage(u"s\u20AC"), std::string("s\0\xAC\x20\0\0", 6));
    EXPECT_EQ(encodeWireMessage(u""), std::string("\0\0", 2));
}

// Everything after the first zero unit is ignored, and a trailing odd byte is dropped.
TEST(WireMessage, DecodingStopsAtNulAndDropsAnOddByte) {
    EXPECT_EQ(decodeWireMessage(std::string("o\0k\0\0\0x\0", 8)), u"ok");
    EXPECT_EQ(decodeWireMessage(std::string("o\0k\0!", 5)), u"ok");
    EXPECT_EQ(decodeWireMessage(""), u"");
}

} // namespace
} // namespace zuvo::platform
