#!/usr/bin/env bash
# Runs the keychain test twice: without any session bus (the store must report failure), and
# inside a private D-Bus session with gnome-keyring serving the Secret Service.
set -euo pipefail
test_binary="$1"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

echo "== without a keyring"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_RUNTIME_DIR="$home" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" ZUVO_TEST_NO_KEYRING=1 \
    "$test_binary" reportsFailureWithoutKeyring

echo "== with gnome-keyring on a private bus"
mkdir -p "$home/runtime" "$home/data/keyrings" && chmod 700 "$home/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
    XDG_DATA_HOME="$home/data" \
    dbus-run-session -- bash -c '
        set -euo pipefail
        # The password on stdin creates and unlocks a throw-away login keyring.
        printf "test-only" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        exec "$0" storesReadsAndRemovesValues
    ' "$test_binary"
