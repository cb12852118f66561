#!/usr/bin/env bash
# The include check on a small tree: a wrong-way include and a private header used from another
# folder fail with their file and line; the same tree without them passes.
set -euo pipefail
check="$(dirname "$0")/../../scripts/check-includes"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/setmenu" "$tree/src/platform/text" "$tree/src/platform/dos/detail" "$tree/tools"
touch "$tree/src/setmenu/SetMenu.h" "$tree/src/platform/text/Strings.h" \
  "$tree/src/platform/dos/detail/Cache.h"
printf '#include "platform/text/Strings.h"\n#include "platform/dos/detail/Cache.h"\n' \
  >"$tree/src/platform/dos/DosFiles.cpp"
printf '#include <string>\n#include "platform/text/Strings.h"\n' >"$tree/src/setmenu/SetMenu.cpp"
bash "$check" "$tree" >/dev/null

printf '#include <string>\n#include "setmenu/SetMenu.h"\n' >"$tree/src/platform/text/Strings.cpp"
printf '#include "platform/dos/detail/Cache.h"\n' >>"$tree/src/setmenu/SetMenu.cpp"
if bash "$check" "$tree" 2>"$tree/out"; then
  echo "the check passed a wrong-way include" >&2
  exit 1
fi
grep -q '^src/platform/text/Strings.cpp:2: platform/text may not include setmenu' "$tree/out"
grep -q '^src/setmenu/SetMenu.cpp:3: "platform/dos/detail/Cache.h" is private to platform/dos' \
  "$tree/out"
echo "the check refuses both"
