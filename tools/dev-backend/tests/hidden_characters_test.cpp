/*
 * Checks that the backend refuses names and hosts that carry invisible or control characters, and
 * still accepts visible text in any script. The parameterised test builds one text per character
 * and sends it through every entry of kInputs with the admin token. Each request must get a 422
 * whose errors object lists the field. VisibleTextTest covers the other side: a trailing line
 * break is trimmed rather than refused.
 */
#include "test_backend.h"

#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

// name becomes the suffix of the generated test's name; utf8 holds the character's bytes as they
// are sent.
struct HiddenCharacter {
    const char* name;
    std::string utf8;
};

// Every input that takes a name or a host, with `text` in the field the case is about.
struct TextInput {
    const char* method;
    const char* path;
    const char* field;
    // A capture-free lambda in each entry converts to this pointer. It builds an otherwise valid
    // body with text in field, so field is the only reason to refuse it.
    Json (*body)(const std::string& text);
};

const TextInput kInputs[] = {
    {"POST", "/api/signup", "name",
     [](const std::string& text) {
         return Json{{"name", text}, {"email", "new@zuvo.test"}, {"password", "long-password"}};
     }},
    {"POST", "/api/admin/users", "name",
     [](const std::string& text) {
         return Json{{"name", text}, {"code", "CODE1234"}};
     }},
    {"POST", "/api/admin/plans", "name",
     [](const std::string& text) {
         return Json{{"name", text}};
     }},
    {"PUT", "/api/admin/plans/1", "name",
     [](const std::string& text) {
         return Json{{"name", text}};
     }},
    {"POST", "/api/admin/servers", "name",
     [](const std::string& text) {
         return Json{{"name", text}, {"host", "a.example"}};
     }},
    {"POST", "/api/admin/servers", "host",
     [](const std::string& text) {
         return Json{{"name", "Oslo"}, {"host", text}};
     }},
    {"PUT", "/api/admin/servers/1", "host",
     [](const std::string& text) {
         return Json{{"host", text}};
     }},
};

class HiddenCharacterTest : public ::testing::TestWithParam<HiddenCharacter> {
protected:
    TestBackend backend;
    // Members are built in declaration order, so backend is already running when this token is
    // fetched.
    std::string admin = backend.adminToken();
};

TEST_P(HiddenCharacterTest, NamesAndHostsRefuseIt) {
    // The character sits between visible letters, where trimming cannot remove it, so a request
    // can only pass by keeping it.
    const std::string text = "Evil" + GetParam().utf8 + "gpj.exe";
    for (const TextInput& input : kInputs) {
        SCOPED_TRACE(std::string(input.method) + " " + input.path + " " + input.field);
        const HttpAnswer answer =
            fetch(backend.url(), input.method, input.path, input.body(text).dump(), admin);
        EXPECT_EQ(answer.status, 422) << answer.text;
        // ASSERT ends the test here, because reading element 0 of a missing errors entry would
        // give nothing to compare.
        ASSERT_TRUE(answer.body["errors"][input.field].is_array()) << answer.text;
        EXPECT_EQ(answer.body["message"], answer.body["errors"][input.field][0]);
    }
    // The PUT to /api/admin/servers/1 was refused, so the first listed server must still show its
    // seeded host.
    EXPECT_EQ(backend.get("/api/vpn/servers").body["servers"][0]["host"], "fra1.zuvo-vpn.example")
        << "a refused update changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Characters, HiddenCharacterTest,
    ::testing::Values(HiddenCharacter{"nul", std::string(1, '\0')}, HiddenCharacter{"tab", "\t"},
                      HiddenCharacter{"line_feed", "\n"}, HiddenCharacter{"carriage_return", "\r"},
                      HiddenCharacter{"escape", "\x1b"}, HiddenCharacter{"delete", "\x7f"},
                      HiddenCharacter{"next_line", "\u0085"}, HiddenCharacter{"c1_csi", "\u009b"},
                      HiddenCharacter{"left_to_right_mark", "\u200e"},
                      HiddenCharacter{"right_to_left_mark", "\u200f"},
                      HiddenCharacter{"arabic_letter_mark", "\u061c"},
                      HiddenCharacter{"left_to_right_embedding", "\u202a"},
                      HiddenCharacter{"right_to_left_override", "\u202e"},
                      HiddenCharacter{"left_to_right_isolate", "\u2066"},
                      HiddenCharacter{"pop_directional_isolate", "\u2069"},
                      HiddenCharacter{"line_separator", "\u2028"}),
    [](const auto& info) { return std::string(info.param.name); });

// Counterpart to the refused cases: letters outside ASCII, a joiner inside an emoji and a trailing
// line break must all be taken.
TEST(VisibleTextTest, NamesInAnyScriptAndTrimmedLineBreaksAreTaken) {
    TestBackend backend;
    const std::string admin = backend.adminToken();
    // Arabic, an emoji joined by a zero-width joiner, and a line break at the end that trimming
    // removes.
    const HttpAnswer plan =
        backend.post("/api/admin/plans", Json{{"name", "خطة 👩‍💻\n"}}, admin);
    ASSERT_EQ(plan.status, 201) << plan.text;
    // The stored name comes back without the trailing line break.
    EXPECT_EQ(plan.body["name"], "خطة 👩‍💻");
    const HttpAnswer server = backend.post(
        "/api/admin/servers", Json{{"name", "Zürich"}, {"host", "xn--zrich-kva.example"}}, admin);
    EXPECT_EQ(server.status, 201) << server.text;
}

} // namespace
} // namespace zuvo::devbackend::test
