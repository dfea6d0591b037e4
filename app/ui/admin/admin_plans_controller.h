#pragma once

#include "ui/admin/admin_paged_controller.h"
#include "ui/admin/admin_plan_list_model.h"

#include <QVariant>

// The plans tab: plans page by page with search, creation, editing and deletion.
class AdminPlansController : public AdminPagedController {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AdminPlansController(QObject* parent = nullptr);

    QAbstractItemModel* entries() override { return &plans_; }
    const AdminPlanListModel& plans() const { return plans_; }

    void start() override { loadPlans(); }
    Q_INVOKABLE void loadPlans(qint64 page = 1);
    // Opens the plan dialog: a new plan without an id, else the plan shown with it.
    Q_INVOKABLE void savePlan(const QVariant& planId = {});
    // Asks first, naming the plan.
    Q_INVOKABLE void deletePlan(qint64 planId);
    void submitForm() override;

protected:
    void loadPage(qint64 page) override { loadPlans(page); }

private:
    QCoro::Task<> _deletePlan(qint64 planId, QString name);
    QCoro::Task<> _sendPlan(std::optional<qint64> planId);
    // The dialog's values as the backend takes them.
    JsonMap planBody() const;

    AdminPlanListModel plans_;
    bool dialogOpen_ = false;
    // The plan of the open dialog; none for a new one.
    std::optional<qint64> dialogPlanId_;
};
