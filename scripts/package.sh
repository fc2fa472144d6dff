#!/usr/bin/env bash
# Builds the Debian package: a release build of the three programs in build-package/, then
# CPack's DEB generator. The package's path is the last line printed.
#   scripts/package.sh            (ZELPO_PACKAGE_BUILD_DIR picks another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh

build=${ZELPO_PACKAGE_BUILD_DIR:-build-package}
jobs=$(nproc)
# Paths under the checkout enter ccache's hash relative to the build folder, so a rebuild
# here, or in another checkout, reuses what was compiled before. Without -g the build
# folder's own path is not hashed either.
export CCACHE_BASEDIR=$root
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Debian's hardening: fortified calls, stack protector, read-only relocations.
hardening="-D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security"
cmake -S . -B "$build" -G Ninja "${launcher[@]}" -DZELPO_PACKAGE=ON \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG $hardening" \
  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro -Wl,-z,now" >/dev/null
# Only what the package holds; the tests are built by test.sh.
cmake --build "$build" -j "$jobs" \
  --target zelpo-k-wifi-configurator zelpo-k-wifi-cli wifi-module-sim package_files

rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/zelpo-k-wifi-configurator_*.deb)
echo "$root/$package"
