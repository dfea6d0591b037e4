/*
 * Runs the users tab on top of AdminPagedController. It loads a page of users into users_, loads
 * the plans for its dialogs once, and switches a user on or off. It also fills the shared form_
 * for the create and assign-plan dialogs, which submitForm() later sends. dialog_ and
 * dialogUserId_ tell submitForm(), dialogPlanChoices() and applyCreateRules() which dialog form_
 * holds, so each opener sets them before building its fields. Each coroutine keeps a QPointer to
 * the controller and stops after an await once it is gone.
 */
#include "ui/admin/admin_users_controller.h"

#include "utils/guarded_start.h"

namespace {

// The subscription values sent to the backend; applyCreateRules() compares against them too.
const QString kFree = QStringLiteral("free");
const QString kActive = QStringLiteral("active");

// How the user is named to the user of the console: the name, else the e-mail address, the
// login code or the id.
QString nameOf(const AdminUser& user) {
    for (const QString& name : {user.name, user.email, user.code.value_or(QString())}) {
        if (!name.trimmed().isEmpty())
            return name;
    }
    return QStringLiteral("#") + QString::number(user.id);
}

} // namespace

AdminUsersController::AdminUsersController(QObject* parent)
    : AdminPagedController(parent), users_(this) {
    // Every edit of a dialog field reports its key here, which keeps the create dialog's
    // subscription in line with its plan.
    connect(&form_, &AdminForm::edited, this, &AdminUsersController::applyCreateRules);
}

void AdminUsersController::start() {
    loadUsers();
    loadPlans();
}

void AdminUsersController::loadUsers(qint64 page) {
    // Fetches that page, AdminApiService::kDefaultPageSize users long, with the current search,
    // and shows the answer in users_.
    startGuarded(showPage(service().fetchUsers(page, AdminApiService::kDefaultPageSize, search()),
                          page, &users_, "AdminUsersPage.loadUsers"));
}

void AdminUsersController::loadPlans() {
    startGuarded(loadPlansAsync());
}

QCoro::Task<> AdminUsersController::loadPlansAsync() {
    const QPointer<AdminUsersController> self(this);
    std::exception_ptr failure;
    try {
        // One request for page 1 with kPlanChoices as its size; plans beyond that are not loaded.
        AdminPage<AdminPlan> page = co_await service().fetchPlans(1, kPlanChoices);
        if (!self)
            co_return;
        plans_ = std::move(page.items);
        plansLoaded_ = true;
        // Refreshes the plan choices of a dialog that was opened before the plans arrived.
        form_.setChoices("plan_id", dialogPlanChoices());
    } catch (...) {
        // The failure is kept and reported after the handler, since co_await cannot appear inside
        // a catch block.
        failure = std::current_exception();
    }
    // The dialogs offer no plans then; opening one tries again.
    if (failure && self)
        co_await userSentence(failure, "AdminUsersPage.loadPlans");
}

void AdminUsersController::toggleUser(qint64 userId) {
    const AdminUser* user = users_.find(userId);
    // A row whose change is still running takes no second request, so a double press toggles once.
    if (!user || users_.isPending(userId))
        return;
    if (!user->active) {
        startGuarded(_toggleUser(userId));
        return;
    }
    askFirst(qtTrId("admin.confirm.disable_user").arg(nameOf(*user)),
             qtTrId("admin.confirm.disable_user_text"), qtTrId("admin.confirm.disable"),
             [this, userId] { return _toggleUser(userId); });
}

QCoro::Task<> AdminUsersController::_toggleUser(qint64 userId) {
    const QPointer<AdminUsersController> self(this);
    Outcome<AdminUser> user =
        co_await act([this, userId] { return service().toggleUserActive(userId); }, &users_, userId,
                     "AdminUsersPage.toggleUser");
    if (!self || !user)
        co_return;
    const QString message =
        qtTrId(user->active ? "admin.done.user_enabled" : "admin.done.user_disabled")
            .arg(nameOf(*user));
    users_.replace(std::move(*user));
    emit actionSucceeded(message);
}

void AdminUsersController::createUser() {
    // Tries again when the plans have not loaded, e.g. after a failure.
    if (!plansLoaded_)
        loadPlans();
    // Set before the fields, since dialogPlanChoices() adds "No plan" only for this dialog.
    dialog_ = Dialog::createUser;
    std::vector<AdminForm::Field> fields;
    fields.push_back({.key = "code",
                      .label = qtTrId("common.code"),
                      .placeholder = qtTrId("admin.users.code_hint"),
                      .capitals = true});
    fields.push_back({.key = "plan_id",
                      .label = qtTrId("common.plan"),
                      .kind = AdminForm::Kind::Choice,
                      .choices = dialogPlanChoices(),
                      .choice = 0});
    fields.push_back({.key = "subscription",
                      .label = qtTrId("common.subscription"),
                      .kind = AdminForm::Kind::Choice,
                      .choices = {{qtTrId("admin.users.subscription_free"), kFree},
                                  {qtTrId("admin.users.subscription_active"), kActive}},
                      .choice = 0});
    fields.push_back({.key = "active",
                      .label = qtTrId("admin.users.active"),
                      .kind = AdminForm::Kind::Switch,
                      .checked = true});
    fields.push_back({.key = "is_admin",
                      .label = qtTrId("admin.users.is_admin"),
                      .kind = AdminForm::Kind::Switch});
    form_.reset(qtTrId("admin.users.create_title"), qtTrId("common.create"), std::move(fields));
    emit formRequested();
}

