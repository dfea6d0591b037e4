// Start-up of zuvo_vpn against the floor, the smallest Qt Quick Controls (Material) window
// built in the same run: time from process start to the first frame on screen and resident
// memory one second later (median of kRuns after one warm-up run each), then the CPU that the
// client uses while it idles on its home shell with no connection, and the frames it draws
// meanwhile (nothing changes on screen, so there should be none).
//
// Run on a display (or under xvfb-run): <build>/bench/startup/startup_bench
#include "platform/paths.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// Each figure is the median of this many measured runs; with five, the sorted middle value at
// index 2 is taken.
constexpr int kRuns = 5;
// Length of the window over which idle CPU ticks and frames are counted, after a separate 10 s
// settling read.
constexpr int kIdleSeconds = 30;
// A ratio, not a time: a floor of 400 ms and a client of 480 ms gives 1.20x, within the goal. It
// is only printed; nothing fails on it.
constexpr double kStartGoal = 1.3; // times the floor, for time and memory alike
// Percent of one core: the tick delta divided by ticks per second and by kIdleSeconds, times 100.
constexpr double kIdleGoalPercent = 1.0;

// One run's figures; both stay 0 until measure() fills them.
struct Sample {
    double firstFrameMs = 0;
    double residentMiB = 0;
};

// Takes the vector by value so that sorting leaves the caller's order alone; for an even count it
// returns the upper middle value (size 4 gives index 2). It needs at least one value, and
// measureRuns always passes kRuns of them.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// VmRSS is given in kB and converted to MiB: "VmRSS:   204800 kB" yields 204800 / 1024 = 200.0.
double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the process status");
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    // Reached when the status holds no VmRSS line, so a missing figure stops the benchmark instead
    // of reading as zero.
    throw std::runtime_error("no VmRSS");
}

// User and system time of the process, in clock ticks.
long long cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the process stat");
    const QByteArray text = stat.readAll();
    // Fields after the command name, which ends with the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the ')' and its space, field 3 (the state) sits at index 0, so utime (field 14) and
    // stime (field 15) are indices 11 and 12; time spent by children is not included.
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

// Starts the program and waits for its "first-frame pid=N" line; the process keeps running.
qint64 startAndWaitForFirstFrame(QProcess& process, const QString& program,
                                 const QStringList& arguments, double* elapsedMs) {
    // The clock starts before start(), so the figure includes creating the process.
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    // One minute in all for the line to appear, shared by every read below.
    const QDeadlineTimer deadline(60000);
    QByteArray output;
    while (!deadline.hasExpired()) {
        // A read that times out while the process still runs loops back to the deadline check; the
        // loop leaves early only when the wait fails and the process has ended.
        if (!process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))) &&
            process.state() == QProcess::NotRunning)
            break;
        // Output accumulates, so a marker split across two reads is still found.
        output += process.readAllStandardOutput();
        const qsizetype at = output.indexOf("first-frame pid=");
        // The newline must follow the marker, so a pid that is only partly written is never
        // parsed.
        if (at >= 0 && output.indexOf('\n', at) > at) {
            // elapsedMs may be null, as in the idle run, where only the pid is wanted.
            if (elapsedMs)
                *elapsedMs = double(clock.nsecsElapsed()) / 1e6;
            const qsizetype end = output.indexOf('\n', at);
            // 16 is the length of "first-frame pid="; the digits up to the newline are the pid, so
            // "first-frame pid=4321\n" gives 4321.
            return output.mid(at + 16, end - at - 16).toLongLong();
        }
    }
    // Reached when the deadline passes or the process ends first; its stderr is attached to show
    // why.
    throw std::runtime_error(program.toStdString() + " showed no first frame: " +
                             process.readAllStandardError().toStdString());
}

// Sends a termination request first and kills only if the process has not ended within 10 s.
void stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// Floor and client get the same environment, so the only difference between their runs is the
// program.
Sample measure(const QString& program, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    Sample sample;
    const qint64 pid = startAndWaitForFirstFrame(process, program, {}, &sample.firstFrameMs);
    // Memory is read one second after the first frame, so work that follows the first frame is
    // counted in the resident figure.
    QThread::msleep(1000);
    sample.residentMiB = residentMiB(pid);
    // Every run stops its process, so each start is a fresh process.
    stop(process);
    return sample;
}

// all counts every frame in the window; afterFirstSecond counts only those read more than 1000 ms
// into it.
struct FrameCount {
    int all = 0;
    int afterFirstSecond = 0;
};

