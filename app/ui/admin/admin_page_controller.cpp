#include "ui/admin/admin_page_controller.h"

#include "services/api_error_mapper.h"
#include "utils/error_capture.h"

AdminPageController::AdminPageController(QObject* parent)
    : QObject(parent), form_(this), service_(AdminApiService::create()) {}

quint64 AdminPageController::_beginLoad() {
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

void AdminPageController::_finishLoad(quint64 load) {
    if (!_isLatestLoad(load) || !loading_)
        return;
    loading_ = false;
    emit loadingChanged();
}

QCoro::Task<> AdminPageController::_failLoad(quint64 load, std::exception_ptr failure,
                                             const char* where) {
    const QPointer<AdminPageController> self(this);
    const QString sentence = co_await _sentence(failure, where);
    if (!self || !self->_isLatestLoad(load))
        co_return;
    loadError_ = sentence;
    emit loadErrorChanged();
    _finishLoad(load);
    emit loadFailed(sentence);
}

QCoro::Task<QString> AdminPageController::_sentence(std::exception_ptr failure, const char* where) {
    ErrorCapture::reportUncaught(failure, QString::fromLatin1(where));
    const AppException mapped = co_await ApiErrorMapper::map(failure);
    co_return mapped.message();
}
