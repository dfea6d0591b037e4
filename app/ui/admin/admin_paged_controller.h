#pragma once

#include "model/admin_page.h"
#include "ui/admin/admin_page_controller.h"
#include "ui/admin/admin_record_list.h"

// A console tab that lists page by page: the pager's place, the search text sent with every
// load (kept by the pager), and a load that shows a page of records.
class AdminPagedController : public AdminPageController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the console tabs' controllers")
    Q_PROPERTY(qint64 currentPage READ currentPage NOTIFY pagesChanged)
    Q_PROPERTY(qint64 lastPage READ lastPage NOTIFY pagesChanged)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY pagesChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY pagesChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)

public:
    using AdminPageController::AdminPageController;

    qint64 currentPage() const { return currentPage_; }
    qint64 lastPage() const { return lastPage_; }
    bool hasPrevious() const { return currentPage_ >= 2; }
    bool hasNext() const { return currentPage_ < lastPage_; }
    const QString& search() const { return search_; }
    void setSearch(const QString& search);

    // The pager's buttons; they stay usable while a load runs.
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void nextPage();
    // Submitting the search field: its first page.
    Q_INVOKABLE void submitSearch() { loadPage(1); }
    void reload() override { loadPage(currentPage_); }

signals:
    void pagesChanged();
    void searchChanged();

protected:
    // Loads a page with the search text in force.
    virtual void loadPage(qint64 page) = 0;

    // Shows the page the fetch brings, if no later load has begun meanwhile.
    template <typename Entry>
    QCoro::Task<> showPage(QCoro::Task<AdminPage<Entry>> fetch, qint64 requested,
                           AdminRecordList<Entry>* rows, const char* where);

private:
    void setPages(qint64 current, qint64 last);

    qint64 currentPage_ = 1;
    qint64 lastPage_ = 1;
    QString search_;
};

template <typename Entry>
QCoro::Task<> AdminPagedController::showPage(QCoro::Task<AdminPage<Entry>> fetch, qint64 requested,
                                             AdminRecordList<Entry>* rows, const char* where) {
    const QPointer<AdminPagedController> self(this);
    const quint64 load = beginLoad();
    std::optional<AdminPage<Entry>> page;
    std::exception_ptr failure;
    try {
        page = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        co_await failLoad(load, failure, where);
        co_return;
    }
    if (!isLatestLoad(load))
        co_return;
    // Past the end, because the last entries of the last page were just deleted: the last
    // page is what there is to show.
    if (page->items.empty() && page->lastPage >= 1 && page->lastPage < requested) {
        loadPage(page->lastPage);
        co_return;
    }
    rows->replaceAll(std::move(page->items));
    setPages(page->currentPage, page->lastPage);
    finishLoad(load);
}
