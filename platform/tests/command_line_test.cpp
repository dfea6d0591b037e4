/*
 * Checks that Windows command-line quoting wraps every argument in double quotes, escapes each
 * embedded quote with a backslash, and doubles only the backslashes that come right before a quote
 * or before the closing quote. The last test shows that buildWindowsCommandLine quotes the program
 * as well and joins everything with single spaces.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace zuvo::platform {
namespace {

struct QuoteCase {
    const char* name;
    std::u16string argument;
    std::u16string quoted;
};

class QuoteWindowsArgument : public ::testing::TestWithParam<QuoteCase> {};

// Each case gives one raw argument and the exact quoted text expected, compared as UTF-16 strings.
TEST_P(QuoteWindowsArgument, EscapesQuotesAndTheBackslashesBeforeThem) {
    EXPECT_EQ(quoteWindowsArgument(GetParam().argument), GetParam().quoted);
}

// In TrailingBackslashes, the two backslashes after dir become four before the closing quote so
// that it still ends the argument. In InnerBackslashesStay, the two backslashes between a and b
// stay two because no quote follows them.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteWindowsArgument,
    ::testing::Values(QuoteCase{"Plain", u"10.0.0.1", u"\"10.0.0.1\""},
                      QuoteCase{"Empty", u"", u"\"\""},
                      QuoteCase{"Spaces", u"C:\\Program Files\\a b.json",
                                u"\"C:\\Program Files\\a b.json\""},
                      QuoteCase{"Quote", u"a\"b", u"\"a\\\"b\""},
                      QuoteCase{"BackslashBeforeQuote", u"a\\\"b", u"\"a\\\\\\\"b\""},
                      QuoteCase{"TrailingBackslashes", u"dir\\\\", u"\"dir\\\\\\\\\""},
                      QuoteCase{"InnerBackslashesStay", u"a\\\\b", u"\"a\\\\b\""},
                      QuoteCase{"QuoteOnly", u"\"", u"\"\\\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Even with no arguments the program is quoted, so p.exe becomes "p.exe" with no trailing space.
TEST(BuildWindowsCommandLine, QuotesTheProgramPlainlyAndEveryArgument) {
    EXPECT_EQ(buildWindowsCommandLine(u"C:\\svc\\xray.exe", {u"run", u"-config", u"C:\\d\\c.json"}),
              u"\"C:\\svc\\xray.exe\" \"run\" \"-config\" \"C:\\d\\c.json\"");
    EXPECT_EQ(buildWindowsCommandLine(u"p.exe", {}), u"\"p.exe\"");
}

} // namespace
} // namespace zuvo::platform
