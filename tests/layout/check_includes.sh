#!/usr/bin/env bash
# The layering of the source tree, from the includes: the core (platform,
# app, scene) includes nothing of the frontends, and a frontend includes
# only the core, the shared frontend code and itself.
#   check_includes.sh SOURCE_DIR
set -u
src=$1/src
status=0
report() {
  echo "$1"
  status=1
}
while IFS= read -r line; do
  report "the core includes a frontend: $line"
done < <(grep -rn '#include "frontends/' "$src/platform" "$src/app" "$src/scene")
for folder in "$src"/frontends/*/; do
  name=$(basename "$folder")
  [ "$name" = common ] && continue
  while IFS= read -r line; do
    report "frontend $name includes another frontend: $line"
  done < <(grep -rn '#include "frontends/' "$folder" | grep -v "\"frontends/$name/\|\"frontends/common/")
done
while IFS= read -r line; do
  report "the shared frontend code includes a frontend: $line"
done < <(grep -rn '#include "frontends/' "$src/frontends/common" | grep -v '"frontends/common/')
exit $status
