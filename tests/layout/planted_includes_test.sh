#!/usr/bin/env bash
# check_includes.sh against includes that break the layering, one for each
# rule (planted_includes.txt), planted in a copy of src/: each must be
# reported with its rule's words, by its file and line, and the check must
# fail; the copy without them must pass. So the check is shown to catch
# every rule.
#   planted_includes_test.sh SOURCE_DIR
set -euo pipefail
root=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

cp -R "$root/src" "$scratch/src"
# What a file may reach for outside src/.
mkdir -p "$scratch/tests/support"
cp "$root/tests/support/command.hpp" "$scratch/tests/support/"
if ! bash "$here/check_includes.sh" "$scratch" >"$scratch/clean.txt"; then
  fail "the copy without planted includes does not pass:"
  cat "$scratch/clean.txt"
fi
# Every include planted at once, each at the end of its file: each must be
# reported, by its file, its line and its rule's words.
rows=0
planted=()
while IFS= read -r row; do
  [[ -z $row || $row == '#'* ]] && continue
  planted+=("$row")
  file=${row%% | *}
  rest=${row#* | }
  printf '%s\n' "${rest%% | *}" >>"$scratch/src/$file"
  rows=$((rows + 1))
done <"$here/planted_includes.txt"
if bash "$here/check_includes.sh" "$scratch" >"$scratch/said.txt"; then
  fail "the check passed with every planted include"
fi
for row in "${planted[@]}"; do
  file=${row%% | *}
  rest=${row#* | }
  include=${rest%% | *}
  expected=${rest#* | }
  grep -F -- "$expected: $file:" "$scratch/said.txt" | grep -qF -- ": $include" ||
    fail "[$row] not reported; the check said: $(cat "$scratch/said.txt")"
done
[ "$rows" -gt 0 ] || fail "no planted include was read"

# A folder of the shared code that one frontend alone uses, and a file
# beside the folders.
mkdir "$scratch/src/frontends/common/lonely"
echo '#pragma once' >"$scratch/src/frontends/common/lonely/alone.hpp"
echo '#include "frontends/common/lonely/alone.hpp"' >>"$scratch/src/frontends/web/web_main.cpp"
echo '#pragma once' >"$scratch/src/frontends/common/loose.hpp"
bash "$here/check_includes.sh" "$scratch" >"$scratch/said.txt" && fail "a folder of one frontend passed"
grep -qF "frontends/common/lonely is used by fewer than two frontends (web)" "$scratch/said.txt" ||
  fail "the folder of one frontend: the check said instead: $(cat "$scratch/said.txt")"
grep -qF "frontends/common holds a file outside its folders: frontends/common/loose.hpp" "$scratch/said.txt" ||
  fail "the loose file: the check said instead: $(cat "$scratch/said.txt")"
echo "$rows planted includes, $failures failures"
[ "$failures" -eq 0 ]
