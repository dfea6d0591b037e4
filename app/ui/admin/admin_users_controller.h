#pragma once

#include "model/admin_plan.h"
#include "ui/admin/admin_paged_controller.h"
#include "ui/admin/admin_user_list_model.h"

// The users tab: users page by page with search, switching one on or off, creating one by
// login code, and assigning a plan. The plans offered in its dialogs are the 100 with the
// highest ids, loaded once when the page is created.
class AdminUsersController : public AdminPagedController {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr qint64 kPlanChoices = 100;

    explicit AdminUsersController(QObject* parent = nullptr);

    QAbstractItemModel* entries() override { return &users_; }
    const AdminUserListModel& users() const { return users_; }

    void start() override;
    Q_INVOKABLE void loadUsers(qint64 page = 1);
    Q_INVOKABLE void loadPlans();
    QCoro::Task<> loadPlansAsync();
    // Switches the user on, or off after asking; the row shows the backend's answer.
    Q_INVOKABLE void toggleUser(qint64 userId);
    // Open the dialogs; submitForm() sends them.
    Q_INVOKABLE void createUser();
    Q_INVOKABLE void assignPlan(qint64 userId);
    void submitForm() override;

protected:
    void loadPage(qint64 page) override { loadUsers(page); }

private:
    enum class Dialog { none, createUser, assignPlan };

    QCoro::Task<> _toggleUser(qint64 userId);
    QCoro::Task<> _sendNewUser();
    QCoro::Task<> _sendPlanAssignment(qint64 userId);
    // The plans the open dialog offers.
    std::vector<AdminForm::Choice> dialogPlanChoices() const;
    // "No plan" counts as a choice here; only a plan changes the subscription.
    void applyCreateRules(const QByteArray& key);

    AdminUserListModel users_;
    std::vector<AdminPlan> plans_;
    bool plansLoaded_ = false;
    Dialog dialog_ = Dialog::none;
    qint64 dialogUserId_ = 0;
};