// Reads the program's "frame" lines for `milliseconds`, as they come (each is flushed when its
// frame has been swapped).
FrameCount countFrames(QProcess& process, qint64 milliseconds) {
    FrameCount count;
    QElapsedTimer clock;
    clock.start();
    QByteArray pending;
    // Reads until the window ends, each wait bounded by the time left; when nothing arrives, the
    // loop only rechecks the clock.
    while (clock.elapsed() < milliseconds) {
        process.waitForReadyRead(int(milliseconds - clock.elapsed()));
        pending += process.readAllStandardOutput();
        // Each complete line is consumed, and a partial line stays in pending for the next read.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            // Only lines that are exactly "frame" count; any other output line is dropped.
            if (pending.left(end) == "frame") {
                ++count.all;
                // The time is taken when the line is read, so a frame counts by when it was read,
                // not by when it was drawn.
                if (clock.elapsed() > 1000)
                    ++count.afterFirstSecond;
            }
            pending.remove(0, end + 1);
        }
        // Checked after every read, so a client that ends fails the benchmark instead of reporting
        // zero frames.
        if (process.state() == QProcess::NotRunning)
            throw std::runtime_error("the client ended while it idled");
    }
    return count;
}

struct Figures {
    double firstFrameMs;
    double residentMiB;
};

// Floor and client go through this same routine, so both figures come from warm starts.
Figures measureRuns(const QString& program, const QProcessEnvironment& environment) {
    // The warm-up's Sample is discarded.
    measure(program, environment); // warm-up: the files are in the page cache afterwards
    std::vector<double> times;
    std::vector<double> memory;
    for (int run = 0; run < kRuns; ++run) {
        const Sample sample = measure(program, environment);
        times.push_back(sample.firstFrameMs);
        memory.push_back(sample.residentMiB);
    }
    // Time and memory medians are taken separately, so they may come from different runs.
    return {median(times), median(memory)};
}

// The reference backend, seeded, on 127.0.0.1; its base URL and address probe.
struct Backend {
    // Both listeners bind port 0, so the system picks free ports; the first line read is taken as
    // the base URL and a later line starting "probe: " as the probe URL.
    explicit Backend(const zuvo::test_support::TempDir& folder) {
        process.start(QStringLiteral(ZUVO_DEV_BACKEND_PATH),
                      {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                       QStringLiteral("--probe-listen"), QStringLiteral("127.0.0.1:0"),
                       QStringLiteral("--db"),
                       QString::fromStdString((folder.path() / "backend.sqlite").string()),
                       QStringLiteral("--seed")});
        const QDeadlineTimer deadline(60000);
        // Each wait lasts at most a second, so the 60 s deadline is checked regularly.
        while (probeUrl.isEmpty() && !deadline.hasExpired()) {
            // canReadLine is tried first, so lines already buffered are taken without waiting.
            if (!process.canReadLine() && !process.waitForReadyRead(1000))
                continue;
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (baseUrl.isEmpty())
                baseUrl = line;
            else if (line.startsWith(QLatin1String("probe: ")))
                probeUrl = line.mid(7);
        }
        if (probeUrl.isEmpty())
            throw std::runtime_error("the reference backend did not start");
    }
    // Stopping in the destructor ends the backend whether main returns or throws.
    ~Backend() { stop(process); }

    QProcess process;
    QString baseUrl;
    QString probeUrl;
};

} // namespace

