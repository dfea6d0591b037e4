#!/usr/bin/env bash
# Checks the package in PACKAGE_FOLDER as Debian and the desktop check packages.
# Usage: check_package.sh lintian|metadata|unit PACKAGE_FOLDER SOURCE_FOLDER
set -euo pipefail
check="$1"
package="$(find "$2" -maxdepth 1 -name 'zuvo-vpn_*.deb' | head -n 1)"
source="$3"
[[ -n "$package" ]] || { echo "no package in $2" >&2; exit 1; }

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$package" "$tree"
app_id=com.zuvovpn.ZuvoVPN

case "$check" in
lintian)
    # Errors and warnings fail; overrides in the package say why each is one.
    lintian --fail-on error,warning --display-info "$package"
    ;;
metadata)
    desktop-file-validate "$tree/usr/share/applications/$app_id.desktop"
    appstreamcli validate --no-net "$tree/usr/share/metainfo/$app_id.metainfo.xml"
    # The menu entry's icon, and the screenshots a software centre shows, exist.
    icon="$(sed -n 's/^Icon=//p' "$tree/usr/share/applications/$app_id.desktop")"
    [[ -f "$tree/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] ||
        { echo "the menu entry's icon $icon is not in the package" >&2; exit 1; }
    sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$tree/usr/share/metainfo/$app_id.metainfo.xml" |
        while read -r shot; do
            [[ -f "$source/docs/journey/$shot" ]] ||
                { echo "screenshot $shot is not in docs/journey" >&2; exit 1; }
        done
    ;;
unit)
    # Offline, on the unit as the package installs it: no running systemd is needed. At most
    # 3.0 (30 on this scale) of exposure.
    systemd-analyze security --offline=true --root="$tree" --threshold=30 zuvo-vpn-service.service
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
