#!/usr/bin/env bash
# Takes the README's screenshots under a virtual X server with a window
# manager, from the current sources, into docs/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# shellcheck source=headless-env.sh
. "$root/scripts/headless-env.sh"
"$root/tests/with-display.sh" --wm "$root/build/tools/screenshots/sayfoto_screenshots" "$root/docs"
