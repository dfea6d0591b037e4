/*
 * Holds the pager's place and the search text, signalling only real changes, and turns the
 * previous and next buttons into loads of the neighbouring page whenever the pager allows one.
 */
#include "ui/admin/admin_paged_controller.h"

void AdminPagedController::setSearch(const QString& search) {
    if (search_ == search)
        return;
    search_ = search;
    emit searchChanged();
}

void AdminPagedController::previousPage() {
    if (hasPrevious())
        loadPage(currentPage_ - 1);
}

void AdminPagedController::nextPage() {
    if (hasNext())
        loadPage(currentPage_ + 1);
}

void AdminPagedController::setPages(qint64 current, qint64 last) {
    if (currentPage_ == current && lastPage_ == last)
        return;
    currentPage_ = current;
    lastPage_ = last;
    emit pagesChanged();
}
