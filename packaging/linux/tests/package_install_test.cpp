// The package installed into this machine as a user installs it, its service started as its
// unit starts it, asked by a member of its group and by others, then removed and purged.
// Root only. The machine may be shared: what the test adds it removes again, also after a
// failed assertion, and a machine that already has Zuvo VPN is left alone.
#include "client/service_pipe_client.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/utf.h"
#include "tests/support/other_user.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zuvo::packaging {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPackage = "zuvo-vpn";
constexpr const char* kAccount = "zuvo-vpn";
constexpr const char* kUnitName = "zuvo-vpn-service.service";
constexpr const char* kSocket = "/run/zuvo-vpn/service.sock";
const fs::path kUnitFile = "/usr/lib/systemd/system/zuvo-vpn-service.service";
const fs::path kDataFolder = "/var/lib/zuvo-vpn";
const fs::path kRunFolder = "/run/zuvo-vpn";
const fs::path kLogFolder = "/var/log/zuvo-vpn";
const fs::path kProgramFolder = "/usr/libexec/zuvo-vpn";
const fs::path kLockFile = "/run/lock/zuvo-vpn-package-test.lock";
constexpr uid_t kStrangerId = 65534; // nobody

struct CommandResult {
    // -1 also stands for a program that could not start or ran past its limit, which no exit code
    // the tests expect equals.
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Runs a program to its end, at most `limit`.
CommandResult run(const std::vector<std::string>& command, std::chrono::milliseconds limit = 5min) {
    test_support::TempDir temp;
    platform::SpawnRequest request;
    request.executable = command.front();
    request.arguments.assign(command.begin() + 1, command.end());
    request.outputFile = (temp.path() / "output").string();
    // A fixed environment: apt and dpkg ask no questions, and the C locale keeps messages stable
    // for the outputs the tests compare.
    request.environment = {{"DEBIAN_FRONTEND", "noninteractive"}, {"LC_ALL", "C"}};
    auto process = platform::Process::spawn(request);
    if (!process) {
        return {-1, "cannot start " + command.front()};
    }
    // On timeout the program is killed and its partial output is not read.
    if (!process->waitForExit(limit)) {
        process->kill();
        return {-1, command.front() + " ran past its time limit"};
    }
    return {static_cast<int>(process->exitCode().code),
            test_support::readWholeFile(request.outputFile)};
}

// apt waits for a dpkg lock that another installation on this machine holds.
CommandResult aptGet(std::vector<std::string> arguments) {
    // apt waits up to 600 seconds, ten minutes, for the dpkg lock; the 15 minute limit on the
    // whole call leaves five minutes for the work itself.
    std::vector<std::string> command{"/usr/bin/apt-get", "-y", "-q", "-o",
                                     "DPkg::Lock::Timeout=600"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command, 15min);
}

std::string packageStatus() {
    // dpkg-query fails for a package it has never known, which reads as an empty status.
    const auto query = run({"/usr/bin/dpkg-query", "-W", "-f=${Status}", kPackage});
    return query.exitCode == 0 ? query.output : std::string();
}

bool installed() {
    const auto status = packageStatus();
    // After remove, dpkg still reports the package with its configuration files, so it counts as
    // installed until purge makes the status end in not-installed or drops it.
    return !status.empty() && !status.ends_with(" not-installed");
}

std::optional<passwd> user(const char* name) {
    // getpwnam_r keeps the entry's strings in this buffer, so the names and shell of a returned
    // entry stay valid only until the next call on the same thread; an entry too large for 16384
    // bytes reads as no user.
    static thread_local std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return std::nullopt;
    }
    return entry;
}

std::optional<gid_t> groupId(const char* name) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return std::nullopt;
    }
    return found->gr_gid;
}

