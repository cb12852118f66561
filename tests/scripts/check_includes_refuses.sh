#!/usr/bin/env bash
# The include check on a small tree and graph: a wrong-way include (with "..." or <...>), a
# private header used from another folder and a test including another folder's private header
# fail with their file and line; the same tree without them passes.
set -euo pipefail
check="$(dirname "$0")/../../scripts/check-includes"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/setmenu" "$tree/src/platform/text" "$tree/src/platform/dos/detail" \
  "$tree/tools" "$tree/tests/dos" "$tree/tests/setmenu"
printf 'platform/text: \nplatform/dos: platform/text\nsetmenu: platform/text\n' >"$tree/graph"
printf 'tests: platform/text platform/dos setmenu\n' >>"$tree/graph"
touch "$tree/src/setmenu/SetMenu.h" "$tree/src/platform/text/Strings.h" \
  "$tree/src/platform/dos/detail/Cache.h"
printf '#include "platform/text/Strings.h"\n#include "platform/dos/detail/Cache.h"\n' \
  >"$tree/src/platform/dos/DosFiles.cpp"
printf '#include <string>\n#include "platform/text/Strings.h"\n' >"$tree/src/setmenu/SetMenu.cpp"
printf '#include "platform/dos/detail/Cache.h"\n' >"$tree/tests/dos/CacheTest.cpp"
printf '#include <setmenu/SetMenu.h>\n' >"$tree/tests/setmenu/SetMenuTest.cpp"
bash "$check" "$tree" "$tree/graph" >/dev/null

printf '#include <string>\n#include "setmenu/SetMenu.h"\n' >"$tree/src/platform/text/Strings.cpp"
printf '#include <setmenu/SetMenu.h>\n' >"$tree/src/platform/text/Numbers.cpp"
printf '#include "platform/dos/detail/Cache.h"\n' >>"$tree/src/setmenu/SetMenu.cpp"
printf '#include "platform/dos/detail/Cache.h"\n' >>"$tree/tests/setmenu/SetMenuTest.cpp"
if bash "$check" "$tree" "$tree/graph" 2>"$tree/out"; then
  echo "the check passed a wrong-way include" >&2
  exit 1
fi
grep -q '^src/platform/text/Strings.cpp:2: platform/text may not include setmenu' "$tree/out"
grep -q '^src/platform/text/Numbers.cpp:1: platform/text may not include setmenu' "$tree/out"
grep -q '^src/setmenu/SetMenu.cpp:3: "platform/dos/detail/Cache.h" is private to platform/dos' \
  "$tree/out"
grep -q '^tests/setmenu/SetMenuTest.cpp:2: "platform/dos/detail/Cache.h" is private to platform/dos' \
  "$tree/out"
[ "$(wc -l <"$tree/out")" -eq 5 ] || { cat "$tree/out" >&2; exit 1; }
echo "the check refuses all four"
