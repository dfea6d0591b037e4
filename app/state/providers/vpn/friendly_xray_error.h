#pragma once

#include <QString>

// The sentence shown when the engine runs but the tunnel carries no traffic, chosen from the
// engine's last error text.
QString friendlyXrayError(const QString& engineText);