bool present(const fs::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present; any error other
    // than a missing path also counts as present, as only not_found means absent.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Why this machine already has (part of) Zuvo VPN, which is not the test's to replace.
std::optional<std::string> zuvoVpnAlreadyHere() {
    if (installed()) {
        return "the package is installed";
    }
    if (user(kAccount) || groupId(kAccount)) {
        return std::string("the account or group ") + kAccount + " exists";
    }
    for (const auto& folder : {kDataFolder, kRunFolder, kLogFolder, kProgramFolder}) {
        if (present(folder)) {
            return folder.string() + " exists";
        }
    }
    return std::nullopt;
}

// One test at a time on this machine, from any worktree. The lock file goes with the lock; a
// waiter that finds its file replaced opens the new one.
class MachineLock {
public:
    bool acquire(std::chrono::minutes limit) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            // Reopened on every try: O_NOFOLLOW refuses a link put in the file's place, and an
            // open that fails for any reason ends the wait at once.
            fd_ = open(kLockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd_ < 0) {
                return false;
            }
            // Non-blocking, so the loop keeps its deadline and retries every 200 ms.
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                struct stat held {
                }, current{};
                // The lock holds only if the path still names the file locked; a holder that
                // finished may have unlinked it after this process opened it, leaving a lock on a
                // file no other run sees.
                if (fstat(fd_, &held) == 0 && stat(kLockFile.c_str(), &current) == 0 &&
                    held.st_ino == current.st_ino) {
                    return true;
                }
            }
            close(fd_);
            fd_ = -1;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }
    ~MachineLock() {
        if (fd_ >= 0) {
            // Unlinked while still locked, so a waiter that next locks the old file finds its
            // inode no longer matches the path and retries on the new one.
            unlink(kLockFile.c_str());
            close(fd_);
        }
    }

private:
    int fd_ = -1;
};

