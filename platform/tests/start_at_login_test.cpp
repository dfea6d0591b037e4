// Start at login for the current user: the XDG autostart entry, the Run value on Windows.
#include "platform/start_at_login.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#endif

namespace zuvo::platform {
namespace {

#ifdef _WIN32

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kApprovedKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// The Run value of the test's own name, in the prefix's real registry; removed again after.
class StartAtLoginTest : public ::testing::Test {
protected:
    void TearDown() override {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kApprovedKey, name_.c_str());
    }

    std::optional<std::wstring> runValue() const {
        wchar_t text[1024] = {};
        DWORD size = sizeof text;
        if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(), RRF_RT_REG_SZ, nullptr, text,
                         &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return std::wstring(text);
    }

    StartAtLogin::Program program() const {
        return {"Zuvo VPN test " + std::to_string(GetCurrentProcessId()),
                "Zuvo VPN",
                "C:\\Program Files\\Zuvo VPN\\zuvo_vpn.exe",
                {"--hidden"}};
    }

    std::wstring name_ = L"Zuvo VPN test " + std::to_wstring(GetCurrentProcessId());
};

TEST_F(StartAtLoginTest, EnableWritesTheQuotedCommandAndDisableRemovesIt) {
    const StartAtLogin login(program());
    EXPECT_FALSE(login.isEnabled());
    ASSERT_EQ(login.enable(), 0u);
    EXPECT_TRUE(login.isEnabled());
    EXPECT_EQ(runValue(), L"\"C:\\Program Files\\Zuvo VPN\\zuvo_vpn.exe\" \"--hidden\"");
    EXPECT_EQ(login.enable(), 0u); // again: the same value
    EXPECT_EQ(login.disable(), 0u);
    EXPECT_FALSE(login.isEnabled());
    EXPECT_EQ(runValue(), std::nullopt);
    EXPECT_EQ(login.disable(), 0u); // nothing left to remove
}

// The user turned the entry off in the system's list: it is off, until turned on here again.
TEST_F(StartAtLoginTest, OffInTheSystemsListIsOffUntilEnabledAgain) {
    const StartAtLogin login(program());
    ASSERT_EQ(login.enable(), 0u);
    const BYTE off[12] = {3};
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kApprovedKey, name_.c_str(), REG_BINARY, off,
                              sizeof off),
              ERROR_SUCCESS);
    EXPECT_FALSE(login.isEnabled());
    ASSERT_EQ(login.enable(), 0u);
    EXPECT_TRUE(login.isEnabled());
}

#else

// The entry under a configuration folder of the test's own; the environment is put back after.
class StartAtLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (temp_.path() / "config").c_str(), 1);
        setenv("HOME", (temp_.path() / "home").c_str(), 1);
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }

    static StartAtLogin::Program program(std::string executable = "/usr/bin/zuvo_vpn") {
        return {"zuvo-vpn", "Zuvo VPN", std::move(executable), {"--hidden"}};
    }

    std::filesystem::path entry() const {
        return temp_.path() / "config" / "autostart" / "zuvo-vpn.desktop";
    }

    static mode_t modeOf(const std::filesystem::path& path) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
    }

    test_support::TempDir temp_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(StartAtLoginTest, EnableWritesTheEntryAndDisableRemovesIt) {
    const StartAtLogin login(program());
    EXPECT_FALSE(login.isEnabled());
    ASSERT_EQ(login.enable(), 0u);
    EXPECT_TRUE(login.isEnabled());
    EXPECT_EQ(test_support::readWholeFile(entry()), "[Desktop Entry]\n"
                                                    "Type=Application\n"
                                                    "Name=Zuvo VPN\n"
                                                    "Exec=/usr/bin/zuvo_vpn --hidden\n"
                                                    "Terminal=false\n"
                                                    "X-GNOME-Autostart-enabled=true\n");
    // The folders it made are the user's alone, as is the entry.
    EXPECT_EQ(modeOf(temp_.path() / "config") & 0777, 0700u);
    EXPECT_EQ(modeOf(entry().parent_path()) & 0777, 0700u);
    EXPECT_EQ(modeOf(entry()) & 0777, 0600u);

    EXPECT_EQ(login.enable(), 0u); // again: the same entry
    EXPECT_EQ(login.disable(), 0u);
    EXPECT_FALSE(login.isEnabled());
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_EQ(login.disable(), 0u); // nothing left to remove
    EXPECT_EQ(std::filesystem::directory_iterator(entry().parent_path()),
              std::filesystem::directory_iterator()); // no temporary file left behind
}

