#include "client/host/client_program.h"

#include "main.h"
#include "services/native_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>

namespace zuvo::host {
namespace {

// Long enough for the coroutines that a closed channel wakes to reach their error paths, short
// enough that nobody notices it at exit.
constexpr std::chrono::milliseconds kSettleLimit{200};

} // namespace

ClientProgram::ClientProgram(Options options) : channelStopGrace_(options.channelStopGrace) {
    NativeChannel::setRegistry(&channels_.registry());
    try {
        ui_ = startApp(AppRoot::Options{std::move(options.arguments), std::move(options.vpn)});
    } catch (...) {
        NativeChannel::setRegistry(nullptr);
        throw;
    }
    window_ = std::make_unique<HostWindow>(*ui_->window());
}

ClientProgram::~ClientProgram() {
    tearDown();
}

int ClientProgram::exec() {
    window_->show();
    const int status = QGuiApplication::exec();
    tearDown();
    return status;
}

void ClientProgram::tearDown() {
    if (tornDown_)
        return;
    tornDown_ = true;
    window_.reset();
    ui_->closeViews();
    NativeChannel::setRegistry(nullptr);
    channels_.close(channelStopGrace_);
    const QDeadlineTimer settle(kSettleLimit);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(settle.remainingTime()));
    ui_.reset();
}

} // namespace zuvo::host
