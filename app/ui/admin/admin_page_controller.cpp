#include "ui/admin/admin_page_controller.h"

#include "services/api_error_mapper.h"
#include "utils/error_capture.h"

#include <stdexcept>

AdminPageController::AdminPageController(QObject* parent) : QObject(parent), form_(this) {}

void AdminPageController::setState(SharedState* state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

AdminApiService& AdminPageController::service() const {
    if (!state_ || !state_->backend().admin)
        throw std::logic_error("the console page has no administration client");
    return *state_->backend().admin;
}

quint64 AdminPageController::beginLoad() {
    if (!loading_) {
        loading_ = true;
        emit loadingChanged();
    }
    if (!loadError_.isEmpty()) {
        loadError_.clear();
        emit loadErrorChanged();
    }
    return ++latestLoad_;
}

void AdminPageController::finishLoad(quint64 load) {
    if (!isLatestLoad(load) || !loading_)
        return;
    loading_ = false;
    emit loadingChanged();
}

QCoro::Task<> AdminPageController::failLoad(quint64 load, std::exception_ptr failure,
                                            const char* where) {
    const QPointer<AdminPageController> self(this);
    const QString sentence = co_await userSentence(failure, where);
    if (!self || !self->isLatestLoad(load))
        co_return;
    loadError_ = sentence;
    emit loadErrorChanged();
    finishLoad(load);
    emit loadFailed(sentence);
}

QCoro::Task<QString> AdminPageController::userSentence(std::exception_ptr failure,
                                                       const char* where) {
    ErrorCapture::reportUncaught(failure, QString::fromLatin1(where));
    const AppException mapped = co_await ApiErrorMapper::map(failure);
    co_return mapped.message();
}
