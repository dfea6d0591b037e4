#pragma once

#include <QString>

namespace zuvo::test {

class OffscreenView;

// Grabs what the view shows in the light theme, the dark theme, Arabic (right to left, light)
// and Persian (right to left, dark) to <name>_light.png, <name>_dark.png, <name>_arabic.png
// and <name>_persian.png, then returns to light English.
void grabVariants(const OffscreenView& view, const QString& name);

} // namespace zuvo::test
