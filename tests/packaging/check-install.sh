#!/usr/bin/env bash
# Installs a build into a folder of its own and checks what a desktop and a
# Debian system need from it: the program in bin/, a valid desktop entry that
# starts it and the icon it names, AppStream metadata that validates and names
# that entry, a manual page that man reads without a warning, and the
# package's copyright and changelog.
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
id=invalid.sayfoto.sayfoto
entry="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
icon="$prefix/share/icons/hicolor/scalable/apps/sayfoto.svg"
manual="$prefix/share/man/man1/sayfoto.1.gz"
doc="$prefix/share/doc/sayfoto"

[ -x "$prefix/bin/sayfoto" ] || fail "no program at bin/sayfoto"
[ -f "$entry" ] || fail "no desktop entry at share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=sayfoto' "$entry" || fail "the desktop entry does not start sayfoto"
grep -qx 'Icon=sayfoto' "$entry" || fail "the desktop entry names another icon"
grep -q '<svg' "$icon" || fail "no SVG icon at share/icons/hicolor/scalable/apps/sayfoto.svg"

# AppStream: no error and no warning (infos and pedantic notes are explained
# in the file), for the file alone and for the installed tree, where the
# validator also ties the launchable to the desktop entry.
[ -f "$metainfo" ] || fail "no AppStream metadata at share/metainfo/$id.metainfo.xml"
for what in "validate $metainfo" "validate-tree $prefix"; do
    # shellcheck disable=SC2086 # the command and its argument
    report="$(appstreamcli $what --no-net 2>&1)" || true
    if grep -Eq '^ *(E|W):' <<<"$report" || ! grep -q 'successful' <<<"$report"; then
        echo "$report" >&2
        fail "appstreamcli $what: errors or warnings"
    fi
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"

# The manual page: compressed, read by man without a warning, with a
# whatis entry for apropos.
gzip -t "$manual" || fail "no compressed manual page at share/man/man1/sayfoto.1.gz"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
lexgrog "$manual" | grep -q 'sayfoto - ' || fail "the manual page has no whatis entry"

grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "no machine-readable copyright file at share/doc/sayfoto/copyright"
zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -q '^sayfoto (' ||
    fail "no changelog at share/doc/sayfoto/changelog.Debian.gz"
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
