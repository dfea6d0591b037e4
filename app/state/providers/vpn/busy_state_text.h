#pragma once

#include "providers/vpn_provider.h"

#include <QString>
#include <optional>

// What each busy connection state says: the label a tap on the power button answers with
// (English in every language) and the blocking overlay's text (in the UI language). None for
// a state that is not busy.
struct BusyStateText {
    QString tapLabel;
    QString overlayText;
};

std::optional<BusyStateText> busyStateText(VpnViewState state);
