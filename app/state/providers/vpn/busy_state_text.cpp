/*
 * Maps a VPN view state to its two busy texts: a fixed English line and a translated overlay line
 * with three dots appended. Of the eight states, only four have an overlay; preparing and
 * connecting share one translation id.
 */
#include "providers/vpn/busy_state_text.h"

std::optional<BusyStateText> busyStateText(VpnViewState state) {
    // The overlay's words are translated; the dots are added after them in every language.
    switch (state) {
    case VpnViewState::loadingServer:
        return BusyStateText{QStringLiteral("Loading server..."),
                             qtTrId("vpn.overlay.please_wait") + QStringLiteral("...")};
    case VpnViewState::preparing:
        return BusyStateText{QStringLiteral("Preparing VPN..."),
                             qtTrId("vpn.overlay.connecting") + QStringLiteral("...")};
    case VpnViewState::connecting:
        return BusyStateText{QStringLiteral("Connecting to server..."),
                             qtTrId("vpn.overlay.connecting") + QStringLiteral("...")};
    case VpnViewState::disconnecting:
        return BusyStateText{QStringLiteral("Disconnecting..."),
                             qtTrId("vpn.overlay.disconnecting") + QStringLiteral("...")};
    // These states show no busy overlay, so they fall through to nullopt.
    case VpnViewState::idle:
    case VpnViewState::connected:
    case VpnViewState::reconnectRequired:
    case VpnViewState::error:
        break;
    }
    return std::nullopt;
}