// "CAP_NET_ADMIN CAP_X" as setpriv lists capabilities: "-all,+net_admin,+x".
std::string setprivCapabilities(const std::string& unitValue) {
    // An empty unit value yields just "-all", dropping every capability.
    std::string list = "-all";
    std::istringstream names(unitValue);
    for (std::string name; names >> name;) {
        // Drops the four-letter CAP_ prefix, so each name must carry it: CAP_NET_ADMIN becomes
        // net_admin.
        std::string lower = name.substr(4);
        for (auto& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        list += ",+" + lower;
    }
    return list;
}

class InstalledPackage : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown still runs after a skip in SetUp, but does nothing while owner_ is false.
        if (geteuid() != 0) {
            GTEST_SKIP() << "installs the package into this machine: runs as root only";
        }
        const auto folder = platform::environmentValue("ZUVO_TEST_PACKAGE_DIR");
        ASSERT_TRUE(folder) << "ZUVO_TEST_PACKAGE_DIR names the folder of the package";
        // Every .deb is taken in turn and the last in directory order wins; with several, which
        // one is installed depends on that order.
        for (const auto& entry : fs::directory_iterator(*folder)) {
            if (entry.path().extension() == ".deb") {
                package_ = entry.path();
            }
        }
        ASSERT_FALSE(package_.empty()) << "no package in " << *folder;
        // Taken before the check below, so two runs cannot both find a clean machine and install
        // at once.
        ASSERT_TRUE(lock_.acquire(20min)) << "another run holds " << kLockFile;
        if (const auto reason = zuvoVpnAlreadyHere()) {
            GTEST_SKIP() << "Zuvo VPN is already on this machine (" << *reason
                         << "); the test installs only where it can remove everything again";
        }
        // Set before installing, so a failed or partial installation is still purged and its
        // account removed in TearDown.
        owner_ = true;

        const auto install = aptGet({"install", "--no-install-recommends", package_.string()});
        ASSERT_EQ(install.exitCode, 0) << install.output;
        // Read only after installation, as the unit file comes with the package.
        unit_ = test_support::readUnitSettings(kUnitFile);
    }

    void TearDown() override {
        if (!owner_) {
            return;
        }
        // Stopped first, so no process of the service's account is left when the account is
        // deleted.
        if (service_) {
            service_->terminate(30s);
        }
        if (installed()) {
            // Also runs after a plain remove left configuration files, as installed() still counts
            // that state.
            const auto purge = aptGet({"purge", kPackage});
            EXPECT_EQ(purge.exitCode, 0) << purge.output;
        }
        // Debian keeps a removed service's account, as files may still carry its id; this
        // test made it, so it takes it away.
        if (user(kAccount)) {
            // The user goes first: groupdel refuses a group that is still the primary group of an
            // existing user.
            run({"/usr/sbin/userdel", kAccount});
        }
        if (groupId(kAccount)) {
            run({"/usr/sbin/groupdel", kAccount});
        }
        std::error_code ignored;
        for (const auto& folder : {kDataFolder, kRunFolder, kLogFolder, kProgramFolder}) {
            // Errors are ignored so one folder that cannot be removed does not stop the others.
            fs::remove_all(folder, ignored);
        }
    }

    // What systemd does for the unit: its folders, then its program as its account with its
    // capabilities and no new privileges, under its umask and in a clean environment.
    void startService() {
        // unit_.at throws for a setting the unit lacks, which gtest reports as a failure of the
        // test.
        const auto account = user(unit_.at("User").c_str());
        const auto group = groupId(unit_.at("Group").c_str());
        ASSERT_TRUE(account && group);
        const std::pair<const char*, fs::path> folders[] = {{"RuntimeDirectory", "/run"},
                                                            {"StateDirectory", "/var/lib"},
                                                            {"LogsDirectory", "/var/log"}};
        for (const auto& [setting, base] : folders) {
            const auto folder = base / unit_.at(setting);
            // Each folder is the base joined with the unit's value; its mode setting is parsed in
            // octal, so a mode of 0750 gives 0750 rather than decimal 750.
            fs::create_directories(folder);
            ASSERT_EQ(chown(folder.c_str(), account->pw_uid, *group), 0);
            ASSERT_EQ(chmod(folder.c_str(),
                            std::stoi(unit_.at(std::string(setting) + "Mode"), nullptr, 8)),
                      0);
        }
        // The shell sets the umask, passed as $0, then execs env, which clears the environment but
        // for PATH and execs setpriv, which sets user, group and capabilities before execing the
        // service; each step replaces the process, so service_ holds the service's own process id.
        std::vector<std::string> command{
            "/bin/sh",
            "-c",
            "umask \"$0\" && exec \"$@\"",
            unit_.at("UMask"),
            "/usr/bin/env",
            "-i",
            "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin",
            "/usr/bin/setpriv",
            "--reuid=" + unit_.at("User"),
            "--regid=" + unit_.at("Group"),
            "--init-groups",
            "--inh-caps=" + setprivCapabilities(unit_.at("AmbientCapabilities")),
            "--ambient-caps=" + setprivCapabilities(unit_.at("AmbientCapabilities")),
            "--bounding-set=" + setprivCapabilities(unit_.at("CapabilityBoundingSet"))};
        if (unit_.at("NoNewPrivileges") == "yes") {
            command.push_back("--no-new-privs");
        }
        command.push_back("--");
        // ExecStart's value goes after "--" as a single argument, so setpriv runs it as one
        // program path.
        command.push_back(unit_.at("ExecStart"));
        platform::SpawnRequest request;
        request.executable = command.front();
        request.arguments.assign(command.begin() + 1, command.end());
        request.outputFile = (temp_.path() / "service-output").string();
        service_ = platform::Process::spawn(request);
        ASSERT_TRUE(service_);

        // Root may always ask; the first answer says the service serves.
        client::ServicePipeClient client(kSocket);
        const auto deadline = Clock::now() + 60s;
        // Polls until the service answers ok; each failed try waits up to 100 ms for the service
        // to end, so a service that dies fails the test at once with its output, and one that
        // never answers fails after 60 seconds.
        while (!client.sendServiceCommand(u"status").ok) {
            ASSERT_FALSE(service_->waitForExit(100ms))
                << "the service ended: " << test_support::readWholeFile(request.outputFile);
            ASSERT_LT(Clock::now(), deadline) << "the service does not answer on " << kSocket;
        }
    }

    // A user in the service's group and one in no group at all; neither needs an account.
    test_support::UserIdentity member() const {
        const auto group = groupId(kAccount);
        // Ids one below the stranger's, with the service's group as its group; group 0 if the
        // group is missing.
        return {kStrangerId - 1, kStrangerId - 1, {group.value_or(0)}};
    }
    static test_support::UserIdentity stranger() { return {kStrangerId, kStrangerId, {}}; }

    // The member's engine configuration, written as the client program writes it.
    static fs::path writeConfigurationAsMember(const test_support::UserIdentity& member) {
        const auto file = kDataFolder / "xray_config_runtime.json";
        // Written as the member, so the write succeeds only through group access to the data
        // folder, whose mode 01770 also keeps members from removing files they do not own.
        const int written = test_support::runAs(member, [&] {
            return platform::writeTextFile(file, R"({"log":{"loglevel":"warning"}})") ? 0 : 1;
        });
        return written == 0 ? file : fs::path();
    }

    fs::path package_;
    // Declared before the service and the temporary folder, so it is destroyed after them and the
    // machine stays locked until the fixture is gone.
    MachineLock lock_;
    bool owner_ = false;
    test_support::TempDir temp_;
    std::map<std::string, std::string> unit_;
    std::optional<platform::Process> service_;
};

