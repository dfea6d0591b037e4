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
#include "testing/view_variants.h"
#include "ui/admin/admin_page_controller.h"
#include "ui/admin/admin_paged_controller.h"
#include "ui/admin/admin_plans_controller.h"

#include <QDateTime>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace zuvo::test;

namespace {

// The longest wait for any backend answer; settled(), dialogClosed() and every timed QTRY check
// here use it.
constexpr int kAnswerLimitMs = 30000;
// The window size of every view openTab() builds.
const QSize kViewSize(720, 960);

// E.g. "AdminUsersPage" gives "qrc:/qt/qml/Zuvo/App/admin/AdminUsersPage.qml".
QUrl tabUrl(const char* page) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/App/admin/%1.qml").arg(QLatin1String(page)));
}

// Throws instead of returning null, so a tab without a controller ends the test function with a
// message rather than a null dereference further on.
AdminPageController* controllerOf(const OffscreenView& view) {
    auto* controller = view.root()->findChild<AdminPageController*>();
    if (!controller)
        throw std::runtime_error("the tab has no controller");
    return controller;
}

// False only when loading() is still true after kAnswerLimitMs; callers wrap it in QVERIFY or turn
// it into a throw.
bool settled(AdminPageController* controller) {
    return QTest::qWaitFor([&] { return !controller->loading(); }, kAnswerLimitMs);
}

// Machine text as the console shows it, without the mark that keeps it left to right.
QString plain(QString text) {
    // Every such mark is removed; the argument is taken by value, so the caller's text stays as it
    // was.
    return text.remove(QChar(0x200E));
}

} // namespace

