# Sourced by the job benchmarks (opt-in, outside ctest): builds the Release host and makes a
# scratch folder that goes when the job ends. Sets root, build, quarn and work; layout uses the
# committed font catalog, as ./quarn does.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export FONTCONFIG_FILE="$root/fonts/fonts.conf"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target quarn_cli >/dev/null
quarn="$build/apps/quarn/quarn"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
