#!/usr/bin/env bash
# Builds the program alone (installing what building it needs) and makes its
# Debian package, build-package/sayfoto_VERSION_ARCH.deb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" run "$root/build-package" -DCMAKE_BUILD_TYPE=Release \
    -DSAYFOTO_TESTS=OFF -DSAYFOTO_BENCH=OFF
cd "$root/build-package"
cpack -G DEB
