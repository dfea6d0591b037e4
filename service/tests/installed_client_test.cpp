// Who may ask the Windows service: only the client program installed beside it, and an engine
// belongs to the logon session that started it.
#include "platform/paths.h"
#include "platform/utf.h"
#include "service/windows/installed_client_admission.h"
#include "tests/support/build_paths.h"
#include "tests/support/service_process.h"
#include "tests/support/windows/pipe_request.h"

#include <windows.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <gtest/gtest.h>
#include <optional>

namespace zuvo::service {
namespace {

using namespace std::chrono_literals;
using test_support::askThrough;
using test_support::ServiceProcess;
using test_support::StandIn;

constexpr const char* kServiceRunning = "ok=true;exitCode=0;message=service running";
constexpr const char* kAccessDenied = "ok=false;exitCode=5;message=access denied";

platform::Caller callerWithImage(const std::filesystem::path& image) {
    platform::Caller caller;
    caller.processId = 4242;
    caller.account = "S-1-5-21-1-2-3-1001";
    caller.logonSession = "0:0001e240";
    caller.image = platform::pathToUtf8(image);
    return caller;
}

// An installation folder with the client and the service, and what a user can make of it: a
// copy elsewhere, a second name of the client's file, and a link to the folder.
class InstalledClientRule : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(install());
        std::filesystem::create_directories(elsewhere());
        test_support::writeWholeFile(client(), "client");
        test_support::writeWholeFile(install() / "ZuvoVPNService.exe", "service");
        std::filesystem::copy_file(client(), elsewhere() / "zuvo_vpn.exe");
        std::filesystem::create_hard_link(client(), elsewhere() / "second_name.exe");
        // The runtime library cannot make links, the system can (Wine only says it did).
        CreateSymbolicLinkW(link().c_str(), install().c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY |
                                SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        linked = std::filesystem::exists(link() / "zuvo_vpn.exe");
    }

    std::filesystem::path install() const { return temp.path() / "install"; }
    std::filesystem::path elsewhere() const { return temp.path() / "elsewhere"; }
    std::filesystem::path link() const { return temp.path() / "link"; }
    std::filesystem::path client() const { return install() / "zuvo_vpn.exe"; }

