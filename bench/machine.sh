#!/usr/bin/env bash
# The code and machine a `make bench` run measures, for its table's heading:
# one "name<TAB>text" line each. WEB_DIR is the web build the run measured,
# whose CMake files name the clang that built its module (the release's
# own, whichever that is).
#   machine.sh WEB_DIR
set -euo pipefail
version() { "$@" 2>/dev/null | head -n 1 || echo unknown; }
package() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
# BENCHMARKS.md is what a run writes, not what it measures.
changes=$(git status --porcelain -- . ':!BENCHMARKS.md')
printf 'commit\t%s\n' "$(git rev-parse --short HEAD)"
printf 'tree\t%s\n' "$([ -z "$changes" ] && echo clean || echo dirty)"
printf 'date\t%s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
printf 'cores\t%s\n' "$(nproc)"
printf 'all_cores\t%s\n' "$(nproc --all)"
printf 'affinity\t%s\n' "$(awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status)"
printf 'cpu\t%s\n' "$(awk -F': *' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
printf 'gcc\t%s\n' "$(version g++ -dumpfullversion)"
module_clang=$(sed -n 's/^set(CMAKE_CXX_COMPILER_VERSION "\(.*\)")$/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null | head -n 1)
printf 'clang\t%s\n' "${module_clang:-unknown}"
printf 'qt\t%s\n' "$(package qt6-base-dev)"
printf 'chromium\t%s\n' "$(version chromium --version | sed 's/ built on .*//')"
printf 'firefox\t%s\n' "$(version firefox-esr --version)"
printf 'webkitgtk\t%s\n' "$(package libwebkit2gtk-4.1-0)"
printf 'node\t%s\n' "$(version node --version)"
printf 'lighthouse\t%s\n' "$(node -p "require('./node_modules/lighthouse/package.json').version" 2>/dev/null || echo unknown)"
