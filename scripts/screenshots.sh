#!/usr/bin/env bash
# Takes the README's screenshots under a virtual X server with a window
# manager, from the current sources, into docs/. The screenshot tool is built
# with the benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" run,test,bench "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSAYFOTO_BENCH=ON
"$root/tests/with-display.sh" --wm "$root/build/tools/screenshots/sayfoto_screenshots" "$root/docs"