    test_support::TempDir temp;
    bool linked = false;
};

constexpr const char* kNoLinks = "this system makes no links (Wine); runs on Windows";

struct ImageCase {
    const char* name;
    const char* image; // below the temporary folder
    bool upperCase;    // the whole path spelt in capitals
    bool admitted;
};

class InstalledClientImages : public InstalledClientRule,
                              public ::testing::WithParamInterface<ImageCase> {};

TEST_P(InstalledClientImages, OnlyTheInstalledFileIsAdmitted) {
    if (std::string_view(GetParam().image).starts_with("link") && !linked) {
        GTEST_SKIP() << kNoLinks;
    }
    auto image = (temp.path() / GetParam().image).wstring();
    if (GetParam().upperCase) {
        std::transform(image.begin(), image.end(), image.begin(), std::towupper);
    }
    const InstalledClientAdmission admission(client());
    EXPECT_EQ(admission.admits(callerWithImage(image)), GetParam().admitted);
}

INSTANTIATE_TEST_SUITE_P(
    Images, InstalledClientImages,
    ::testing::Values(
        ImageCase{"TheInstalledClient", "install\\zuvo_vpn.exe", false, true},
        ImageCase{"NamesCompareWithoutCase", "install\\zuvo_vpn.exe", true, true},
        ImageCase{"ACopyElsewhere", "elsewhere\\zuvo_vpn.exe", false, false},
        // Beside it a user could put libraries of their own.
        ImageCase{"TheSameFileByASecondName", "elsewhere\\second_name.exe", false, false},
        // What a folder renamed after the start and replaced by a link looks like.
        ImageCase{"ANameThatNowLeadsThere", "link\\zuvo_vpn.exe", false, false},
        ImageCase{"AnotherProgramBesideIt", "install\\ZuvoVPNService.exe", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstalledClientRule, TheInstalledNameCountsByWhereItLeads) {
    if (!linked) {
        GTEST_SKIP() << kNoLinks;
    }
    // The service may have been started by a name that passes through a link.
    EXPECT_TRUE(
        InstalledClientAdmission(link() / "zuvo_vpn.exe").admits(callerWithImage(client())));
}

TEST_F(InstalledClientRule, NobodyWhenTheClientIsNotInstalledOrTheCallerUnknown) {
    const InstalledClientAdmission admission(client());
    EXPECT_FALSE(admission.admits(callerWithImage({})));
    auto unknown = callerWithImage(client());
    unknown.account.clear();
    EXPECT_FALSE(admission.admits(unknown));
    std::filesystem::remove(client());
    EXPECT_FALSE(admission.admits(callerWithImage(client())));
}

// The real service and the real client side of the pipe: the client program is a copy of
// zuvo_pipe_request, installed where the service's rule looks for it.
TEST(InstalledClientOverThePipe, ServesTheInstalledProgramAndRefusesEveryOther) {
    test_support::TempDir temp;
    const auto install = temp.path() / "install";
    const auto elsewhere = temp.path() / "elsewhere";
    std::filesystem::create_directories(install);
    std::filesystem::create_directories(elsewhere);
    const auto program = platform::pathFromUtf8(test_support::pipeRequestPath());
    std::filesystem::copy_file(program, install / "zuvo_vpn.exe");
    std::filesystem::copy_file(program, elsewhere / "zuvo_vpn.exe");
    ServiceProcess service(
        {{"ZUVO_VPN_CLIENT_IMAGE", platform::pathToUtf8(install / "zuvo_vpn.exe")}});
    test_support::writeWholeFile(service.dataDir() / "c.json", test_support::kUsableEngineConfig);
    const std::string start = "xray_start " + platform::pathToUtf8(service.dataDir() / "c.json");

    EXPECT_EQ(
        askThrough(install / "zuvo_vpn.exe", {"status", service.endpoint()}, temp.path() / "a"),
        kServiceRunning);
    EXPECT_EQ(
        askThrough(elsewhere / "zuvo_vpn.exe", {start, service.endpoint()}, temp.path() / "b"),
        kAccessDenied);
    EXPECT_EQ(service.request(start), kAccessDenied);
    EXPECT_TRUE(service.standIns().calls(StandIn::Engine).empty());

    // Each refusal is logged with who it was; what they asked is not.
    const auto log = service.serviceLog();
    EXPECT_NE(log.find("Access denied to process " + std::to_string(GetCurrentProcessId()) +
                       " (account S-1-"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(platform::pathToUtf8(elsewhere / "zuvo_vpn.exe") + ")."), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Received command: xray_start"), std::string::npos) << log;
}

// ---- an engine belongs to the logon session that started it ----------------------------

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Token = std::unique_ptr<void, HandleCloser>;

// `token` without the Administrators group (left as a deny entry only), as a user's own token
// is under UAC: administrators may stop any engine.
Token withoutAdministrators(HANDLE token) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size)) {
        return nullptr;
    }
    SID_AND_ATTRIBUTES administrators{sid, 0};
    HANDLE restricted = nullptr;
    if (!CreateRestrictedToken(token, 0, 1, &administrators, 0, nullptr, 0, nullptr, &restricted)) {
        return nullptr;
    }
    return Token(restricted);
}

std::optional<LUID> logonSessionOf(HANDLE token) {
    TOKEN_STATISTICS statistics{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenStatistics, &statistics, sizeof statistics, &size)) {
        return std::nullopt;
    }
    return statistics.AuthenticationId;
}

bool runsAsAdministrator() {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) &&
           CheckTokenMembership(nullptr, sid, &member) && member;
}

