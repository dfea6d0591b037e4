#pragma once

// The outside chat (a Telegram invitation) where users obtain an access code; its address is
// the deployment setting AppSettings::supportUrl.
namespace SupportChat {

// Hands the address to the system's URL launcher; false when nothing could open it.
bool open();

} // namespace SupportChat
