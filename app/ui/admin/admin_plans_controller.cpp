/*
 * Drives the plans tab: a load fetches one page of plans with the current search and lets the
 * pager's showPage fill the row list. Opening the dialog records which plan it edits and fills the
 * form; submitting sends the form's values as a JSON body to create or update. Creation and
 * deletion reload the current page, while an update replaces only the returned plan's row.
 */
#include "ui/admin/admin_plans_controller.h"

#include "utils/guarded_start.h"

namespace {

// How the plan is named to the user: its name, else its key, else its id.
QString nameOf(const AdminPlan& plan) {
    // A text of only spaces counts as none; example: name "  " and key "basic" give "basic", and
    // both blank with id 7 give "#7".
    if (!plan.name.trimmed().isEmpty())
        return plan.name;
    return plan.key.trimmed().isEmpty() ? QStringLiteral("#") + QString::number(plan.id) : plan.key;
}

} // namespace

AdminPlansController::AdminPlansController(QObject* parent)
    : AdminPagedController(parent), plans_(this) {}

void AdminPlansController::loadPlans(qint64 page) {
    startGuarded(showPage(service().fetchPlans(page, AdminApiService::kDefaultPageSize, search()),
                          page, &plans_, "AdminPlansPage.loadPlans"));
}

void AdminPlansController::savePlan(const QVariant& planId) {
    // A null id means a new plan; an id whose plan is no longer on the page opens nothing.
    const AdminPlan* plan = planId.isNull() ? nullptr : plans_.find(planId.toLongLong());
    if (!planId.isNull() && !plan)
        return;
    // submitForm reads both members, so they are set before the form is shown.
    dialogOpen_ = true;
    dialogPlanId_ = plan ? std::optional<qint64>(plan->id) : std::nullopt;
    const AdminPlan shown = plan ? *plan : AdminPlan{};
    using Kind = AdminForm::Kind;
    std::vector<AdminForm::Field> fields;
    fields.push_back({.key = "key", .label = qtTrId("admin.plans.key"), .text = shown.key});
    fields.push_back({.key = "name", .label = qtTrId("common.name"), .text = shown.name});
    // The cents hint reads its currency from the currency field, named here by its key.
    fields.push_back({.key = "price_cents",
                      .label = qtTrId("admin.plans.price_cents"),
                      .kind = Kind::Number,
                      .text = QString::number(shown.priceCents),
                      .hint = AdminForm::Hint::Cents,
                      .currencyKey = "currency"});
    fields.push_back({.key = "currency",
                      .label = qtTrId("admin.plans.currency"),
                      .text = shown.currency.value_or(QString())});
    fields.push_back({.key = "interval",
                      .label = qtTrId("common.interval"),
                      .text = shown.interval.value_or(QString())});
    fields.push_back({.key = "stripe_price_id",
                      .label = qtTrId("admin.plans.stripe_price_id"),
                      .text = shown.stripePriceId.value_or(QString())});
    fields.push_back({.key = "traffic_limit",
                      .label = qtTrId("common.traffic_limit"),
                      .kind = Kind::Number,
                      .text = QString::number(shown.trafficLimit),
                      .hint = AdminForm::Hint::Bytes});
    // "Devices Number" is English in every language.
    fields.push_back({.key = "devices_number",
                      .label = QStringLiteral("Devices Number"),
                      .kind = Kind::Number,
                      .text = QString::number(shown.devicesNumber)});
    form_.reset(qtTrId(plan ? "admin.plans.edit_title" : "admin.plans.create_title"),
                qtTrId("common.save"), std::move(fields));
    emit formRequested();
}

void AdminPlansController::deletePlan(qint64 planId) {
    const AdminPlan* plan = plans_.find(planId);
    // A plan whose change already runs is not asked about again, so a second press cannot start a
    // second deletion.
    if (!plan || plans_.isPending(planId))
        return;
    const QString name = nameOf(*plan);
    // The name is taken now and captured, so the success message can still name the plan once its
    // row is gone.
    askFirst(qtTrId("admin.confirm.delete_plan").arg(name), qtTrId("admin.confirm.cannot_undo"),
             qtTrId("admin.confirm.delete"),
             [this, planId, name] { return _deletePlan(planId, name); });
}

QCoro::Task<> AdminPlansController::_deletePlan(qint64 planId, QString name) {
    const QPointer<AdminPlansController> self(this);
    const Outcome<void> deleted =
        co_await act([this, planId] { return service().deletePlan(planId); }, &plans_, planId,
                     "AdminPlansPage.deletePlan");
    // The controller may be gone after the await; nothing is touched unless it still exists and
    // the deletion succeeded.
    if (!self || !deleted)
        co_return;
    emit actionSucceeded(qtTrId("admin.done.plan_deleted").arg(name));
    // Reloading refills the same page; if that page is now past the end, showPage falls back to
    // the last page.
    reload();
}

void AdminPlansController::submitForm() {
    // A form already sending, or a submission with no dialog opened, is ignored.
    if (form_.busy() || !dialogOpen_)
        return;
    startGuarded(_sendPlan(dialogPlanId_));
}

JsonMap AdminPlansController::planBody() const {
    JsonMap body = JsonMap::object();
    body["key"] = form_.text("key").trimmed().toStdString();
    body["name"] = form_.text("name").trimmed().toStdString();
    // Numbers fall back to 0 when the field gives none; every text is trimmed before it is sent.
    body["price_cents"] = form_.number("price_cents", 0);
    body["currency"] = form_.text("currency").trimmed().toStdString();
    body["interval"] = form_.text("interval").trimmed().toStdString();
    body["stripe_price_id"] = form_.text("stripe_price_id").trimmed().toStdString();
    body["traffic_limit"] = form_.number("traffic_limit", 0);
    body["devices_number"] = form_.number("devices_number", 0);
    return body;
}

QCoro::Task<> AdminPlansController::_sendPlan(std::optional<qint64> planId) {
    // Built before the first await, the body carries the dialog's values at submission, and the id
    // arrives by value for the same reason.
    JsonMap body = planBody();
    const QPointer<AdminPlansController> self(this);
    if (!planId) {
        const Outcome<AdminPlan> created =
            co_await sendForm(service().createPlan(std::move(body)), "AdminPlansPage.savePlan");
        if (!self || !created)
            co_return;
        emit actionSucceeded(qtTrId("admin.done.plan_created").arg(nameOf(*created)));
        // The new plan is not inserted locally; the current page is fetched again to show it where
        // the backend lists it.
        reload();
        co_return;
    }
    Outcome<AdminPlan> updated = co_await sendForm(service().updatePlan(*planId, std::move(body)),
                                                   "AdminPlansPage.savePlan");
    if (!self || !updated)
        co_return;
    const QString name = nameOf(*updated);
    // Only the returned plan's row changes; if that plan left the page meanwhile, replace does
    // nothing and the message still shows.
    plans_.replace(std::move(*updated));
    emit actionSucceeded(qtTrId("admin.done.plan_saved").arg(name));
}
