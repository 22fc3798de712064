#!/usr/bin/env bash
# Builds the program alone (installing what building and running it need) and
# starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" run "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSAYFOTO_TESTS=OFF -DSAYFOTO_BENCH=OFF
exec "$root/build/app/sayfoto"