void AdminUsersController::assignPlan(qint64 userId) {
    const AdminUser* user = users_.find(userId);
    if (!user)
        return;
    if (!plansLoaded_)
        loadPlans();
    dialog_ = Dialog::assignPlan;
    dialogUserId_ = userId;
    std::vector<AdminForm::Field> fields;
    // No preset choice and no "No plan" here; the user's current plan, if any, is chosen below.
    fields.push_back({.key = "plan_id",
                      .label = qtTrId("common.plan"),
                      .kind = AdminForm::Kind::Choice,
                      .choices = dialogPlanChoices(),
                      .required = true});
    fields.push_back({.key = "notes",
                      .label = qtTrId("common.notes"),
                      .text = qtTrId("admin.users.assigned_by_admin")});
    form_.reset(qtTrId("admin.users.assign_title").arg(user->name), qtTrId("admin.users.assign"),
                std::move(fields));
    // One outside the loaded plans was added as "#id" by dialogPlanChoices(), so it can be chosen
    // too.
    if (user->planId)
        form_.choose("plan_id", *user->planId);
    emit formRequested();
}

void AdminUsersController::submitForm() {
    if (form_.busy())
        return;
    switch (dialog_) {
    case Dialog::createUser:
        startGuarded(_sendNewUser());
        break;
    case Dialog::assignPlan:
        startGuarded(_sendPlanAssignment(dialogUserId_));
        break;
    case Dialog::none:
        break;
    }
}

QCoro::Task<> AdminUsersController::_sendNewUser() {
    // A code of blanks sets a field error and sends nothing; the dialog stays open.
    const QString code = form_.text("code").trimmed();
    if (code.isEmpty()) {
        form_.setFieldError("code", qtTrId("admin.users.code_required"));
        co_return;
    }
    const QVariant planId = form_.choice("plan_id");
    JsonMap body = JsonMap::object();
    body["code"] = code.toStdString();
    body["active"] = form_.checked("active");
    body["is_admin"] = form_.checked("is_admin");
    // "No plan" holds a null QVariant and goes out as JSON null.
    body["plan_id"] = planId.isNull() ? JsonMap() : JsonMap(planId.toLongLong());
    body["subscription"] = form_.choice("subscription").toString().toStdString();

    const QPointer<AdminUsersController> self(this);
    const Outcome<AdminUser> created =
        co_await sendForm(service().createUser(std::move(body)), "AdminUsersPage.createUser");
    if (!self || !created)
        co_return;
    emit actionSucceeded(qtTrId("admin.done.user_created").arg(nameOf(*created)));
    // Back to page 1, where the new user is listed.
    loadUsers(1);
}

QCoro::Task<> AdminUsersController::_sendPlanAssignment(qint64 userId) {
    const QVariant planId = form_.choice("plan_id");
    if (planId.isNull())
        co_return;
    const QString notes = form_.text("notes").trimmed();
    const AdminUser* user = users_.find(userId);
    // Taken before the request; a user not on the page is named "#" and the id.
    const QString name = user ? nameOf(*user) : QStringLiteral("#") + QString::number(userId);
    const QPointer<AdminUsersController> self(this);
    const Outcome<JsonMap> assigned =
        co_await sendForm(service().assignPlanToUser(notes, planId.toLongLong(), userId),
                          "AdminUsersPage.assignPlan");
    if (!self || !assigned)
        co_return;
    emit actionSucceeded(qtTrId("admin.done.plan_assigned").arg(name));
    // The answer is not a user record, so the page is fetched again to show the change.
    reload();
}

std::vector<AdminForm::Choice> AdminUsersController::dialogPlanChoices() const {
    std::vector<AdminForm::Choice> choices;
    // One extra slot, for either "No plan" or the user's unlisted plan.
    choices.reserve(plans_.size() + 1);
    if (dialog_ == Dialog::createUser)
        choices.push_back({qtTrId("admin.users.no_plan"), QVariant()});
    for (const AdminPlan& plan : plans_)
        choices.push_back({plan.name, plan.id});
    if (dialog_ != Dialog::assignPlan)
        return choices;
    // A plan beyond the ones loaded is still the user's: offered as it is, by its id.
    const AdminUser* user = users_.find(dialogUserId_);
    // For example, a user on plan 250 that is not among the loaded plans gets an extra choice
    // "#250" with value 250.
    if (user && user->planId &&
        std::none_of(plans_.cbegin(), plans_.cend(),
                     [&](const AdminPlan& plan) { return plan.id == *user->planId; }))
        choices.push_back({QStringLiteral("#") + QString::number(*user->planId), *user->planId});
    return choices;
}

void AdminUsersController::applyCreateRules(const QByteArray& key) {
    if (dialog_ != Dialog::createUser || key != "plan_id")
        return;
    // Any real plan while the subscription is "free" switches it to "active". Picking "No plan"
    // (null) leaves the subscription as it is.
    if (!form_.choice("plan_id").isNull() && form_.choice("subscription").toString() == kFree)
        form_.choose("subscription", kActive);
}
