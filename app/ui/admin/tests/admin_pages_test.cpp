// The console's tabs against the reference backend, clicked and typed like an administrator
// does: lists paged forward and back and searched, every change and action of every tab, each
// followed by the audit-log tab showing it with its values before and after; failures shown as
// what they are.
#include "console_view.h"
#include "providers/shared_state.h"
#include "services/admin_api_service.h"
#include "services/backend_access.h"
#include "services/preferences.h"
#include "testing/reference_backend.h"
#include "testing/signed_in_storage.h"
#include "testing/ui_test_environment.h"
#include "ui/admin/admin_page_controller.h"
#include "ui/admin/admin_paged_controller.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zuvo::test;

namespace {

constexpr int kAnswerLimitMs = 30000;
const QSize kViewSize(720, 960);

QUrl tabUrl(const char* page) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/App/admin/%1.qml").arg(QLatin1String(page)));
}

AdminPageController* controllerOf(const OffscreenView& view) {
    auto* controller = view.root()->findChild<AdminPageController*>();
    if (!controller)
        throw std::runtime_error("the tab has no controller");
    return controller;
}

bool settled(AdminPageController* controller) {
    return QTest::qWaitFor([&] { return !controller->loading(); }, kAnswerLimitMs);
}

// The line of an audit entry's unfolded details that starts with the prefix ("Old: ").
QString auditLine(const QStringList& details, const QString& prefix) {
    for (const QString& line : details) {
        if (line.startsWith(prefix))
            return line;
    }
    return {};
}

} // namespace

class AdminPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<ReferenceBackend> backend_;
    std::unique_ptr<QQmlEngine> engine_;
    std::shared_ptr<InMemorySecureStorage> adminStorage_;
    std::shared_ptr<AdminApiService> api_;
    std::unique_ptr<SharedState> state_;

    std::unique_ptr<OffscreenView> openTab(const char* page) {
        auto view = std::make_unique<OffscreenView>(*engine_, tabUrl(page), kViewSize);
        if (!settled(controllerOf(*view)))
            throw std::runtime_error(std::string(page) + " did not load");
        return view;
    }

    // The newest audit entry as the audit tab shows it, unfolded.
    struct ShownEntry {
        QString title;
        QString summary;
        QStringList details;
    };
    ShownEntry newestAuditEntry() {
        const auto view = openTab("AdminAuditLogsPage");
        QQuickItem* entry = item(*view, QStringLiteral("auditEntry0"));
        click(entry);
        if (!QTest::qWaitFor([&] { return item(entry, QStringLiteral("details"))->isVisible(); }))
            throw std::runtime_error("the audit entry does not unfold");
        return {entry->property("title").toString(), entry->property("summary").toString(),
                entry->property("details").toStringList()};
    }

    // The dialog's accept button, pressed once the dialog is open.
    static void accept(const OffscreenView& view) {
        QQuickItem* button = item(view, QStringLiteral("formAccept"));
        QVERIFY(button->isEnabled());
        click(button);
    }

    // The dialog is a popup: it sits in the page's object tree, not among the items.
    static QString dialogTitle(const OffscreenView& view) {
        QObject* dialog = view.find(QStringLiteral("formDialog"));
        if (!dialog)
            throw std::runtime_error("the page has no dialog");
        return dialog->property("title").toString();
    }

    static bool dialogClosed(const OffscreenView& view) {
        return QTest::qWaitFor(
            [&] { return !findItem(view.window().contentItem(), QStringLiteral("formAccept")); },
            kAnswerLimitMs);
    }

    // The row of the list showing the record with that name; throws when none does.
    static QQuickItem* rowNamed(const OffscreenView& view, const char* prefix,
                                const QString& name) {
        const int rows = item(view, QStringLiteral("entries"))->property("count").toInt();
        for (int row = 0; row < rows; ++row) {
            QQuickItem* found =
                findItem(view.window().contentItem(), QLatin1String(prefix) + QString::number(row));
            if (found && found->property("name").toString() == name)
                return found;
        }
        throw std::runtime_error("no row shows " + name.toStdString());
    }

    static bool hasRowNamed(const OffscreenView& view, const char* prefix, const QString& name) {
        try {
            rowNamed(view, prefix, name);
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    }

    static void choose(const OffscreenView& view, const char* field, int index) {
        QMetaObject::invokeMethod(item(view, QLatin1String("field_") + QLatin1String(field)),
                                  "activated", Q_ARG(int, index));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        Preferences::useFile(dir_.filePath(QStringLiteral("preferences.ini")));
        backend_ = std::make_unique<ReferenceBackend>();
        // Before anything reads the settings: the pages reach this backend.
        qputenv("ZUVO_VPN_BACKEND_URL", backend_->baseUrl().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        adminStorage_ = signedInStorage(backend_->baseUrl(), ReferenceBackend::kAdminEmail,
                                        ReferenceBackend::kAdminPassword);
        SecureStorage::setShared(adminStorage_);
        // The pages use the run's administration client, as the console does.
        const BackendAccess clients = BackendAccess::create();
        api_ = clients.admin;
        state_ = std::make_unique<SharedState>(SharedState::Holders{.backend = clients});
        setUpUiTestEnvironment();
        engine_ = std::make_unique<QQmlEngine>();
        prepareEngine(*engine_);
        SharedState::attach(*engine_, *state_);
    }

    void cleanupTestCase() {
        engine_.reset();
        state_.reset();
        SecureStorage::setShared(nullptr);
    }

    void usersPageForwardAndBackAndSearch() {
        for (int i = 1; i <= 12; ++i) {
            JsonMap body{
                {"code", QStringLiteral("PAGER%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()},
                {"active", true},
                {"is_admin", false},
                {"plan_id", nullptr},
                {"subscription", "free"}};
            awaitTask(api_->createUser(std::move(body)));
        }
        const auto view = openTab("AdminUsersPage");
        auto* users = static_cast<AdminPagedController*>(controllerOf(*view));
        QCOMPARE(users->entries()->rowCount(), 10);
        QCOMPARE(text(item(*view, QStringLiteral("pageText"))), QStringLiteral("1 / 2"));
        QVERIFY(!item(*view, QStringLiteral("previousPage"))->isEnabled());
        // Newest first.
        QCOMPARE(item(*view, QStringLiteral("userCard0"))->property("codeLine").toString(),
                 QStringLiteral("Code: PAGER12"));

        click(item(*view, QStringLiteral("nextPage")));
        QTRY_COMPARE_WITH_TIMEOUT(users->currentPage(), 2, kAnswerLimitMs);
        QVERIFY(settled(users));
        QCOMPARE(users->entries()->rowCount(), 5);
        QCOMPARE(text(item(*view, QStringLiteral("pageText"))), QStringLiteral("2 / 2"));
        QVERIFY(!item(*view, QStringLiteral("nextPage"))->isEnabled());

        click(item(*view, QStringLiteral("previousPage")));
        QTRY_COMPARE_WITH_TIMEOUT(users->currentPage(), 1, kAnswerLimitMs);

        // A search goes out on Return and shows its first page; the pager keeps it.
        typeText(item(*view, QStringLiteral("search")), QStringLiteral("pager07"));
        QTest::keyClick(&view->window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(users->entries()->rowCount(), 1, kAnswerLimitMs);
        QVERIFY(settled(users));
        QCOMPARE(item(*view, QStringLiteral("userCard0"))->property("codeLine").toString(),
                 QStringLiteral("Code: PAGER07"));
        QCOMPARE(text(item(*view, QStringLiteral("pageText"))), QStringLiteral("1 / 1"));

        typeText(item(*view, QStringLiteral("search")), QStringLiteral("nobody-at-all"));
        QTest::keyClick(&view->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(item(*view, QStringLiteral("emptyView"))->isVisible(),
                                 kAnswerLimitMs);
    }

    void switchingAUserOffShowsTheAnswerAndIsAudited() {
        const auto view = openTab("AdminUsersPage");
        QQuickItem* card = item(*view, QStringLiteral("userCard0"));
        const qint64 id = card->property("userId").toLongLong();
        QVERIFY(card->property("active").toBool());
        click(item(card, QStringLiteral("activeSwitch")));
        QTRY_VERIFY_WITH_TIMEOUT(!card->property("active").toBool(), kAnswerLimitMs);
        QVERIFY(item(card, QStringLiteral("activeSwitch"))->isEnabled());

        const ShownEntry entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("updated"));
        QVERIFY2(entry.summary.startsWith(QStringLiteral("User • ")), qPrintable(entry.summary));
        QVERIFY(entry.details.contains(QStringLiteral("Entity: User #%1").arg(id)));
        QVERIFY2(auditLine(entry.details, "Old: ").contains(QStringLiteral("active: true")),
                 qPrintable(entry.details.join('\n')));
        QVERIFY2(auditLine(entry.details, "New: ").contains(QStringLiteral("active: false")),
                 qPrintable(entry.details.join('\n')));
    }

    // The backend refuses to switch off the signed-in administrator: the page says why and the
    // switch stays on.
    void aRefusedActionIsShownAndChangesNothing() {
        const auto view = openTab("AdminUsersPage");
        typeText(item(*view, QStringLiteral("search")), ReferenceBackend::kAdminEmail);
        QTest::keyClick(&view->window(), Qt::Key_Return);
        auto* users = controllerOf(*view);
        QTRY_COMPARE_WITH_TIMEOUT(users->entries()->rowCount(), 1, kAnswerLimitMs);
        QVERIFY(settled(users));
        QQuickItem* card = item(*view, QStringLiteral("userCard0"));
        click(item(card, QStringLiteral("activeSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(
            item(*view, QStringLiteral("snackBars"))->property("shownText").toString(),
            QStringLiteral("You cannot disable your own account."), kAnswerLimitMs);
        QVERIFY(card->property("active").toBool());
    }

    void creatingAUserByCode() {
        const auto view = openTab("AdminUsersPage");
        click(item(*view, QStringLiteral("createUser")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));

        // A code of blanks is refused in the dialog, which keeps what was chosen.
        typeText(item(*view, QStringLiteral("field_code")), QStringLiteral("   "));
        accept(*view);
        QCOMPARE(item(*view, QStringLiteral("field_code"))->property("errorText").toString(),
                 QStringLiteral("Code is required"));
        QVERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));

        // Letters turn to capitals as typed; a plan turns "Free" into "Active", and "No plan"
        // afterwards keeps it.
        typeText(item(*view, QStringLiteral("field_code")), QStringLiteral("tab-new1"));
        QCOMPARE(text(item(*view, QStringLiteral("field_code"))), QStringLiteral("TAB-NEW1"));
        QCOMPARE(item(*view, QStringLiteral("field_code"))->property("errorText").toString(),
                 QString());
        QTRY_COMPARE_WITH_TIMEOUT(
            item(*view, QStringLiteral("field_plan_id"))->property("count").toInt(), 4,
            kAnswerLimitMs);         // "No plan" and the three seeded plans
        choose(*view, "plan_id", 2); // Premium Monthly
        QCOMPARE(item(*view, QStringLiteral("field_subscription"))->property("currentText"),
                 QVariant(QStringLiteral("Active")));
        choose(*view, "plan_id", 0);
        QCOMPARE(item(*view, QStringLiteral("field_subscription"))->property("currentText"),
                 QVariant(QStringLiteral("Active")));
        choose(*view, "plan_id", 2);
        accept(*view);
        QVERIFY(dialogClosed(*view));

        QTRY_COMPARE_WITH_TIMEOUT(
            item(*view, QStringLiteral("userCard0"))->property("codeLine").toString(),
            QStringLiteral("Code: TAB-NEW1"), kAnswerLimitMs);
        QCOMPARE(item(*view, QStringLiteral("userCard0"))->property("subscriptionLine"),
                 QVariant(QStringLiteral("active")));

        const ShownEntry entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("created"));
        QVERIFY(auditLine(entry.details, "Old: ").isEmpty());
        const QString created = auditLine(entry.details, "New: ");
        QVERIFY2(created.contains(QStringLiteral("code: TAB-NEW1")), qPrintable(created));
        QVERIFY2(created.contains(QStringLiteral("plan_id: 2")), qPrintable(created));
    }

    void assigningAPlan() {
        const auto view = openTab("AdminUsersPage");
        typeText(item(*view, QStringLiteral("search")), QStringLiteral("PAGER01"));
        QTest::keyClick(&view->window(), Qt::Key_Return);
        auto* users = controllerOf(*view);
        QTRY_COMPARE_WITH_TIMEOUT(users->entries()->rowCount(), 1, kAnswerLimitMs);
        QVERIFY(settled(users));
        click(item(item(*view, QStringLiteral("userCard0")), QStringLiteral("assignPlan")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Assign plan to PAGER01"));
        QCOMPARE(text(item(*view, QStringLiteral("field_notes"))),
                 QStringLiteral("Assigned by admin"));
        // Nothing to send until a plan is chosen.
        QTRY_COMPARE_WITH_TIMEOUT(
            item(*view, QStringLiteral("field_plan_id"))->property("count").toInt(), 3,
            kAnswerLimitMs);
        QVERIFY(!item(*view, QStringLiteral("formAccept"))->isEnabled());
        choose(*view, "plan_id", 0); // Premium Yearly
        typeText(item(*view, QStringLiteral("field_notes")), QStringLiteral("  Yearly gift  "));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_COMPARE_WITH_TIMEOUT(
            item(*view, QStringLiteral("userCard0"))->property("subscriptionLine").toString(),
            QStringLiteral("active"), kAnswerLimitMs);

        const ShownEntry entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("plan_assigned"));
        QVERIFY2(auditLine(entry.details, "New: ").contains(QStringLiteral("plan_id: 3")),
                 qPrintable(entry.details.join('\n')));
    }

    void aDeviceFromCreationToDeletion() {
        const auto view = openTab("AdminDevicesPage");
        auto* devices = controllerOf(*view);
        // The signed-in administrator's own device is listed too.
        const int before = devices->entries()->rowCount();

        // Created with the dialog's defaults: platform android, active, no user.
        click(item(*view, QStringLiteral("newDevice")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Create Device"));
        QCOMPARE(text(item(*view, QStringLiteral("field_platform"))), QStringLiteral("android"));
        QVERIFY(item(*view, QStringLiteral("field_active"))->property("checked").toBool());
        typeText(item(*view, QStringLiteral("field_device_uid")), QStringLiteral(" tab-device "));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_COMPARE_WITH_TIMEOUT(devices->entries()->rowCount(), before + 1, kAnswerLimitMs);
        QQuickItem* card = item(*view, QStringLiteral("deviceCard0"));
        QCOMPARE(card->property("deviceUid").toString(), QStringLiteral("tab-device"));
        QVERIFY2(card->property("details").toString().startsWith("android\nUser: No User\nXray: "),
                 qPrintable(card->property("details").toString()));
        QCOMPARE(card->property("activeLine").toString(), QStringLiteral("Is Active: Yes"));
        const qint64 id = card->property("deviceId").toLongLong();
        ShownEntry entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("created"));
        QVERIFY(entry.details.contains(QStringLiteral("Entity: Device #%1").arg(id)));

        // Edited in place: the row shows the answer.
        click(item(card, QStringLiteral("editDevice")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Edit Device"));
        typeText(item(*view, QStringLiteral("field_platform")), QStringLiteral("windows"));
        typeText(item(*view, QStringLiteral("field_download_bytes")), QStringLiteral("5000"));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_VERIFY_WITH_TIMEOUT(card->property("details").toString().startsWith("windows\n"),
                                 kAnswerLimitMs);
        QCOMPARE(card->property("downLine").toString(), QStringLiteral("Down: 4.88 KB"));
        entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("updated"));
        QVERIFY(auditLine(entry.details, "Old: ").contains(QStringLiteral("platform: android")));
        QVERIFY(auditLine(entry.details, "New: ").contains(QStringLiteral("platform: windows")));
        QVERIFY(auditLine(entry.details, "New: ").contains(QStringLiteral("download_bytes: 5000")));

        // Counters back to zero.
        click(item(card, QStringLiteral("resetTraffic")));
        QTRY_COMPARE_WITH_TIMEOUT(card->property("downLine").toString(),
                                  QStringLiteral("Down: 0 B"), kAnswerLimitMs);
        entry = newestAuditEntry();
        QVERIFY(auditLine(entry.details, "Old: ").contains(QStringLiteral("download_bytes: 5000")));
        QVERIFY(auditLine(entry.details, "New: ").contains(QStringLiteral("download_bytes: 0")));

        // Attaching asks for the user; detaching does not ask.
        click(item(card, QStringLiteral("attachDetachUser")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Attach User"));
        QVERIFY(!item(*view, QStringLiteral("formAccept"))->isEnabled());
        QQuickItem* users = item(*view, QStringLiteral("field_user_id"));
        QTRY_VERIFY_WITH_TIMEOUT(users->property("count").toInt() > 0, kAnswerLimitMs);
        const QStringList choices = users->property("model").toStringList();
        // Users without an e-mail address, as created by code, show an empty one.
        const int userChoice = static_cast<int>(choices.indexOf(QStringLiteral("PAGER05 ()")));
        QVERIFY2(userChoice >= 0, qPrintable(choices.join(", ")));
        choose(*view, "user_id", userChoice);
        QCOMPARE(item(*view, QStringLiteral("formAccept"))->isEnabled(), true);
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_VERIFY_WITH_TIMEOUT(card->property("hasUser").toBool(), kAnswerLimitMs);
        QVERIFY(card->property("details").toString().contains(QStringLiteral("\nUser: PAGER05\n")));
        QCOMPARE(text(item(card, QStringLiteral("attachDetachUser"))),
                 QStringLiteral("Detach User"));
        entry = newestAuditEntry();
        QVERIFY(auditLine(entry.details, "New: ").contains(QStringLiteral("user_id: ")));

        click(item(card, QStringLiteral("attachDetachUser")));
        QTRY_VERIFY_WITH_TIMEOUT(!card->property("hasUser").toBool(), kAnswerLimitMs);
        QVERIFY(!findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        entry = newestAuditEntry();
        QVERIFY(auditLine(entry.details, "New: ").contains(QStringLiteral("user_id: null")));

        // Deleted at the first press.
        click(item(card, QStringLiteral("deleteDevice")));
        QTRY_COMPARE_WITH_TIMEOUT(devices->entries()->rowCount(), before, kAnswerLimitMs);
        entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("deleted"));
        QVERIFY(entry.details.contains(QStringLiteral("Entity: Device #%1").arg(id)));
    }

    void aServerFromCreationToDeletion() {
        const auto view = openTab("AdminServersPage");
        auto* servers = controllerOf(*view);
        const int seeded = servers->entries()->rowCount();
        QVERIFY(seeded > 0);

        // Saved without touching the defaults but the name and host.
        click(item(*view, QStringLiteral("newServer")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Create Server"));
        QCOMPARE(text(item(*view, QStringLiteral("field_port"))), QStringLiteral("443"));
        QCOMPARE(text(item(*view, QStringLiteral("field_traffic_limit"))),
                 QStringLiteral("10737418240"));
        typeText(item(*view, QStringLiteral("field_name")), QStringLiteral("Tab Server"));
        typeText(item(*view, QStringLiteral("field_host")), QStringLiteral(" tab.zuvo.test "));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_COMPARE_WITH_TIMEOUT(servers->entries()->rowCount(), seeded + 1, kAnswerLimitMs);
        QVERIFY(settled(servers));
        QQuickItem* row = rowNamed(*view, "serverRow", QStringLiteral("Tab Server"));
        QCOMPARE(row->property("details").toString(),
                 QStringLiteral("tab.zuvo.test:443 •  • free"));
        ShownEntry entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("created"));
        QString created = auditLine(entry.details, "New: ");
        for (const char* value : {"name: Tab Server", "host: tab.zuvo.test", "port: 443",
                                  "traffic_limit: 10737418240", "available: true", "public: true"})
            QVERIFY2(created.contains(QLatin1String(value)), qPrintable(created + " / " + value));

        // Edited: the engine's flow and a new limit.
        click(item(row, QStringLiteral("edit")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Edit Server"));
        QCOMPARE(text(item(*view, QStringLiteral("field_host"))), QStringLiteral("tab.zuvo.test"));
        typeText(item(*view, QStringLiteral("field_flow")), QStringLiteral("xtls-rprx-vision"));
        typeText(item(*view, QStringLiteral("field_traffic_limit")), QStringLiteral("2048"));
        typeText(item(*view, QStringLiteral("field_port")), QStringLiteral("8443"));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_COMPARE_WITH_TIMEOUT(
            rowNamed(*view, "serverRow", QStringLiteral("Tab Server"))->property("details"),
            QVariant(QStringLiteral("tab.zuvo.test:8443 •  • free")), kAnswerLimitMs);
        entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("updated"));
        const QString before = auditLine(entry.details, "Old: ");
        const QString after = auditLine(entry.details, "New: ");
        QVERIFY2(before.contains(QStringLiteral("traffic_limit: 10737418240")), qPrintable(before));
        QVERIFY2(after.contains(QStringLiteral("traffic_limit: 2048")), qPrintable(after));
        QVERIFY2(after.contains(QStringLiteral("flow: xtls-rprx-vision")), qPrintable(after));
        QVERIFY2(after.contains(QStringLiteral("port: 8443")), qPrintable(after));

        // Deleted at the first press.
        click(item(rowNamed(*view, "serverRow", QStringLiteral("Tab Server")),
                   QStringLiteral("delete")));
        QTRY_COMPARE_WITH_TIMEOUT(servers->entries()->rowCount(), seeded, kAnswerLimitMs);
        entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("deleted"));
        QVERIFY2(auditLine(entry.details, "Old: ").contains(QStringLiteral("name: Tab Server")),
                 qPrintable(entry.details.join('\n')));
    }

    void aPlanFromCreationToDeletion() {
        const auto view = openTab("AdminPlansPage");
        auto* plans = controllerOf(*view);

        click(item(*view, QStringLiteral("newPlan")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Create Plan"));
        QCOMPARE(text(item(*view, QStringLiteral("field_price_cents"))), QStringLiteral("0"));
        typeText(item(*view, QStringLiteral("field_key")), QStringLiteral("tab-plan"));
        typeText(item(*view, QStringLiteral("field_name")), QStringLiteral("Tab Plan"));
        typeText(item(*view, QStringLiteral("field_price_cents")), QStringLiteral("499"));
        typeText(item(*view, QStringLiteral("field_currency")), QStringLiteral("usd"));
        typeText(item(*view, QStringLiteral("field_devices_number")), QStringLiteral("3"));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_VERIFY_WITH_TIMEOUT(hasRowNamed(*view, "planRow", QStringLiteral("Tab Plan")),
                                 kAnswerLimitMs);
        QVERIFY(settled(plans));
        QVERIFY2(rowNamed(*view, "planRow", QStringLiteral("Tab Plan"))
                     ->property("details")
                     .toString()
                     .startsWith(QStringLiteral("tab-plan • 499 • ")),
                 qPrintable(rowNamed(*view, "planRow", QStringLiteral("Tab Plan"))
                                ->property("details")
                                .toString()));
        ShownEntry entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("created"));
        const QString created = auditLine(entry.details, "New: ");
        QVERIFY2(created.contains(QStringLiteral("price_cents: 499")), qPrintable(created));
        QVERIFY2(created.contains(QStringLiteral("devices_number: 3")), qPrintable(created));

        // A search finds it; an edit shows in its row.
        typeText(item(*view, QStringLiteral("search")), QStringLiteral("tab-plan"));
        QTest::keyClick(&view->window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(plans->entries()->rowCount(), 1, kAnswerLimitMs);
        QVERIFY(settled(plans));
        click(item(rowNamed(*view, "planRow", QStringLiteral("Tab Plan")), QStringLiteral("edit")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Edit Plan"));
        QCOMPARE(text(item(*view, QStringLiteral("field_price_cents"))), QStringLiteral("499"));
        typeText(item(*view, QStringLiteral("field_name")), QStringLiteral("Tab Plan Plus"));
        typeText(item(*view, QStringLiteral("field_interval")), QStringLiteral("month"));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_VERIFY_WITH_TIMEOUT(hasRowNamed(*view, "planRow", QStringLiteral("Tab Plan Plus")),
                                 kAnswerLimitMs);
        QCOMPARE(rowNamed(*view, "planRow", QStringLiteral("Tab Plan Plus"))->property("details"),
                 QVariant(QStringLiteral("tab-plan • 499 • month")));
        entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("updated"));
        QVERIFY2(auditLine(entry.details, "Old: ").contains(QStringLiteral("name: Tab Plan,")),
                 qPrintable(entry.details.join('\n')));
        QVERIFY2(auditLine(entry.details, "New: ").contains(QStringLiteral("name: Tab Plan Plus")),
                 qPrintable(entry.details.join('\n')));

        // Deleted at the first press; the search keeps showing its (now empty) result.
        click(item(rowNamed(*view, "planRow", QStringLiteral("Tab Plan Plus")),
                   QStringLiteral("delete")));
        QTRY_VERIFY_WITH_TIMEOUT(item(*view, QStringLiteral("emptyView"))->isVisible(),
                                 kAnswerLimitMs);
        entry = newestAuditEntry();
        QCOMPARE(entry.title, QStringLiteral("deleted"));
    }

    // Runs last: by now the log holds more than a page. 20 a page, newest first, and the pager
    // moves through them.
    void theAuditLogPagesForwardAndBack() {
        const auto view = openTab("AdminAuditLogsPage");
        auto* logs = static_cast<AdminPagedController*>(controllerOf(*view));
        QCOMPARE(logs->entries()->rowCount(), 20);
        QVERIFY(logs->lastPage() >= 2);
        QCOMPARE(item(*view, QStringLiteral("auditEntry0"))->property("title").toString(),
                 QStringLiteral("deleted"));
        click(item(*view, QStringLiteral("nextPage")));
        QTRY_COMPARE_WITH_TIMEOUT(logs->currentPage(), 2, kAnswerLimitMs);
        QVERIFY(settled(logs));
        QVERIFY(logs->entries()->rowCount() > 0);
        QVERIFY(item(*view, QStringLiteral("previousPage"))->isEnabled());
        click(item(*view, QStringLiteral("previousPage")));
        QTRY_COMPARE_WITH_TIMEOUT(logs->currentPage(), 1, kAnswerLimitMs);
    }
};

QTEST_MAIN(AdminPagesTest)
#include "admin_pages_test.moc"
