#!/usr/bin/env bash
# Installs a build into a folder of its own and checks what a desktop needs
# from it: the program in bin/, a valid desktop entry that starts it, and the
# icon the entry names.
#   tests/packaging/check-install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_command="$1"
build_dir="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

"$cmake_command" --install "$build_dir" --prefix "$prefix" >/dev/null

fail() {
    echo "check-install.sh: $*" >&2
    exit 1
}
entry="$prefix/share/applications/sayfoto.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/sayfoto.svg"
[ -x "$prefix/bin/sayfoto" ] || fail "no program at bin/sayfoto"
[ -f "$entry" ] || fail "no desktop entry at share/applications/sayfoto.desktop"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=sayfoto' "$entry" || fail "the desktop entry does not start sayfoto"
grep -qx 'Icon=sayfoto' "$entry" || fail "the desktop entry names another icon"
grep -q '<svg' "$icon" || fail "no SVG icon at share/icons/hicolor/scalable/apps/sayfoto.svg"
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