// QtTest runs the private slots one after another in declaration order, against one backend that
// keeps its data between them. Later tests rely on the users PAGER01 to PAGER12 made by the first
// one, on the three plans the backend starts with, and the audit-log test relies on everything
// before it.
class AdminPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Started once for the whole run; its base URL goes into the environment and into the
    // signed-in storage.
    std::unique_ptr<ReferenceBackend> backend_;
    // One engine for every view; the shared state is attached to it once.
    std::unique_ptr<QQmlEngine> engine_;
    // Made shared, so the clients built from here on send its token.
    std::shared_ptr<InMemorySecureStorage> adminStorage_;
    // The same administration client the pages use, called directly to set up records and to read
    // the audit log without the console.
    std::shared_ptr<AdminApiService> api_;
    // Built from the same clients as api_ and attached to engine_.
    std::unique_ptr<SharedState> state_;

    // Waits for the tab's first load and throws if it is still loading after kAnswerLimitMs. The
    // view lives as long as the returned pointer, so each test's tabs close at the end of its
    // scope.
    std::unique_ptr<OffscreenView> openTab(const char* page) {
        auto view = std::make_unique<OffscreenView>(*engine_, tabUrl(page), kViewSize);
        if (!settled(controllerOf(*view)))
            throw std::runtime_error(std::string(page) + " did not load");
        return view;
    }

    // The newest audit entry as the audit tab shows it, unfolded.
    struct ShownEntry {
        QString title; // "Device #14 · Admin · updated"
        // One map per changed member, read by its "name", "before" and "after" keys.
        QVariantList changes;

        // E.g. the title "Device #14 · Admin · updated" names record "Device #14" and action
        // "updated", whatever stands between them.
        bool names(const QString& record, const QString& action) const {
            return title.startsWith(record + QStringLiteral(" · ")) &&
                   title.endsWith(QStringLiteral(" · ") + action);
        }
        // A changed member's value before or after ("before", "after"); "" when absent.
        QString value(const char* side, const QString& member) const {
            // The first change with that name wins; both name and value are compared and returned
            // without the direction marks.
            for (const QVariant& change : changes) {
                const QVariantMap row = change.toMap();
                if (plain(row.value(QStringLiteral("name")).toString()) == member)
                    return plain(row.value(QLatin1String(side)).toString());
            }
            return {};
        }
        QString before(const QString& member) const { return value("before", member); }
        QString after(const QString& member) const { return value("after", member); }
        // The title and one "name: before -> after" line per change, used as the failure text of
        // the checks.
        QString shown() const {
            QStringList lines{title};
            for (const QVariant& change : changes) {
                const QVariantMap row = change.toMap();
                lines.append(plain(row.value(QStringLiteral("name")).toString()) + ": " +
                             plain(row.value(QStringLiteral("before")).toString()) + " -> " +
                             plain(row.value(QStringLiteral("after")).toString()));
            }
            return lines.join('\n');
        }
    };
    // Opens a fresh audit tab on each call, so row 0 is the backend's newest entry at that moment,
    // then unfolds it. qWaitFor's default timeout bounds the unfolding.
    ShownEntry newestAuditEntry() {
        const auto view = openTab("AdminAuditLogsPage");
        QQuickItem* entry = item(*view, QStringLiteral("auditEntry0"));
        click(entry);
        if (!QTest::qWaitFor([&] { return item(entry, QStringLiteral("details"))->isVisible(); }))
            throw std::runtime_error("the audit entry does not unfold");
        // The title and changes are copied out before the view goes at the end of this function.
        return {plain(entry->property("title").toString()), entry->property("changes").toList()};
    }

    // The question the page asks before a change, answered yes once it names the record.
    static void confirm(const OffscreenView& view, const QString& question) {
        // A failed check here returns from this helper only; the test records the failure and goes
        // on. The dialog is read only once its accept button exists.
        QTRY_VERIFY(findItem(view.window().contentItem(), QStringLiteral("confirmAccept")));
        QObject* dialog = view.find(QStringLiteral("confirmDialog"));
        QVERIFY(dialog);
        // Compared as a whole, e.g. "Delete server Tab Server?".
        QCOMPARE(dialog->property("title").toString(), question);
        click(item(view, QStringLiteral("confirmAccept")));
        // Until its exit transition ends, the dialog's modal shade takes the next click.
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    // The dialog's accept button, pressed once the dialog is open.
    static void accept(const OffscreenView& view) {
        // Fails when the button is disabled, e.g. in the assign dialog before a plan is picked.
        QQuickItem* button = item(view, QStringLiteral("formAccept"));
        QVERIFY(button->isEnabled());
        click(button);
    }

    // The dialog is a popup: it sits in the page's object tree, not among the items.
    static QString dialogTitle(const OffscreenView& view) {
        QObject* dialog = view.find(QStringLiteral("formDialog"));
        // Throws, so a missing dialog stops the test instead of comparing against an empty title.
        if (!dialog)
            throw std::runtime_error("the page has no dialog");
        return dialog->property("title").toString();
    }

    static bool dialogClosed(const OffscreenView& view) {
        // True once the accept button is gone from the window; false if it stays for
        // kAnswerLimitMs.
        return QTest::qWaitFor(
            [&] { return !findItem(view.window().contentItem(), QStringLiteral("formAccept")); },
            kAnswerLimitMs);
    }

    // The row of the list showing the record with that name; throws when none does.
    static QQuickItem* rowNamed(const OffscreenView& view, const char* prefix,
                                const QString& name) {
        // Rows are looked up by prefix and index, e.g. "serverRow3"; a row whose item is not found
        // is skipped.
        const int rows = item(view, QStringLiteral("entries"))->property("count").toInt();
        for (int row = 0; row < rows; ++row) {
            QQuickItem* found =
                findItem(view.window().contentItem(), QLatin1String(prefix) + QString::number(row));
            if (found && found->property("name").toString() == name)
                return found;
        }
        // The message names the text looked for.
        throw std::runtime_error("no row shows " + name.toStdString());
    }

    // Turns the throw into false, so it can be polled inside QTRY_VERIFY_WITH_TIMEOUT.
    static bool hasRowNamed(const OffscreenView& view, const char* prefix, const QString& name) {
        try {
            rowNamed(view, prefix, name);
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    }

    // The backend's newest audit entries (its first page), read past the console.
    std::vector<AdminAuditLog> auditAtBackend() { return awaitTask(api_->fetchAuditLogs(1)).items; }

    // How many of the backend's newest audit entries are of the record and the action.
    int auditedAtBackend(const QString& type, qint64 id, const QString& action) {
        // Counts only the first page; older entries of the record and action are not seen.
        const std::vector<AdminAuditLog> entries = auditAtBackend();
        return static_cast<int>(
            std::count_if(entries.cbegin(), entries.cend(), [&](const auto& entry) {
                // The id must exist and be a JSON integer before it is read as qint64.
                return entry.auditableType == type && entry.action == action && entry.auditableId &&
                       entry.auditableId->is_number_integer() &&
                       entry.auditableId->template get<qint64>() == id;
            }));
    }

    // Searches the tab and waits for the one row it finds.
    static void searchFor(const OffscreenView& view, const QString& search) {
        // Typing alone sends nothing; Return sends the search.
        typeText(item(view, QStringLiteral("search")), search);
        QTest::keyClick(&view.window(), Qt::Key_Return);
        AdminPageController* controller = controllerOf(view);
        // Waits for exactly one row, then for no load still running, so the row shown is the
        // search's.
        QTRY_COMPARE_WITH_TIMEOUT(controller->entries()->rowCount(), 1, kAnswerLimitMs);
        QVERIFY(settled(controller));
    }

    // Emits the field's "activated" with the index, as picking it by hand does. The index counts
    // in the field's own list, e.g. 0 is "No plan" in the create-user dialog.
    static void choose(const OffscreenView& view, const char* field, int index) {
        QMetaObject::invokeMethod(item(view, QLatin1String("field_") + QLatin1String(field)),
                                  "activated", Q_ARG(int, index));
    }

private slots:
    // The order of the steps matters. Preferences, backend and environment come first, then the
    // signed-in storage, then the clients that read all of these, and only then the engine and the
    // shared state attached to it.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        Preferences::useFile(dir_.filePath(QStringLiteral("preferences.ini")));
        backend_ = std::make_unique<ReferenceBackend>();
        // Before anything reads the settings: the pages reach this backend.
        qputenv("ZUVO_VPN_BACKEND_URL", backend_->baseUrl().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        adminStorage_ = signedInStorage(backend_->baseUrl(), ReferenceBackend::kAdminEmail,
                                        ReferenceBackend::kAdminPassword);
        // Made shared before BackendAccess::create(), so the clients built next use it.
        SecureStorage::setShared(adminStorage_);
        // The pages use the run's administration client, as the console does.
        const BackendAccess clients = BackendAccess::create();
        api_ = clients.admin;
        // The QML pages get the same clients as api_ through this state.
        state_ = std::make_unique<SharedState>(SharedState::Holders{.backend = clients});
        setUpUiTestEnvironment();
        engine_ = std::make_unique<QQmlEngine>();
        prepareEngine(*engine_);
        // Done before any view is made, since openTab() needs the state on the engine.
        SharedState::attach(*engine_, *state_);
    }

    // The engine goes first, so no QML object outlives the state it reads; the shared storage is
    // cleared last.
    void cleanupTestCase() {
        engine_.reset();
        state_.reset();
        SecureStorage::setShared(nullptr);
    }

    void usersPageForwardAndBackAndSearch() {
        // Twelve users, PAGER01 to PAGER12, with %1 padded to two digits by '0'. With the users
        // already there, the list holds 15: 10 on page 1 and 5 on page 2.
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
        // The tab shows 10 users a page.
        QCOMPARE(users->entries()->rowCount(), 10);
        QCOMPARE(text(item(*view, QStringLiteral("pageText"))), QStringLiteral("1 / 2"));
        // Page 1 has no previous page.
        QVERIFY(!item(*view, QStringLiteral("previousPage"))->isEnabled());
        // Newest first.
        QVERIFY(item(*view, QStringLiteral("userCard0"))
                    ->property("summaryLine")
                    .toString()
                    .contains(QStringLiteral("Code: PAGER12")));

        // The page number changes before the load ends, so the rows are counted only once settled.
        click(item(*view, QStringLiteral("nextPage")));
        QTRY_COMPARE_WITH_TIMEOUT(users->currentPage(), 2, kAnswerLimitMs);
        QVERIFY(settled(users));
        QCOMPARE(users->entries()->rowCount(), 5);
        QCOMPARE(text(item(*view, QStringLiteral("pageText"))), QStringLiteral("2 / 2"));
        // Page 2 is the last of two.
        QVERIFY(!item(*view, QStringLiteral("nextPage"))->isEnabled());

        click(item(*view, QStringLiteral("previousPage")));
        QTRY_COMPARE_WITH_TIMEOUT(users->currentPage(), 1, kAnswerLimitMs);

        // A search goes out on Return and shows its first page; the pager keeps it.
        typeText(item(*view, QStringLiteral("search")), QStringLiteral("pager07"));
        QTest::keyClick(&view->window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(users->entries()->rowCount(), 1, kAnswerLimitMs);
        QVERIFY(settled(users));
        QVERIFY(item(*view, QStringLiteral("userCard0"))
                    ->property("summaryLine")
                    .toString()
                    .contains(QStringLiteral("Code: PAGER07")));
        QCOMPARE(text(item(*view, QStringLiteral("pageText"))), QStringLiteral("1 / 1"));

        // A search that matches nobody shows the empty view, not an error.
        typeText(item(*view, QStringLiteral("search")), QStringLiteral("nobody-at-all"));
        QTest::keyClick(&view->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(item(*view, QStringLiteral("emptyView"))->isVisible(),
                                 kAnswerLimitMs);
    }

    void switchingAUserOffShowsTheAnswerAndIsAudited() {
        const auto view = openTab("AdminUsersPage");
        // The first card is active here, so toggleUser() asks before switching it off.
        QQuickItem* card = item(*view, QStringLiteral("userCard0"));
        const qint64 id = card->property("userId").toLongLong();
        const QString name = card->property("name").toString();
        QVERIFY(card->property("active").toBool());
        click(item(card, QStringLiteral("activeSwitch")));
        confirm(*view, QStringLiteral("Disable user %1?").arg(name));
        // The card's active role follows the record the backend returned.
        QTRY_VERIFY_WITH_TIMEOUT(!card->property("active").toBool(), kAnswerLimitMs);
        // The switch is enabled again once the change is no longer pending.
        QVERIFY(item(card, QStringLiteral("activeSwitch"))->isEnabled());
        QTRY_COMPARE(item(*view, QStringLiteral("snackBars"))->property("shownText").toString(),
                     QStringLiteral("User %1 disabled").arg(name));

        // auditValuesText() writes the booleans of the change as true and false.
        const ShownEntry entry = newestAuditEntry();
        QVERIFY2(entry.names(QStringLiteral("User #%1").arg(id), QStringLiteral("updated")),
                 qPrintable(entry.shown()));
        QCOMPARE(entry.before(QStringLiteral("active")), QStringLiteral("true"));
        QCOMPARE(entry.after(QStringLiteral("active")), QStringLiteral("false"));
    }

    // The backend refuses to switch off the signed-in administrator: the page says why and the
    // switch stays on.
    void aRefusedActionIsShownAndChangesNothing() {
        const auto view = openTab("AdminUsersPage");
        // The administrator's e-mail finds the one row of the signed-in account.
        typeText(item(*view, QStringLiteral("search")), ReferenceBackend::kAdminEmail);
        QTest::keyClick(&view->window(), Qt::Key_Return);
        auto* users = controllerOf(*view);
        QTRY_COMPARE_WITH_TIMEOUT(users->entries()->rowCount(), 1, kAnswerLimitMs);
        QVERIFY(settled(users));
        QQuickItem* card = item(*view, QStringLiteral("userCard0"));
        click(item(card, QStringLiteral("activeSwitch")));
        confirm(*view, QStringLiteral("Disable user %1?").arg(card->property("name").toString()));
        // The backend's own message reaches the snack bar, and the card keeps its active state.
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
        // The dialog is still open.
        QVERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));

        // Letters turn to capitals as typed; a plan turns "Free" into "Active", and "No plan"
        // afterwards keeps it.
        typeText(item(*view, QStringLiteral("field_code")), QStringLiteral("tab-new1"));
        // The code field turns letters into capitals as they are typed.
        QCOMPARE(text(item(*view, QStringLiteral("field_code"))), QStringLiteral("TAB-NEW1"));
        // Typing into the field clears its error.
        QCOMPARE(item(*view, QStringLiteral("field_code"))->property("errorText").toString(),
                 QString());
        // Waits, since the plans load apart from the dialog and fill its choices when they arrive.
        QTRY_COMPARE_WITH_TIMEOUT(
            item(*view, QStringLiteral("field_plan_id"))->property("count").toInt(), 4,
            kAnswerLimitMs);         // "No plan" and the three seeded plans
        // A real plan while "Free" is selected: applyCreateRules() switches the subscription to
        // "Active".
        choose(*view, "plan_id", 2); // Premium Monthly
        QCOMPARE(item(*view, QStringLiteral("field_subscription"))->property("currentText"),
                 QVariant(QStringLiteral("Active")));
        // "No plan" is a null choice, which the rule ignores, so "Active" stays.
        choose(*view, "plan_id", 0);
        QCOMPARE(item(*view, QStringLiteral("field_subscription"))->property("currentText"),
                 QVariant(QStringLiteral("Active")));
        // The plan at index 2 has id 2, as the audit entry shows below.
        choose(*view, "plan_id", 2);
        accept(*view);
        QVERIFY(dialogClosed(*view));

        // Page 1 is reloaded after creation and lists the new user first.
        QTRY_VERIFY_WITH_TIMEOUT(item(*view, QStringLiteral("userCard0"))
                                     ->property("summaryLine")
                                     .toString()
                                     .contains(QStringLiteral("Code: TAB-NEW1")),
                                 kAnswerLimitMs);
        // The line shows the backend's raw subscription value.
        QCOMPARE(item(*view, QStringLiteral("userCard0"))->property("subscriptionLine"),
                 QVariant(QStringLiteral("active")));

        const ShownEntry entry = newestAuditEntry();
        QVERIFY2(entry.title.endsWith(QStringLiteral(" · created")), qPrintable(entry.shown()));
        // A created record has no before value, read here as "".
        QCOMPARE(entry.before(QStringLiteral("code")), QString());
        QCOMPARE(entry.after(QStringLiteral("code")), QStringLiteral("TAB-NEW1"));
        QCOMPARE(entry.after(QStringLiteral("plan_id")), QStringLiteral("2"));
    }

    void assigningAPlan() {
        const auto view = openTab("AdminUsersPage");
        // PAGER01 was made by usersPageForwardAndBackAndSearch() without a plan.
        typeText(item(*view, QStringLiteral("search")), QStringLiteral("PAGER01"));
        QTest::keyClick(&view->window(), Qt::Key_Return);
        auto* users = controllerOf(*view);
        QTRY_COMPARE_WITH_TIMEOUT(users->entries()->rowCount(), 1, kAnswerLimitMs);
        QVERIFY(settled(users));
        click(item(item(*view, QStringLiteral("userCard0")), QStringLiteral("assignPlan")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        // assignPlan() puts user->name in the title; here it reads PAGER01.
        QCOMPARE(dialogTitle(*view), QStringLiteral("Assign plan to PAGER01"));
        // The notes field starts with its default text.
        QCOMPARE(text(item(*view, QStringLiteral("field_notes"))),
                 QStringLiteral("Assigned by admin"));
        // Nothing to send until a plan is chosen.
        QTRY_COMPARE_WITH_TIMEOUT(
            item(*view, QStringLiteral("field_plan_id"))->property("count").toInt(), 3,
            kAnswerLimitMs);
        QVERIFY(!item(*view, QStringLiteral("formAccept"))->isEnabled());
        choose(*view, "plan_id", 0); // Premium Yearly
        // The blanks around the notes are trimmed before sending.
        typeText(item(*view, QStringLiteral("field_notes")), QStringLiteral("  Yearly gift  "));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        // The controller reloads the page after the assignment, and the card shows the backend's
        // new subscription.
        QTRY_COMPARE_WITH_TIMEOUT(
            item(*view, QStringLiteral("userCard0"))->property("subscriptionLine").toString(),
            QStringLiteral("active"), kAnswerLimitMs);

        const ShownEntry entry = newestAuditEntry();
        QVERIFY2(entry.title.endsWith(QStringLiteral(" · plan_assigned")),
                 qPrintable(entry.shown()));
        // Index 0 of this dialog is the plan with id 3.
        QCOMPARE(entry.after(QStringLiteral("plan_id")), QStringLiteral("3"));
    }

    // Deleting, resetting a device's counters and disabling a user ask first, naming the
    // record, with the destructive button styled as such; an answer of no sends nothing.
    void aChangeThatCannotBeUndoneAsksFirst_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search"); // finds the row; without one, the row by name
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("acceptText");
        // No search: the row is found in the list by the server's name.
        QTest::newRow("delete server") << "AdminServersPage"
                                       << ""
                                       << "serverRow"
                                       << "Germany - Frankfurt"
                                       << "delete"
                                       << "Delete server Germany - Frankfurt?"
                                       << "Delete";
        // Found by the plan's key; the question names the plan by its name.
        QTest::newRow("delete plan") << "AdminPlansPage"
                                     << "premium_yearly"
                                     << "planRow"
                                     << ""
                                     << "delete"
                                     << "Delete plan Premium Yearly?"
                                     << "Delete";
        // asked-device is created below if missing, and shared with the reset row.
        QTest::newRow("delete device") << "AdminDevicesPage"
                                       << "asked-device"
                                       << "deviceCard"
                                       << ""
                                       << "deleteDevice"
                                       << "Delete device asked-device?"
                                       << "Delete";
        QTest::newRow("reset traffic") << "AdminDevicesPage"
                                       << "asked-device"
                                       << "deviceCard"
                                       << ""
                                       << "resetTraffic"
                                       << "Reset the traffic of device asked-device?"
                                       << "Reset";
        // The user found by e-mail is active, so its switch asks first.
        QTest::newRow("disable user")
            << "AdminUsersPage" << QString(ReferenceBackend::kUserEmail) << "userCard"
            << ""
            << "activeSwitch"
            << "Disable user Demo User?"
            << "Disable";
    }
    void aChangeThatCannotBeUndoneAsksFirst() {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QString, row);
        QFETCH(QString, name);
        QFETCH(QString, button);
        QFETCH(QString, question);
        QFETCH(QString, acceptText);
        // Made only when no device matches, so the two device rows and later runs reuse one.
        if (search == QLatin1String("asked-device") &&
            awaitTask(api_->fetchDevices(1, search)).items.empty())
            awaitTask(api_->createDevice(JsonMap{
                {"device_uid", "asked-device"}, {"platform", "android"}, {"active", true}}));
        const auto view = openTab(page.toLatin1().constData());
        if (!search.isEmpty())
            searchFor(*view, search);
        // With a search, the first card of the result; otherwise the row with that name.
        QQuickItem* record = search.isEmpty() ? rowNamed(*view, row.toLatin1().constData(), name)
                                              : item(*view, row + QStringLiteral("0"));
        // The backend's newest audit entries before the question, to show that cancelling adds
        // none.
        const std::vector<AdminAuditLog> before = auditAtBackend();

        click(item(record, button));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("confirmAccept")));
        QObject* dialog = view->find(QStringLiteral("confirmDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), question);
        QQuickItem* accept = item(*view, QStringLiteral("confirmAccept"));
        QCOMPARE(text(accept), acceptText);
        // The accept button is styled as destructive.
        QVERIFY(accept->property("destructive").toBool());
        // Nothing is pending while the question waits.
        QVERIFY(!record->property("pending").toBool());
        // Switching the language makes the rows again: `record` is not used past this.
        if (QTest::currentDataTag() == QLatin1String("delete server"))
            grabVariants(*view, QStringLiteral("admin_confirm_delete"));

        // Cancelling sends nothing: the audit log is unchanged and the question is no longer busy.
        click(item(*view, QStringLiteral("confirmCancel")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(auditAtBackend() == before);
        QVERIFY(!controllerOf(*view)->confirmation()->busy());
    }

    // A second press while a change runs sends nothing: a double click changes the record once,
    // as the backend's audit log counts it.
    void aDoubleClickSendsOneRequest() {
        // Created inactive, so the switch turns it on without a question; toggleUser() asks only
        // before switching off.
        const AdminUser user = awaitTask(api_->createUser(JsonMap{{"code", "TWICE1"},
                                                                  {"active", false},
                                                                  {"is_admin", false},
                                                                  {"plan_id", nullptr},
                                                                  {"subscription", "free"}}));
        // 5000 downloaded bytes give the reset something to clear.
        const AdminDevice device =
            awaitTask(api_->createDevice(JsonMap{{"device_uid", "twice-device"},
                                                 {"platform", "android"},
                                                 {"active", true},
                                                 {"download_bytes", 5000}}));
        const AdminVpnServer server =
            awaitTask(api_->createServer(JsonMap{{"name", "Twice Server"},
                                                 {"host", "twice.zuvo.test"},
                                                 {"port", 443},
                                                 {"server_Payment_type", "free"},
                                                 {"public", true},
                                                 {"available", true}}));
        struct Case {
            const char* page;
            const char* search; // finds the row; without one, the row by name
            const char* row;
            const char* name;
            QStringList doubleClicked; // in order; "confirmAccept" is the question's button
            const char* type;
            qint64 id;
            const char* action;
        };
        const Case cases[] = {
            {"AdminUsersPage",
             "TWICE1",
             "userCard",
             "",
             {"activeSwitch"},
             "User",
             user.id,
             "updated"},
            {"AdminDevicesPage",
             "twice-device",
             "deviceCard",
             "",
             {"resetTraffic", "confirmAccept"},
             "Device",
             device.id,
             "traffic_reset"},
            {"AdminServersPage",
             "",
             "serverRow",
             "Twice Server",
             {"delete", "confirmAccept"},
             "Server",
             server.id,
             "deleted"},
        };
        for (const Case& each : cases) {
            const auto view = openTab(each.page);
            // An empty search, whose first character is '\0', means the row is found by name.
            QQuickItem* record =
                *each.search ? nullptr : rowNamed(*view, each.row, QLatin1String(each.name));
            if (*each.search) {
                searchFor(*view, QLatin1String(each.search));
                record = item(*view, QLatin1String(each.row) + QStringLiteral("0"));
            }
            // The count of matching entries before the clicks.
            const int before = auditedAtBackend(each.type, each.id, each.action);
            for (const QString& button : each.doubleClicked) {
                // Buttons named "confirm..." belong to the question dialog and are looked up in
                // the window once it shows; the others sit inside the record's row.
                QQuickItem* target =
                    button.startsWith(QLatin1String("confirm")) ? nullptr : item(record, button);
                if (!target) {
                    QTRY_VERIFY(findItem(view->window().contentItem(), button));
                    target = item(*view, button);
                }
                // Two clicks back to back on each button; the second must send nothing.
                click(target);
                click(target);
            }
            // Done when the question is gone and no load runs, and, unless the record was deleted,
            // when its row is no longer pending.
            QTRY_VERIFY_WITH_TIMEOUT(
                !findItem(view->window().contentItem(), QStringLiteral("confirmAccept")) &&
                    !controllerOf(*view)->loading() &&
                    (std::string_view(each.action) == "deleted" ||
                     !record->property("pending").toBool()),
                kAnswerLimitMs);
            // Exactly one new audit entry of that record and action.
            QVERIFY2(auditedAtBackend(each.type, each.id, each.action) == before + 1, each.page);
            // Nothing failed: a second request would have been refused for a missing record.
            const QString shown =
                item(*view, QStringLiteral("snackBars"))->property("shownText").toString();
            QVERIFY2(!shown.contains(QLatin1String("not found"), Qt::CaseInsensitive),
                     qPrintable(shown));
        }
        // A second toggle would have switched TWICE1 back off; it stays on.
        const std::vector<AdminUser> found = awaitTask(api_->fetchUsers(1, 10, "TWICE1")).items;
        QCOMPARE(found.size(), std::size_t(1));
        QVERIFY(found.front().active);
    }

    // What the backend says of a field stands under it until that field is edited; a failure
    // of the whole send stands above the fields until any of them is.
    void aRefusedSendIsShownWhereItBelongsUntilAnswered() {
        // Plan dialogs show both field errors and whole-form errors through this form.
        const auto view = openTab("AdminPlansPage");
        AdminForm* form = controllerOf(*view)->form();
        click(item(*view, QStringLiteral("newPlan")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        // premium_monthly is a key the backend already has.
        typeText(item(*view, QStringLiteral("field_key")), QStringLiteral("premium_monthly"));
        typeText(item(*view, QStringLiteral("field_name")), QStringLiteral("Twice Monthly"));
        accept(*view);
        QQuickItem* key = item(*view, QStringLiteral("field_key"));
        QTRY_COMPARE_WITH_TIMEOUT(key->property("errorText").toString(),
                                  QStringLiteral("The key has already been taken."),
                                  kAnswerLimitMs);
        // A field error leaves the form's own error empty.
        QCOMPARE(form->error(), QString());
        grabVariants(*view, QStringLiteral("admin_form_field_error"));
        // Editing another field keeps the key's error.
        typeText(item(*view, QStringLiteral("field_name")), QStringLiteral("Twice Monthly 2"));
        QCOMPARE(key->property("errorText").toString(),
                 QStringLiteral("The key has already been taken."));
        // Editing the key itself clears it.
        typeText(key, QStringLiteral("twice_monthly"));
        QCOMPARE(key->property("errorText").toString(), QString());
        click(item(*view, QStringLiteral("formCancel")));
        QVERIFY(dialogClosed(*view));

        // The plan goes while its dialog is open: the send fails as a whole.
        const AdminPlan gone = awaitTask(api_->createPlan(
            JsonMap{{"key", "gone-plan"}, {"name", "Gone Plan"}, {"price_cents", 100}}));
        controllerOf(*view)->reload();
        QVERIFY(settled(controllerOf(*view)));
        static_cast<AdminPlansController*>(controllerOf(*view))->savePlan(gone.id);
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        awaitTask(api_->deletePlan(gone.id));
        accept(*view);
        QTRY_VERIFY_WITH_TIMEOUT(!form->error().isEmpty(), kAnswerLimitMs);
        QVERIFY(item(*view, QStringLiteral("formError"))->isVisible());
        // Any edit clears the whole-form error.
        typeText(item(*view, QStringLiteral("field_interval")), QStringLiteral("year"));
        QCOMPARE(form->error(), QString());
        click(item(*view, QStringLiteral("formCancel")));
        QVERIFY(dialogClosed(*view));
    }

    // Raw figures are entered as the backend takes them; a readable hint beside the field
    // follows every keystroke and is never sent.
    void rawFiguresHaveALiveHint_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QStringList>("typed"); // field, text, field, text, ...
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("hint");
        // 10737418240 is 10 × 1024³ bytes, shown as 10.00 GB.
        QTest::newRow("bytes as GB")
            << "AdminServersPage"
            << "newServer" << QStringList{"traffic_limit", "10737418240"} << "traffic_limit"
            << "10.00 GB";
        // 5000 / 1024 ≈ 4.883, shown as 4.88 KB.
        QTest::newRow("a small count")
            << "AdminServersPage"
            << "newServer" << QStringList{"traffic_limit", "5000"} << "traffic_limit"
            << "4.88 KB";
        // 123456 cents with no currency gives the amount alone, 1234.56.
        QTest::newRow("cents without a currency")
            << "AdminPlansPage"
            << "newPlan" << QStringList{"price_cents", "123456"} << "price_cents"
            << "1234.56";
        // 1299 cents with "usd" gives 12.99 USD.
        QTest::newRow("cents as money")
            << "AdminPlansPage"
            << "newPlan" << QStringList{"price_cents", "1299", "currency", "usd"} << "price_cents"
            << "12.99 USD";
        // The expected text is built from the same UTC moment in local time, with two spaces
        // before the time, so the row passes in any time zone.
        QTest::newRow("ISO time as local time")
            << "AdminDevicesPage"
            << "newDevice" << QStringList{"last_seen_at", "2026-01-05T09:03:00Z"} << "last_seen_at"
            << QDateTime(QDate(2026, 1, 5), QTime(9, 3), Qt::UTC)
                   .toLocalTime()
                   .toString(QStringLiteral("yyyy-MM-dd  HH:mm"));
        // Text that is no ISO time gets no hint.
        QTest::newRow("not a time")
            << "AdminDevicesPage"
            << "newDevice" << QStringList{"last_seen_at", "yesterday"} << "last_seen_at"
            << "";
    }
    void rawFiguresHaveALiveHint() {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QStringList, typed);
        QFETCH(QString, field);
        QFETCH(QString, hint);
        const auto view = openTab(page.toLatin1().constData());
        click(item(*view, opener));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        // Pairs of field and text; a trailing odd item is left untyped.
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
            typeText(item(*view, QStringLiteral("field_") + typed[i]), typed[i + 1]);
        QQuickItem* shown = item(*view, QStringLiteral("field_") + field);
        // The hint is read from the field's supporting text.
        QCOMPARE(shown->property("supportingText").toString(), hint);
        // The field still holds the raw text typed, not the hint.
        QCOMPARE(text(shown), typed[typed.indexOf(field) + 1]);
        if (QTest::currentDataTag() == QLatin1String("cents as money"))
            grabVariants(*view, QStringLiteral("admin_form_hints"));
        click(item(*view, QStringLiteral("formCancel")));
        QVERIFY(dialogClosed(*view));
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
        // Typed with blanks around it; the card shows it trimmed.
        typeText(item(*view, QStringLiteral("field_device_uid")), QStringLiteral(" tab-device "));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        // One row more than before.
        QTRY_COMPARE_WITH_TIMEOUT(devices->entries()->rowCount(), before + 1, kAnswerLimitMs);
        QQuickItem* card = item(*view, QStringLiteral("deviceCard0"));
        QCOMPARE(card->property("deviceUid").toString(), QStringLiteral("tab-device"));
        QVERIFY2(
            card->property("details").toString().startsWith("android · User: No User · Xray: "),
            qPrintable(card->property("details").toString()));
        QVERIFY(card->property("active").toBool());
        QCOMPARE(card->property("stateText").toString(), QString());
        // The id names the record in the audit titles, e.g. "Device #14".
        const qint64 id = card->property("deviceId").toLongLong();
        const QString device = QStringLiteral("Device #%1").arg(id);
        ShownEntry entry = newestAuditEntry();
        QVERIFY2(entry.names(device, QStringLiteral("created")), qPrintable(entry.shown()));

        // Edited in place: the row shows the answer.
        click(item(card, QStringLiteral("editDevice")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Edit Device"));
        typeText(item(*view, QStringLiteral("field_platform")), QStringLiteral("windows"));
        // 5000 bytes, shown below as 4.88 KB.
        typeText(item(*view, QStringLiteral("field_download_bytes")), QStringLiteral("5000"));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_VERIFY_WITH_TIMEOUT(card->property("details").toString().startsWith("windows · "),
                                 kAnswerLimitMs);
        QCOMPARE(card->property("downLine").toString(), QStringLiteral("Down: 4.88 KB"));
        entry = newestAuditEntry();
        QVERIFY2(entry.names(device, QStringLiteral("updated")), qPrintable(entry.shown()));
        QCOMPARE(entry.before(QStringLiteral("platform")), QStringLiteral("android"));
        QCOMPARE(entry.after(QStringLiteral("platform")), QStringLiteral("windows"));
        QCOMPARE(entry.after(QStringLiteral("download_bytes")), QStringLiteral("5000"));

        // Counters back to zero, once asked.
        click(item(card, QStringLiteral("resetTraffic")));
        confirm(*view, QStringLiteral("Reset the traffic of device tab-device?"));
        // Below 1024 the count is shown in bytes: 0 B.
        QTRY_COMPARE_WITH_TIMEOUT(card->property("downLine").toString(),
                                  QStringLiteral("Down: 0 B"), kAnswerLimitMs);
        entry = newestAuditEntry();
        QCOMPARE(entry.before(QStringLiteral("download_bytes")), QStringLiteral("5000"));
        QCOMPARE(entry.after(QStringLiteral("download_bytes")), QStringLiteral("0"));

        // Attaching asks for the user; detaching does not ask.
        click(item(card, QStringLiteral("attachDetachUser")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Attach User"));
        // No user is chosen yet, so nothing can be sent.
        QVERIFY(!item(*view, QStringLiteral("formAccept"))->isEnabled());
        QQuickItem* users = item(*view, QStringLiteral("field_user_id"));
        QTRY_VERIFY_WITH_TIMEOUT(users->property("count").toInt() > 0, kAnswerLimitMs);
        // The choices as strings, each a user's code with the e-mail in parentheses.
        const QStringList choices = users->property("model").toStringList();
        // Users without an e-mail address, as created by code, show an empty one.
        const int userChoice = static_cast<int>(choices.indexOf(QStringLiteral("PAGER05 ()")));
        QVERIFY2(userChoice >= 0, qPrintable(choices.join(", ")));
        choose(*view, "user_id", userChoice);
        QCOMPARE(item(*view, QStringLiteral("formAccept"))->isEnabled(), true);
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_VERIFY_WITH_TIMEOUT(card->property("hasUser").toBool(), kAnswerLimitMs);
        QVERIFY(card->property("details").toString().contains(QStringLiteral(" User: PAGER05 ")));
        // The same button now offers detaching.
        QCOMPARE(item(card, QStringLiteral("attachDetachUser"))->property("toolTip").toString(),
                 QStringLiteral("Detach User"));
        entry = newestAuditEntry();
        QVERIFY2(!entry.after(QStringLiteral("user_id")).isEmpty(), qPrintable(entry.shown()));

        // Detaching goes straight out, with no dialog.
        click(item(card, QStringLiteral("attachDetachUser")));
        QTRY_VERIFY_WITH_TIMEOUT(!card->property("hasUser").toBool(), kAnswerLimitMs);
        QVERIFY(!findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        entry = newestAuditEntry();
        // The audit log writes a null user as "null".
        QCOMPARE(entry.after(QStringLiteral("user_id")), QStringLiteral("null"));

        // Deleted once asked.
        click(item(card, QStringLiteral("deleteDevice")));
        confirm(*view, QStringLiteral("Delete device tab-device?"));
        QTRY_COMPARE_WITH_TIMEOUT(devices->entries()->rowCount(), before, kAnswerLimitMs);
        entry = newestAuditEntry();
        QVERIFY2(entry.names(device, QStringLiteral("deleted")), qPrintable(entry.shown()));
    }

    void aServerFromCreationToDeletion() {
        const auto view = openTab("AdminServersPage");
        auto* servers = controllerOf(*view);
        // The backend starts with servers, and the new one adds to them.
        const int seeded = servers->entries()->rowCount();
        QVERIFY(seeded > 0);

        // Saved without touching the defaults but the name and host.
        click(item(*view, QStringLiteral("newServer")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Create Server"));
        // The defaults are port 443 and a traffic limit of 10737418240 bytes, which is 10 GB.
        QCOMPARE(text(item(*view, QStringLiteral("field_port"))), QStringLiteral("443"));
        QCOMPARE(text(item(*view, QStringLiteral("field_traffic_limit"))),
                 QStringLiteral("10737418240"));
        typeText(item(*view, QStringLiteral("field_name")), QStringLiteral("Tab Server"));
        // The blanks around the host are trimmed before saving.
        typeText(item(*view, QStringLiteral("field_host")), QStringLiteral(" tab.zuvo.test "));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_COMPARE_WITH_TIMEOUT(servers->entries()->rowCount(), seeded + 1, kAnswerLimitMs);
        QVERIFY(settled(servers));
        QQuickItem* row = rowNamed(*view, "serverRow", QStringLiteral("Tab Server"));
        QCOMPARE(row->property("details").toString(),
                 QStringLiteral("tab.zuvo.test:443 •  • free"));
        ShownEntry entry = newestAuditEntry();
        QVERIFY2(entry.title.endsWith(QStringLiteral(" · created")), qPrintable(entry.shown()));
        // Every default that was sent shows as an after value.
        for (const auto& [member, value] : {std::pair{"name", "Tab Server"},
                                            {"host", "tab.zuvo.test"},
                                            {"port", "443"},
                                            {"traffic_limit", "10737418240"},
                                            {"available", "true"},
                                            {"public", "true"}})
            QVERIFY2(entry.after(QLatin1String(member)) == QLatin1String(value),
                     qPrintable(entry.shown()));

        // Edited: the engine's flow and a new limit.
        click(item(row, QStringLiteral("edit")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Edit Server"));
        QCOMPARE(text(item(*view, QStringLiteral("field_host"))), QStringLiteral("tab.zuvo.test"));
        typeText(item(*view, QStringLiteral("field_flow")), QStringLiteral("xtls-rprx-vision"));
        // A new limit of 2048 bytes.
        typeText(item(*view, QStringLiteral("field_traffic_limit")), QStringLiteral("2048"));
        typeText(item(*view, QStringLiteral("field_port")), QStringLiteral("8443"));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        QTRY_COMPARE_WITH_TIMEOUT(
            rowNamed(*view, "serverRow", QStringLiteral("Tab Server"))->property("details"),
            QVariant(QStringLiteral("tab.zuvo.test:8443 •  • free")), kAnswerLimitMs);
        entry = newestAuditEntry();
        QVERIFY2(entry.title.endsWith(QStringLiteral(" · updated")), qPrintable(entry.shown()));
        QCOMPARE(entry.before(QStringLiteral("traffic_limit")), QStringLiteral("10737418240"));
        QCOMPARE(entry.after(QStringLiteral("traffic_limit")), QStringLiteral("2048"));
        QCOMPARE(entry.after(QStringLiteral("flow")), QStringLiteral("xtls-rprx-vision"));
        QCOMPARE(entry.after(QStringLiteral("port")), QStringLiteral("8443"));

        // Deleted once asked.
        click(item(rowNamed(*view, "serverRow", QStringLiteral("Tab Server")),
                   QStringLiteral("delete")));
        confirm(*view, QStringLiteral("Delete server Tab Server?"));
        // Back to the servers the tab started with.
        QTRY_COMPARE_WITH_TIMEOUT(servers->entries()->rowCount(), seeded, kAnswerLimitMs);
        entry = newestAuditEntry();
        QVERIFY2(entry.title.endsWith(QStringLiteral(" · deleted")), qPrintable(entry.shown()));
        QCOMPARE(entry.before(QStringLiteral("name")), QStringLiteral("Tab Server"));
    }

    void aPlanFromCreationToDeletion() {
        const auto view = openTab("AdminPlansPage");
        auto* plans = controllerOf(*view);

        click(item(*view, QStringLiteral("newPlan")));
        QTRY_VERIFY(findItem(view->window().contentItem(), QStringLiteral("formAccept")));
        QCOMPARE(dialogTitle(*view), QStringLiteral("Create Plan"));
        // The price starts at 0.
        QCOMPARE(text(item(*view, QStringLiteral("field_price_cents"))), QStringLiteral("0"));
        typeText(item(*view, QStringLiteral("field_key")), QStringLiteral("tab-plan"));
        typeText(item(*view, QStringLiteral("field_name")), QStringLiteral("Tab Plan"));
        typeText(item(*view, QStringLiteral("field_price_cents")), QStringLiteral("499"));
        typeText(item(*view, QStringLiteral("field_currency")), QStringLiteral("usd"));
        typeText(item(*view, QStringLiteral("field_devices_number")), QStringLiteral("3"));
        accept(*view);
        QVERIFY(dialogClosed(*view));
        // Polled, since the row appears only after the reload.
        QTRY_VERIFY_WITH_TIMEOUT(hasRowNamed(*view, "planRow", QStringLiteral("Tab Plan")),
                                 kAnswerLimitMs);
        QVERIFY(settled(plans));
        // The details begin with the key and the raw price in cents.
        QVERIFY2(rowNamed(*view, "planRow", QStringLiteral("Tab Plan"))
                     ->property("details")
                     .toString()
                     .startsWith(QStringLiteral("tab-plan • 499 • ")),
                 qPrintable(rowNamed(*view, "planRow", QStringLiteral("Tab Plan"))
                                ->property("details")
                                .toString()));
        ShownEntry entry = newestAuditEntry();
        QVERIFY2(entry.title.endsWith(QStringLiteral(" · created")), qPrintable(entry.shown()));
        QCOMPARE(entry.after(QStringLiteral("price_cents")), QStringLiteral("499"));
        QCOMPARE(entry.after(QStringLiteral("devices_number")), QStringLiteral("3"));

        // A search finds it; an edit shows in its row.
        typeText(item(*view, QStringLiteral("search")), QStringLiteral("tab-plan"));
        QTest::keyClick(&view->window(), Qt::Key_Return);
        // The search by key finds only the new plan.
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
        QVERIFY2(entry.title.endsWith(QStringLiteral(" · updated")), qPrintable(entry.shown()));
        QCOMPARE(entry.before(QStringLiteral("name")), QStringLiteral("Tab Plan"));
        QCOMPARE(entry.after(QStringLiteral("name")), QStringLiteral("Tab Plan Plus"));

        // Deleted once asked; the search keeps showing its (now empty) result.
        click(item(rowNamed(*view, "planRow", QStringLiteral("Tab Plan Plus")),
                   QStringLiteral("delete")));
        confirm(*view, QStringLiteral("Delete plan Tab Plan Plus?"));
        // The search stays in force, so the deleted plan leaves an empty result.
        QTRY_VERIFY_WITH_TIMEOUT(item(*view, QStringLiteral("emptyView"))->isVisible(),
                                 kAnswerLimitMs);
        entry = newestAuditEntry();
        QVERIFY2(entry.title.endsWith(QStringLiteral(" · deleted")), qPrintable(entry.shown()));
    }

    // Runs last: by now the log holds more than a page. 20 a page, newest first, and the pager
    // moves through them.
    void theAuditLogPagesForwardAndBack() {
        const auto view = openTab("AdminAuditLogsPage");
        auto* logs = static_cast<AdminPagedController*>(controllerOf(*view));
        // 20 entries a page.
        QCOMPARE(logs->entries()->rowCount(), 20);
        // The earlier tests left more than one page.
        QVERIFY(logs->lastPage() >= 2);
        // The newest entry is the plan deletion from the test before.
        QVERIFY(plain(item(*view, QStringLiteral("auditEntry0"))->property("title").toString())
                    .endsWith(QStringLiteral(" · deleted")));
        click(item(*view, QStringLiteral("nextPage")));
        QTRY_COMPARE_WITH_TIMEOUT(logs->currentPage(), 2, kAnswerLimitMs);
        QVERIFY(settled(logs));
        QVERIFY(logs->entries()->rowCount() > 0);
        QVERIFY(item(*view, QStringLiteral("previousPage"))->isEnabled());
        click(item(*view, QStringLiteral("previousPage")));
        QTRY_COMPARE_WITH_TIMEOUT(logs->currentPage(), 1, kAnswerLimitMs);
    }
};

// Builds the application and runs the slots in declaration order.
QTEST_MAIN(AdminPagesTest)
#include "admin_pages_test.moc"
