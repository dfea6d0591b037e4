#!/usr/bin/env bash
# Refreshes the four .ts files from the text catalogue: new IDs arrive unfinished, changed
# English sources turn their translations unfinished, removed IDs are dropped, and every
# finished translation is kept. Translators then work in the .ts files (Qt Linguist).
set -euo pipefail
cd "$(dirname "$0")"
"${LUPDATE:-/usr/lib/qt6/bin/lupdate}" -locations none -no-obsolete -source-language en \
    text_catalogue.cpp -ts zuvo_en.ts zuvo_ar.ts zuvo_fa.ts zuvo_ru.ts
