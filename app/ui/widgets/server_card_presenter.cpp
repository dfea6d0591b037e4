/*
 * Turns one ServerView and three view flags into the row's derived values; each setter emits
 * changed only on a real change, and every getter recomputes from these four inputs on each read.
 */
#include "server_card_presenter.h"

#include "traffic_meter.h"

namespace {

// A payment type that is neither of these counts as not paid and not free.
const QString kPaid = QStringLiteral("paid");
const QString kFree = QStringLiteral("free");

} // namespace

ServerCardPresenter::ServerCardPresenter(QObject* parent) : QObject(parent) {}

void ServerCardPresenter::setServer(const ServerView& server) {
    if (server_ == server)
        return;
    server_ = server;
    emit changed();
}

void ServerCardPresenter::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    emit changed();
}

void ServerCardPresenter::setRunningHere(bool runningHere) {
    if (runningHere_ == runningHere)
        return;
    runningHere_ = runningHere;
    emit changed();
}

void ServerCardPresenter::setBusy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    emit changed();
}

QString ServerCardPresenter::name() const {
    return server_.name();
}

QString ServerCardPresenter::initial() const {
    const QString shown = name();
    if (shown.isEmpty())
        return QStringLiteral("?");
    // A whole character, also one outside the basic plane.
    const qsizetype length = shown.at(0).isHighSurrogate() && shown.size() > 1 ? 2 : 1;
    return shown.left(length).toUpper();
}

bool ServerCardPresenter::isPaid() const {
    return server_.serverPaymentType() == kPaid;
}

bool ServerCardPresenter::isFree() const {
    return server_.serverPaymentType() == kFree;
}

bool ServerCardPresenter::isAvailable() const {
    return server_.available();
}

bool ServerCardPresenter::selectable() const {
    // Only a paid server that is unavailable is refused.
    return isAvailable() || !isPaid();
}

StatusTone::Tone ServerCardPresenter::avatarTone() const {
    if (!isPaid())
        return StatusTone::Tone::success;
    return isAvailable() ? StatusTone::Tone::primary : StatusTone::Tone::neutral;
}

double ServerCardPresenter::trafficFraction() const {
    return TrafficMeter::fraction(server_.trafficUsed(), server_.trafficLimit());
}

StatusTone::Tone ServerCardPresenter::trafficTone() const {
    // This keys on free while the avatar and badge key on not paid, so a server of another payment
    // type shows success there but primary or warning here.
    if (isFree())
        return StatusTone::Tone::success;
    return isAvailable() ? StatusTone::Tone::primary : StatusTone::Tone::warning;
}

ServerCardPresenter::Badge ServerCardPresenter::badge() const {
    if (!isPaid())
        return Badge::free;
    return isAvailable() ? Badge::open : Badge::locked;
}

StatusTone::Tone ServerCardPresenter::badgeTone() const {
    if (!isPaid())
        return StatusTone::Tone::success;
    return isAvailable() ? StatusTone::Tone::plain : StatusTone::Tone::error;
}

bool ServerCardPresenter::buttonEnabled() const {
    // Only the selected row's button is usable, and not while busy.
    return selectable() && selected_ && !busy_;
}

ServerCardPresenter::ButtonLabel ServerCardPresenter::buttonLabel() const {
    // Progress needs both flags, so other rows keep their connect or stop label while the selected
    // one is busy.
    if (busy_ && selected_)
        return ButtonLabel::progress;
    return runningHere_ ? ButtonLabel::stop : ButtonLabel::connect;
}
