#!/usr/bin/env bash
# Runs a command as an ordinary user, with the browser engine's sandbox on, as
# a desktop user runs Sayfoto. Run as root, it makes the system user
# "sayfoto-test" if there is none and runs the command as that user; run as
# any other user, it runs the command as it stands. Ends with 77 (a skipped
# test) where that user cannot have the sandbox (no user namespaces, as in a
# chroot) or cannot reach the command's folder.
#   tests/as-ordinary-user.sh COMMAND...
set -euo pipefail
user=sayfoto-test

if [ "$(id -u)" -ne 0 ]; then
    exec env -u QTWEBENGINE_DISABLE_SANDBOX "$@"
fi
if ! id "$user" >/dev/null 2>&1; then
    useradd --system --user-group --create-home --home-dir "/var/lib/$user" \
        --shell /usr/sbin/nologin "$user"
fi
as_user() {
    runuser -u "$user" -- env -u QTWEBENGINE_DISABLE_SANDBOX HOME="/var/lib/$user" "$@"
}
if ! as_user unshare --user --map-root-user true 2>/dev/null; then
    echo "as-ordinary-user.sh: skipped: user $user cannot have the engine's sandbox here" \
        "(no user namespaces)" >&2
    exit 77
fi
if ! as_user test -r . -a -x "$1"; then
    echo "as-ordinary-user.sh: skipped: user $user cannot reach $PWD or $1" >&2
    exit 77
fi
exec runuser -u "$user" -- env -u QTWEBENGINE_DISABLE_SANDBOX HOME="/var/lib/$user" "$@"
