/*
 * Tests the device_identity channel through its registry the way the UI calls it. Only
 * getWindowsDeviceId answers, and it gives the same identifier on every call. Off Windows the
 * identifier is read from the file named by ZUVO_VPN_MACHINE_ID_FILE. On Windows it is the
 * registry's MachineGuid, and readMachineGuid is also checked directly against a key the test
 * creates and deletes.
 */
#include "channel/channel_thread.h"
#include "client/device_identity_channel.h"
#include "client/machine_id.h"
#include "client/tests/channel_call.h"
#include "client/tests/environment.h"
#include "client/tests/test_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zuvo::client {
namespace {

using channel::ChannelError;
using nlohmann::json;

class DeviceIdentityChannelTest : public testing::Test {
protected:
    void SetUp() override { registerDeviceIdentityChannel(registry_); }

    // Arguments are sent on every call to show that the method ignores them.
    channel::Reply call(const std::string& method) {
        return callChannel(registry_, "device_identity", method, json{{"ignored", 1}});
    }

    // thread_ is declared first because registry_ is built on it and member order fixes
    // construction order. For the same reason the registry is destroyed before its thread.
    channel::ChannelThread thread_;
    channel::ChannelRegistry registry_{thread_};
};

TEST_F(DeviceIdentityChannelTest, OtherMethodsAreNotImplemented) {
    // Method names match exactly: other casings, a similar name and the empty name all get
    // NotImplemented.
    for (const char* method : {"getwindowsdeviceid", "GetWindowsDeviceId", "getDeviceId", ""}) {
        EXPECT_TRUE(std::holds_alternative<channel::NotImplemented>(call(method))) << method;
    }
}

#ifndef _WIN32
void setMachineIdFile(const std::filesystem::path& file) {
    setEnvironment("ZUVO_VPN_MACHINE_ID_FILE", file.string());
}

TEST_F(DeviceIdentityChannelTest, AnswersTheMachineIdEveryTime) {
    test_support::TempDir dir;
    // The trailing line feed is not part of the identifier that is answered.
    writeFile(dir.path() / "machine-id", "0123456789abcdef0123456789abcdef\n");
    setMachineIdFile(dir.path() / "machine-id");

    const auto first = call("getWindowsDeviceId");
    ASSERT_TRUE(std::holds_alternative<json>(first));
    EXPECT_EQ(std::get<json>(first), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(std::get<json>(call("getWindowsDeviceId")), std::get<json>(first));
}

TEST_F(DeviceIdentityChannelTest, MissingEmptyOrOverlongIdIsUnavailable) {
    test_support::TempDir dir;
    writeFile(dir.path() / "empty", "\n");
    writeFile(dir.path() / "long", std::string(300, 'a'));
    // A missing file, a file holding only a line feed and a 300-character identifier all give the
    // same error, with null details.
    for (const char* name : {"missing", "empty", "long"}) {
        setMachineIdFile(dir.path() / name);
        const auto reply = call("getWindowsDeviceId");
        ASSERT_TRUE(std::holds_alternative<ChannelError>(reply)) << name;
        EXPECT_EQ(std::get<ChannelError>(reply).code, "UNAVAILABLE");
        EXPECT_EQ(std::get<ChannelError>(reply).message, "Failed to get MachineGuid");
        EXPECT_TRUE(std::get<ChannelError>(reply).details.is_null());
    }
}
#else
TEST_F(DeviceIdentityChannelTest, AnswersTheRegistryMachineGuidEveryTime) {
    const auto first = call("getWindowsDeviceId");
    ASSERT_TRUE(std::holds_alternative<json>(first));
    // 36 characters is the hexadecimal 8-4-4-4-12 GUID form with its four hyphens.
    EXPECT_EQ(std::get<json>(first).get<std::string>().size(), 36u); // a GUID without braces
    EXPECT_EQ(std::get<json>(call("getWindowsDeviceId")), std::get<json>(first));
}

// A key of our own stands in for the system's, which a test must not change.
class MachineGuidKey {
public:
    static constexpr const char* kSubKey = "SOFTWARE\\ZuvoVpnTest\\Cryptography";
    // KEY_WOW64_64KEY selects the 64-bit registry view, so 32-bit and 64-bit builds reach the same
    // key.
    MachineGuidKey() {
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSubKey, 0, nullptr, 0,
                        KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key_, nullptr);
    }
    // Deleting the whole ZuvoVpnTest tree also removes the parent key that was created along with
    // kSubKey.
    ~MachineGuidKey() {
        RegCloseKey(key_);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ZuvoVpnTest");
    }
    void set(const std::string& value) {
        // The size includes the terminating NUL, which REG_SZ data carries.
        RegSetValueExA(key_, "MachineGuid", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    }

private:
    HKEY key_ = nullptr;
};

TEST(MachineGuidTest, MissingOrOverlongValueIsUnavailable) {
    MachineGuidKey key;
    // At this point the key exists but has no MachineGuid value, which reads as nullopt.
    EXPECT_EQ(readMachineGuid(MachineGuidKey::kSubKey), std::nullopt);
    key.set("7b1f3c2e-0000-4000-8000-000000000001");
    EXPECT_EQ(readMachineGuid(MachineGuidKey::kSubKey), "7b1f3c2e-0000-4000-8000-000000000001");
    // Unlike the empty machine-id file off Windows, an empty registry value is an answer, not an
    // error.
    key.set(""); // a value all the same: answered as it is
    EXPECT_EQ(readMachineGuid(MachineGuidKey::kSubKey), "");
    key.set(std::string(300, 'a'));
    EXPECT_EQ(readMachineGuid(MachineGuidKey::kSubKey), std::nullopt);
    // A key that does not exist reads as nullopt, just like a missing value.
    EXPECT_EQ(readMachineGuid("SOFTWARE\\ZuvoVpnTest\\NoSuchKey"), std::nullopt);
}
#endif

} // namespace
} // namespace zuvo::client
