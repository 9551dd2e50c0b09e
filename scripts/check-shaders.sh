#!/usr/bin/env bash
# Validates every GLSL stage file (.vert .frag .geom .comp) offline with
# glslangValidator, after expanding includes as the game does.
# Usage: check-shaders.sh <expand tool> <glslangValidator> <shader folder>
set -uo pipefail
expand=$1 validator=$2 folder=$3
failed=0 count=0
while IFS= read -r -d '' file; do
  stage=${file##*.}
  count=$((count + 1))
  if ! out=$("$expand" "$file" | "$validator" --stdin -S "$stage" 2>&1); then
    echo "FAILED: $file"
    echo "$out"
    failed=1
  fi
done < <(find "$folder" -type f \( -name '*.vert' -o -name '*.frag' -o -name '*.geom' -o -name '*.comp' \) -print0)
echo "$count shader files checked"
[ "$count" -gt 0 ] && exit $failed
exit 1