// Two logon sessions of this test's own account, neither of them an administrator: this
// process's own, and a new one (a new-credentials logon needs no password of any account).
class EngineOwnerSessions : public ::testing::Test {
protected:
    void SetUp() override {
        HANDLE own = nullptr;
        ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &own));
        const Token ownToken(own);
        HANDLE logon = nullptr;
        if (LogonUserW(L"zuvo-test", L".", L"", LOGON32_LOGON_NEW_CREDENTIALS,
                       LOGON32_PROVIDER_WINNT50, &logon)) {
            second = withoutAdministrators(logon);
            CloseHandle(logon);
        }
        first = withoutAdministrators(ownToken.get());
        const auto firstSession = first ? logonSessionOf(first.get()) : std::nullopt;
        const auto secondSession = second ? logonSessionOf(second.get()) : std::nullopt;
        if (!firstSession || !secondSession ||
            (firstSession->LowPart == secondSession->LowPart &&
             firstSession->HighPart == secondSession->HighPart)) {
            GTEST_SKIP() << "no second logon session here (Wine has none); runs on Windows";
        }
        firstSessionText = sessionText(*firstSession);
        service.emplace();
        test_support::writeWholeFile(service->dataDir() / "c.json",
                                     test_support::kUsableEngineConfig);
        start = "xray_start " + platform::pathToUtf8(service->dataDir() / "c.json");
        if (as(first.get(), "status") != kServiceRunning) {
            GTEST_SKIP() << "this account reaches the pipe only as an administrator";
        }
    }

    void TearDown() override {
        if (service) {
            service->request("xray_stop");
        }
    }

    static std::string sessionText(const LUID& id) {
        char text[24];
        std::snprintf(text, sizeof text, "%lx:%08lx", static_cast<unsigned long>(id.HighPart),
                      static_cast<unsigned long>(id.LowPart));
        return text;
    }

    // One request from this process while it acts as `token`.
    std::string as(HANDLE token, const std::string& request) {
        if (!ImpersonateLoggedOnUser(token)) {
            return "cannot act as the token";
        }
        const auto result = platform::ipc::exchange(
            service->endpoint(), platform::encodeWireMessage(platform::utf8ToUtf16(request)));
        if (!RevertToSelf()) {
            std::abort();
        }
        if (result.stage != platform::ipc::ExchangeResult::Stage::Answered) {
            return "no answer, error " + std::to_string(result.errorCode);
        }
        return platform::utf16ToUtf8(platform::decodeWireMessage(result.answerBytes));
    }

    Token first;
    Token second;
    std::string firstSessionText;
    std::optional<ServiceProcess> service;
    std::string start;
};

TEST_F(EngineOwnerSessions, AnotherSessionIsRefusedTheOwnerAndAdministratorsAreNot) {
    ASSERT_EQ(as(first.get(), start), "ok=true;exitCode=0;message=xray start finished");
    for (const std::string request : {"xray_stop", start.c_str(), "route_start h"}) {
        EXPECT_EQ(as(second.get(), request), kAccessDenied) << request;
    }
    EXPECT_EQ(as(second.get(), "xray_status"),
              "ok=true;exitCode=259;running=true;message=xray status");
    EXPECT_NE(service->serviceLog().find("for xray_stop: the engine was started by session " +
                                         firstSessionText + "."),
              std::string::npos)
        << service->serviceLog();
    EXPECT_EQ(as(first.get(), "xray_stop"), "ok=true;exitCode=0;message=xray stopped");

    EXPECT_EQ(as(second.get(), start), "ok=true;exitCode=0;message=xray start finished");
    EXPECT_EQ(as(first.get(), "xray_stop"), kAccessDenied);
    if (runsAsAdministrator()) {
        EXPECT_EQ(service->request("xray_stop"), "ok=true;exitCode=0;message=xray stopped");
    }
}

} // namespace
} // namespace zuvo::service
