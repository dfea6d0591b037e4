/*
 * Grabs a view in four theme and language combinations. Before each grab it switches the
 * process-wide ThemeController and AppLocalizations singletons, so the view must follow both live.
 * Afterwards it restores light English, so later code in the process starts from that state.
 */
#include "testing/view_variants.h"

#include "l10n/app_localizations.h"
#include "testing/offscreen_render.h"
#include "theme/theme_controller.h"

namespace zuvo::test {

void grabVariants(const OffscreenView& view, const QString& name) {
    struct Variant {
        const char* suffix;
        ThemeController::ThemeMode mode;
        const char* language;
    };
    // Arabic and Persian cover right-to-left layout, one in each theme.
    for (const Variant& variant : {Variant{"light", ThemeController::ThemeMode::Light, "en"},
                                   Variant{"dark", ThemeController::ThemeMode::Dark, "en"},
                                   Variant{"arabic", ThemeController::ThemeMode::Light, "ar"},
                                   Variant{"persian", ThemeController::ThemeMode::Dark, "fa"}}) {
        ThemeController::instance().setThemeMode(variant.mode);
        AppLocalizations::instance().apply(QString::fromLatin1(variant.language));
        view.grabToPng(name + QLatin1Char('_') + QString::fromLatin1(variant.suffix));
    }
    ThemeController::instance().setThemeMode(ThemeController::ThemeMode::Light);
    AppLocalizations::instance().apply(QStringLiteral("en"));
}

} // namespace zuvo::test
