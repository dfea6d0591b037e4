// The console's users tab over 10,000 users in the reference backend: opening the tab, and
// moving to the next page. For each, the time from the backend's answer (its last byte reaching
// the client, seen by a relay in front of the backend) to the first frame that shows the page,
// and the GUI thread's longest gap meanwhile (a 1 ms timer on it). Goals: the page is shown
// within 100 ms of the answer, and no gap exceeds 16 ms.
#include "answer_relay.h"
#include "providers/shared_state.h"
#include "services/admin_api_service.h"
#include "services/backend_access.h"
#include "services/preferences.h"
#include "testing/await_task.h"
#include "testing/offscreen_render.h"
#include "testing/reference_backend.h"
#include "testing/signed_in_storage.h"
#include "testing/ui_test_environment.h"
#include "ui/admin/admin_paged_controller.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zuvo::test;
using Clock = AnswerRelay::Clock;

namespace {

constexpr int kUsers = 10000;
constexpr int kRequestsInFlight = 32;
constexpr int kSamples = 20;
constexpr int kWaitLimitMs = 30000;
constexpr double kShownGoalMs = 100;
constexpr double kGapGoalMs = 16;

// The console's tab slot: the users page comes and goes as choosing the tab makes it.
constexpr char kHostQml[] = R"(import QtQuick
Item {
    property alias open: tab.active
    Loader {
        id: tab
        anchors.fill: parent
        active: false
        source: "qrc:/qt/qml/Zuvo/App/admin/AdminUsersPage.qml"
    }
}
)";

QCoro::Task<> createUsers(std::shared_ptr<AdminApiService> api, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        JsonMap body{{"code", "BENCH" + std::to_string(i)},
                     {"active", true},
                     {"is_admin", false},
                     {"plan_id", nullptr},
                     {"subscription", "free"}};
        co_await api->createUser(std::move(body));
    }
}

// The GUI thread's longest gap between two ticks of a 1 ms timer, since the last reset.
class GapMeter {
public:
    GapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6);
            clock_.restart();
        });
        clock_.start();
        timer_.start();
    }
    void reset() {
        clock_.restart();
        longest_ = 0;
    }
    double longestMs() const { return std::max(longest_, clock_.nsecsElapsed() / 1e6); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
};

struct Sample {
    double shownMs; // answer to first frame showing it
    double gapMs;
};

// Runs `step`, waits for the users list to be replaced and for the next frame after it, and
// measures from the answer to `target` to that frame.
Sample measure(QQuickWindow& window, AnswerRelay& relay, GapMeter& gaps, const QString& target,
               const std::function<AdminPagedController*()>& step) {
    relay.clear();
    gaps.reset();
    bool replaced = false;
    std::optional<Clock::time_point> shown;
    QMetaObject::Connection frames = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        if (replaced && !shown)
            shown = Clock::now();
    });
    AdminPagedController* users = step();
    QMetaObject::Connection resets =
        QObject::connect(users->entries(), &QAbstractItemModel::modelReset, [&] {
            replaced = true;
            window.update();
        });
    if (!QTest::qWaitFor([&] { return shown.has_value() && !users->loading(); }, kWaitLimitMs))
        throw std::runtime_error("the users page was not shown");
    QObject::disconnect(frames);
    QObject::disconnect(resets);
    const double gap = gaps.longestMs();
    const auto answered = relay.lastAnswerTo(target);
    if (!answered)
        throw std::runtime_error("no answer seen for " + target.toStdString());
    return {std::chrono::duration<double, std::milli>(*shown - *answered).count(), gap};
}

void report(const char* what, std::vector<Sample> samples) {
    auto figures = [&](auto member) {
        std::vector<double> values;
        for (const Sample& sample : samples)
            values.push_back(sample.*member);
        std::sort(values.begin(), values.end());
        return std::pair(values[values.size() / 2], values.back());
    };
    const auto [shownMedian, shownWorst] = figures(&Sample::shownMs);
    const auto [gapMedian, gapWorst] = figures(&Sample::gapMs);
    std::printf("%-22s answer to shown: median %6.1f ms, worst %6.1f ms (goal <= %.0f)   "
                "longest GUI gap: median %5.1f ms, worst %5.1f ms (goal <= %.0f)   %s\n",
                what, shownMedian, shownWorst, kShownGoalMs, gapMedian, gapWorst, kGapGoalMs,
                shownWorst <= kShownGoalMs && gapWorst <= kGapGoalMs ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    setUpUiTestEnvironment();
    QGuiApplication app(argc, argv);
    try {
        QTemporaryDir folder;
        Preferences::useFile(folder.filePath(QStringLiteral("preferences.ini")));
        ReferenceBackend backend;
        AnswerRelay relay(static_cast<quint16>(QUrl(backend.baseUrl()).port()));
        const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(relay.port());
        qputenv("ZUVO_VPN_BACKEND_URL", baseUrl.toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        SecureStorage::setShared(signedInStorage(baseUrl, ReferenceBackend::kAdminEmail,
                                                 ReferenceBackend::kAdminPassword));

        // The seed holds two accounts.
        QElapsedTimer seeding;
        seeding.start();
        const BackendAccess clients = BackendAccess::create();
        const auto api = clients.admin;
        constexpr int toCreate = kUsers - 2;
        std::vector<QCoro::Task<>> creators;
        for (int worker = 0; worker < kRequestsInFlight; ++worker) {
            const int first = worker * toCreate / kRequestsInFlight;
            const int last = (worker + 1) * toCreate / kRequestsInFlight;
            creators.push_back(createUsers(api, first, last - first));
        }
        for (QCoro::Task<>& creator : creators)
            awaitTask(std::move(creator), std::chrono::minutes(10));
        const qint64 pages = awaitTask(api->fetchUsers(1)).lastPage;
        std::printf("backend lists %lld pages of 10 users (created in %.1f s)\n",
                    static_cast<long long>(pages), seeding.elapsed() / 1000.0);

        QFile host(folder.filePath(QStringLiteral("UsersTabHost.qml")));
        if (!host.open(QIODevice::WriteOnly) || host.write(kHostQml) < 0)
            throw std::runtime_error("cannot write the host view");
        host.close();
        SharedState state(SharedState::Holders{.backend = clients});
        QQmlEngine engine;
        prepareEngine(engine);
        SharedState::attach(engine, state);
        OffscreenView view(engine, QUrl::fromLocalFile(host.fileName()), {720, 960});
        GapMeter gaps;
        const auto usersPage = [&] {
            return view.root()->findChild<AdminPagedController*>();
        };

        std::vector<Sample> opening;
        std::vector<Sample> paging;
        for (int sample = 0; sample < kSamples; ++sample) {
            view.root()->setProperty("open", false);
            QTest::qWait(20);
            opening.push_back(
                measure(view.window(), relay, gaps, QStringLiteral("/api/admin/users?"), [&] {
                    view.root()->setProperty("open", true);
                    return usersPage();
                }));
            // Lets the plan choices that load beside the first page settle.
            QTest::qWait(50);
            paging.push_back(
                measure(view.window(), relay, gaps, QStringLiteral("/api/admin/users?"), [&] {
                    AdminPagedController* users = usersPage();
                    users->nextPage();
                    return users;
                }));
        }
        report("open the users tab", opening);
        report("next page", paging);
        SecureStorage::setShared(nullptr);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "admin_console_bench: %s\n", failure.what());
        return 1;
    }
    return 0;
}