// The launcher splits Exec again as a shell would, after the file's own unescaping: whatever
// the path holds, it must come back as one argument.
TEST_F(StartAtLoginTest, ExecKeepsEveryPathWhole) {
    struct Case {
        std::string executable;
        std::string exec; // as written in the file
    };
    const std::vector<Case> cases{
        {"/opt/Zuvo VPN/zuvo_vpn", R"(Exec="/opt/Zuvo VPN/zuvo_vpn" --hidden)"},
        {R"(/opt/a$b"c\d`e/zuvo_vpn)", R"(Exec="/opt/a\\$b\\"c\\\\d\\`e/zuvo_vpn" --hidden)"},
        {"/opt/100%/zuvo_vpn", "Exec=/opt/100%%/zuvo_vpn --hidden"},
        {"/opt/it's/zuvo_vpn", R"(Exec="/opt/it's/zuvo_vpn" --hidden)"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(StartAtLogin(program(c.executable)).enable(), 0u) << c.executable;
        EXPECT_NE(test_support::readWholeFile(entry()).find("\n" + c.exec + "\n"),
                  std::string::npos)
            << test_support::readWholeFile(entry());
    }
}

TEST_F(StartAtLoginTest, WhatAnEntryCannotHoldIsRefusedAndNothingWritten) {
    for (const auto& bad :
         {program("/opt/new\nline/zuvo_vpn"),
          StartAtLogin::Program{"zuvo-vpn", "Zuvo\tVPN", "/usr/bin/zuvo_vpn", {}},
          StartAtLogin::Program{"../zuvo-vpn", "Zuvo VPN", "/usr/bin/zuvo_vpn", {}},
          StartAtLogin::Program{"", "Zuvo VPN", "/usr/bin/zuvo_vpn", {}}}) {
        EXPECT_EQ(StartAtLogin(bad).enable(), std::uint32_t{EINVAL}) << bad.executable;
    }
    EXPECT_FALSE(std::filesystem::exists(temp_.path() / "config"));
}

TEST_F(StartAtLoginTest, FolderFollowsTheBaseDirectoryRules) {
    struct Case {
        std::optional<std::string> configHome;
        std::filesystem::path folder; // below the test's folder
    };
    const std::vector<Case> cases{
        {(temp_.path() / "elsewhere").string(), "elsewhere/autostart"},
        {"relative/config", "home/.config/autostart"}, // not absolute: ignored
        {std::nullopt, "home/.config/autostart"},
    };
    for (const auto& c : cases) {
        c.configHome ? setenv("XDG_CONFIG_HOME", c.configHome->c_str(), 1)
                     : unsetenv("XDG_CONFIG_HOME");
        const StartAtLogin login(program());
        EXPECT_EQ(login.entryPath(), temp_.path() / c.folder / "zuvo-vpn.desktop");
        ASSERT_EQ(login.enable(), 0u);
        EXPECT_TRUE(std::filesystem::is_regular_file(*login.entryPath()));
        EXPECT_EQ(login.disable(), 0u);
    }
}

// A link at the entry's name is nobody's entry: writing replaces it and removing removes it,
// and the file it points to is never touched.
TEST_F(StartAtLoginTest, LinkAtTheEntrysNameIsNeverFollowed) {
    const auto target = temp_.path() / "target.desktop";
    const std::string targetText = "[Desktop Entry]\nExec=/usr/bin/other\n";
    test_support::writeWholeFile(target, targetText);
    std::filesystem::create_directories(entry().parent_path());
    std::filesystem::create_symlink(target, entry());
    const StartAtLogin login(program());
    EXPECT_FALSE(login.isEnabled());

    ASSERT_EQ(login.enable(), 0u);
    EXPECT_TRUE(S_ISREG(modeOf(entry())));
    EXPECT_EQ(test_support::readWholeFile(target), targetText);

    std::filesystem::remove(entry());
    std::filesystem::create_symlink(target, entry());
    ASSERT_EQ(login.disable(), 0u);
    EXPECT_EQ(modeOf(entry()), 0u);
    EXPECT_EQ(test_support::readWholeFile(target), targetText);
}

// Desktops keep an entry the user switched off and mark it instead.
TEST_F(StartAtLoginTest, EntryTheDesktopWasToldToSkipIsOff) {
    struct Case {
        std::string text;
        bool enabled;
    };
    const std::vector<Case> cases{
        {"[Desktop Entry]\nExec=zuvo_vpn\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=zuvo_vpn\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\r\nHidden = true\r\n", false},
        {"[Desktop Entry]\nExec=zuvo_vpn\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=zuvo_vpn\n[Desktop Action x]\nHidden=true\n", true},
        {"Exec=zuvo_vpn\n", false},                             // not an entry
        {"[Desktop Entry]\n" + std::string(70000, '#'), false}, // nor this
    };
    std::filesystem::create_directories(entry().parent_path());
    for (const auto& c : cases) {
        test_support::writeWholeFile(entry(), c.text);
        EXPECT_EQ(StartAtLogin(program()).isEnabled(), c.enabled) << c.text.substr(0, 80);
    }
}

#endif

} // namespace
} // namespace zuvo::platform