int main(int argc, char* argv[]) {
    // A QCoreApplication is enough, since the benchmark only drives processes and draws no window
    // of its own.
    QCoreApplication application(argc, argv);
    try {
        // Declared first, so it is destroyed last, after the backend that keeps its database in
        // this folder.
        zuvo::test_support::TempDir folder;
        zuvo::test_support::ServiceProcess service;
        Backend backend(folder);

        // Points the client at the local backend, the test service and files inside the temporary
        // folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZUVO_VPN_STARTUP_REPORT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("ZUVO_VPN_BACKEND_URL"), backend.baseUrl);
        environment.insert(QStringLiteral("ZUVO_VPN_PROBE_HOST"), QStringLiteral("localhost"));
        environment.insert(QStringLiteral("ZUVO_VPN_TRACE_URL"),
                           backend.baseUrl + QStringLiteral("/cdn-cgi/trace"));
        environment.insert(QStringLiteral("ZUVO_VPN_IP_URL"), backend.probeUrl + '/');
        environment.insert(QStringLiteral("ZUVO_VPN_PIPE"),
                           QString::fromStdString(service.endpoint()));
        environment.insert(QStringLiteral("ZUVO_VPN_DATA_DIR"),
                           QString::fromStdString(service.dataDir().string()));
        environment.insert(QStringLiteral("ZUVO_VPN_NATIVE_LOG"),
                           QString::fromStdString((folder.path() / "native.log").string()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           QString::fromStdString((folder.path() / "config").string()));

        // When QT_QPA_PLATFORM is unset, "(default)" is printed instead.
        std::printf("startup: platform %s, %d runs after one warm-up each, medians\n",
                    qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"),
                                                 QStringLiteral("(default)"))),
                    kRuns);
        // The floor is measured first and then the client, each with its own warm-up.
        const Figures floor = measureRuns(QStringLiteral(ZUVO_STARTUP_FLOOR_PATH), environment);
        const Figures client = measureRuns(QStringLiteral(ZUVO_VPN_PATH), environment);
        // The ratio is client over floor, so a value above 1 means the client is slower.
        std::printf("  first frame   floor %7.1f ms   zuvo_vpn %7.1f ms   %.2fx (goal <= %.1fx)\n",
                    floor.firstFrameMs, client.firstFrameMs,
                    client.firstFrameMs / floor.firstFrameMs, kStartGoal);
        std::printf("  resident      floor %7.1f MiB  zuvo_vpn %7.1f MiB  %.2fx (goal <= %.1fx)\n",
                    floor.residentMiB, client.residentMiB, client.residentMiB / floor.residentMiB,
                    kStartGoal);

        // Idle on the home shell: a keyring of its own on a private bus, so that the start-up
        // reaches the home shell rather than the keyring's retry view.
        const auto keyring = folder.path() / "keyring";
        // The runtime directory is made owner-only (0700), as the XDG base directory rules require
        // of XDG_RUNTIME_DIR.
        std::filesystem::create_directories(keyring / "runtime");
        std::filesystem::permissions(keyring / "runtime", std::filesystem::perms::owner_all);
        // A copy, so the start-up runs above keep their environment.
        QProcessEnvironment idleEnvironment = environment;
        // HOME points into the folder, so whatever the keyring writes under the home directory
        // stays there.
        idleEnvironment.insert(QStringLiteral("HOME"), QString::fromStdString(keyring.string()));
        idleEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                               QString::fromStdString((keyring / "runtime").string()));
        idleEnvironment.insert(QStringLiteral("XDG_DATA_HOME"),
                               QString::fromStdString((keyring / "data").string()));
        QProcess idle;
        idle.setProcessEnvironment(idleEnvironment);
        // dbus-run-session gives a private session bus; bash unlocks a fresh keyring with a fixed
        // password read from stdin and then execs the client, passed as $0. The pid returned is
        // the one the client prints, so the CPU figures below are the client's own and not the
        // wrapper's.
        const qint64 pid = startAndWaitForFirstFrame(
            idle, QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral("bash"), QStringLiteral("-c"),
             QStringLiteral("printf bench-only | gnome-keyring-daemon --unlock "
                            "--components=secrets >/dev/null; exec \"$0\""),
             QStringLiteral(ZUVO_VPN_PATH)},
            nullptr);
        // The start-up's own work (sign-in restore, server list, registration) ends first.
        countFrames(idle, 10000);
        // Read only after the settling window, so start-up work is left out of the idle figure.
        const long long before = cpuTicks(pid);
        const FrameCount frames = countFrames(idle, kIdleSeconds * 1000);
        const long long after = cpuTicks(pid);
        stop(idle);
        // For example, 30 ticks at 100 ticks per second over 30 s gives 100 × 30 / 100 / 30 = 1.0
        // %.
        const double percent =
            100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / kIdleSeconds;
        std::printf("  idle CPU      zuvo_vpn %.2f %% of one core over %d s (goal < %.1f %%)\n",
                    percent, kIdleSeconds, kIdleGoalPercent);
        std::printf("  idle frames   %d in %d s, %d after its first second (goal: none)\n",
                    frames.all, kIdleSeconds, frames.afterFirstSecond);
        // Load is printed for context only, and skipped unless getloadavg returns all three
        // values.
        double load[3] = {};
        if (getloadavg(load, 3) == 3)
            std::printf("  machine load  %.2f %.2f %.2f (1, 5, 15 min) on %ld cores\n", load[0],
                        load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup: %s\n", error.what());
        return 1;
    }
}