void expectFolder(const fs::path& folder, mode_t mode, uid_t owner, gid_t group) {
    struct stat info {};
    // lstat, so a symbolic link in the folder's place fails the S_ISDIR check.
    ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
    // 07777 keeps the setuid, setgid and sticky bits, so 01770 checks the sticky bit as well.
    EXPECT_EQ(info.st_mode & 07777, mode) << folder;
    EXPECT_EQ(info.st_uid, owner) << folder;
    EXPECT_EQ(info.st_gid, group) << folder;
}

TEST_F(InstalledPackage, RunsTheServiceAsItsOwnAccountForItsGroupOnly) {
    const auto account = user(kAccount);
    const auto group = groupId(kAccount);
    ASSERT_TRUE(account && group) << "the installation makes the service's account and group";
    // Below 1000, the range Debian keeps for system accounts.
    EXPECT_LT(account->pw_uid, 1000u);
    EXPECT_STREQ(account->pw_shell, "/usr/sbin/nologin");
    expectFolder(kDataFolder, 01770, account->pw_uid, *group);
    expectFolder(kDataFolder / "private", 0700, account->pw_uid, *group);
    EXPECT_TRUE(fs::is_symlink(fs::path("/etc/systemd/system/multi-user.target.wants") / kUnitName))
        << "enabled for the next start of the system";
    const auto verify = run({"/usr/bin/systemd-analyze", "verify", kUnitFile.string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.output;
    // No output at all, so warnings also fail the check.
    EXPECT_EQ(verify.output, "");

    ASSERT_NO_FATAL_FAILURE(startService());
    const auto process =
        test_support::readWholeFile("/proc/" + std::to_string(service_->id()) + "/status");
    const auto uid = std::to_string(account->pw_uid);
    // The four fields are the real, effective, saved and filesystem user ids, all the service's
    // account.
    EXPECT_NE(process.find("Uid:\t" + uid + "\t" + uid + "\t" + uid + "\t" + uid + "\n"),
              std::string::npos)
        << process;
    // Network administration (capability 12) and nothing else, handed on to its children.
    for (const char* set : {"CapPrm", "CapEff", "CapBnd", "CapAmb"}) {
        // Each set must equal this exact mask, so any further capability fails.
        EXPECT_NE(process.find(std::string(set) + ":\t0000000000001000\n"), std::string::npos)
            << set << " in " << process;
    }
    struct stat socket {};
    ASSERT_EQ(stat(kSocket, &socket), 0);
    // Only the permission bits: owner and group may read and write, others nothing.
    EXPECT_EQ(socket.st_mode & 0777, 0660u);
    EXPECT_EQ(socket.st_gid, *group);

    EXPECT_EQ(test_support::requestAs(member(), kSocket, "status"),
              "ok=true;exitCode=0;message=service running");
    const auto refused =
        test_support::exchangeAs(stranger(), kSocket, platform::encodeWireMessage(u"status"));
    // A raw exchange rather than requestAs, so the stage at which the exchange stopped can be
    // checked.
    EXPECT_NE(refused.stage, platform::ipc::ExchangeResult::Stage::Answered);
    EXPECT_EQ(refused.errorCode, 5u) << "access denied";

    // The service reads what a member leaves it; the engine is not part of the package.
    const auto configuration = writeConfigurationAsMember(member());
    ASSERT_FALSE(configuration.empty());
    // Quotes around the path keep it one argument; the reply is compared as whole text.
    EXPECT_EQ(
        test_support::requestAs(member(), kSocket, "xray_start \"" + configuration.string() + "\""),
        "ok=false;exitCode=2;message=xray start finished");
}

TEST_F(InstalledPackage, RemovalKeepsTheDataAndPurgeLeavesNothingBehind) {
    // Listed while the package is still installed, since the list is needed after purge.
    const auto listed = run({"/usr/bin/dpkg-query", "-L", kPackage});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    std::vector<fs::path> files;
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);) {
        // Directories are left out, as folders such as /usr outlive the package; "/." is dpkg's
        // entry for the root.
        if (!line.empty() && line != "/." && !fs::is_directory(line)) {
            files.emplace_back(line);
        }
    }
    ASSERT_FALSE(files.empty());

    // A running service and a member's configuration: data that only purge removes.
    ASSERT_NO_FATAL_FAILURE(startService());
    const auto configuration = writeConfigurationAsMember(member());
    ASSERT_FALSE(configuration.empty()) << "a member writes its configuration";
    // Stopped before removal; exit code 0 shows it ended normally on termination.
    service_->terminate(30s);
    EXPECT_EQ(service_->exitCode().code, 0u);
    // Reset so TearDown does not terminate it again.
    service_.reset();

    const auto remove = aptGet({"remove", kPackage});
    ASSERT_EQ(remove.exitCode, 0) << remove.output;
    // Checked after remove, since removal already deletes the package's program files.
    EXPECT_FALSE(present("/usr/bin/zuvo_vpn"));
    EXPECT_TRUE(present(configuration)) << "removal keeps the data";

    const auto purge = aptGet({"purge", kPackage});
    ASSERT_EQ(purge.exitCode, 0) << purge.output;
    EXPECT_FALSE(installed()) << packageStatus();
    for (const auto& file : files) {
        EXPECT_FALSE(present(file)) << file;
    }
    for (const auto& folder : {kProgramFolder, fs::path("/usr/share/doc/zuvo-vpn"), kDataFolder,
                               kRunFolder, kLogFolder}) {
        EXPECT_FALSE(present(folder)) << folder;
    }
    // No enable link, mask or record of the unit anywhere.
    for (const fs::path root : {"/etc/systemd/system", "/var/lib/systemd"}) {
        // A root missing on this machine is skipped, as iterating it would throw.
        if (!present(root)) {
            continue;
        }
        // Any entry whose name holds the package's name fails, at any depth below both roots.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            EXPECT_EQ(entry.path().filename().string().find("zuvo-vpn"), std::string::npos)
                << entry.path();
        }
    }
}

} // namespace
} // namespace zuvo::packaging
