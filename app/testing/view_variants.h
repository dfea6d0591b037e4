#pragma once

#include <QString>

namespace zuvo::test {

class OffscreenView;

// Grabs what the view shows in the light theme, the dark theme and Arabic (right to left) to
// <name>_light.png, <name>_dark.png and <name>_arabic.png, then returns to light English.
void grabVariants(const OffscreenView& view, const QString& name);

} // namespace zuvo::test
