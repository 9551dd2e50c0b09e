#!/usr/bin/env bash
# Checks the include rules of the source folders, prints every breach and
# fails when there is one:
# - Layers, left to right: platform/ -> core/ -> graphics/ -> the game side
#   (world/, ships/, missions/, ui/) -> game/. A file includes nothing of a
#   folder to its right; the game-side folders may include each other.
# - SDL and GL stay in platform/: no file elsewhere reaches an SDL or GL
#   header, itself or through the headers it includes, except the renderer's
#   .cpp files in graphics/render/.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=()
for folder in platform core graphics world ships missions ui game; do
  [ -d "$folder" ] && folders+=("$folder")
done
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

breaches=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}" | awk '
function layer(path,   top) {
  top = path
  sub(/\/.*/, "", top)
  if (top == "platform") return 0
  if (top == "core") return 1
  if (top == "graphics") return 2
  if (top == "world" || top == "ships" || top == "missions" || top == "ui") return 3
  if (top == "game") return 4
  return -1
}
{
  # file:line:#include "name" or <name>
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  line = rest; sub(/:.*/, "", line)
  text = substr(rest, length(line) + 2)
  if (!match(text, /[<"][^>"]*[>"]/)) next
  target = substr(text, RSTART, RLENGTH)
  name = substr(target, 2, length(target) - 2)
  if (substr(target, 1, 1) == "\"") {
    includes[file] = includes[file] "\n" name
    from = layer(file); to = layer(name)
    if (from >= 0 && to > from) {
      printf "%s:%s: includes %s, a folder to its right\n", file, line, target
      bad = 1
    }
  } else if (name ~ /^(SDL|epoxy\/|GL\/)/) {
    reach[file] = target
    path[file] = ""
  }
}
END {
  # Whatever reaches an SDL or GL header, through any chain of includes.
  do {
    changed = 0
    for (f in includes) {
      if (f in reach) continue
      n = split(includes[f], names, "\n")
      for (i = 1; i <= n; ++i) {
        if (names[i] in reach) {
          reach[f] = reach[names[i]]
          path[f] = names[i] (path[names[i]] == "" ? "" : " > " path[names[i]])
          changed = 1
          break
        }
      }
    }
  } while (changed)
  for (f in reach) {
    if (f ~ /^platform\// || f ~ /^graphics\/render\/[^\/]*\.cpp$/) continue
    printf "%s: reaches %s%s (SDL and GL stay in platform/)\n", f, reach[f],
           path[f] == "" ? "" : " through " path[f]
    bad = 1
  }
}' | sort)
if [ -n "$breaches" ]; then
  echo "$breaches"
  exit 1
fi
echo "check-includes: the include rules hold (${#files[@]} files)"
