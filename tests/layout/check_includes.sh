#!/usr/bin/env bash
# The layering of the source tree (docs/architecture.md, "Layers"), from
# every include of every file under src/, however it is spelled: quoted or
# in angle brackets, from the top of src/ or relative to the including file
# ("../x.hpp", "x.hpp"). Each include that names a file of the tree (or one
# that CMake generates from a .in file there) is resolved to that file, and
# the file's layer must be one its includer may use:
#   platform                     platform
#   app                          platform, app
#   scene                        platform, app, scene
#   frontends/common             the core, frontends/common
#   frontends/NAME               the core, frontends/common, frontends/NAME
#   cli                          the core, frontends/common, cli, and of a
#                                frontend only its settings header
#                                (NAME_settings.hpp) and its entry (below)
#   main.cpp                     the core, frontends/common, cli
# No include reaches out of src/. Each folder of frontends/common is used by
# at least two frontends, and frontends/common holds nothing but folders. The core (platform, app, scene) includes
# nothing but the C++ standard library besides: no system header, no header
# of another library. A frontend's settings header and its entry include of
# their own frontend only its settings header, so that the command line sees
# nothing more.
#   check_includes.sh SOURCE_DIR    prints each breach; status 1 if any
set -euo pipefail
root=$(cd "$1" && pwd)
src=$root/src
# The header by which the command line starts each frontend it links or loads.
declare -A entries=(
  [headless]=headless.hpp
  [export]=export.hpp
  [terminal]=terminal_frontend.hpp
  [window]=window_part.hpp
  [win32_window]=win32_window.hpp
)
# The C++ standard library's headers, the only ones outside the tree that
# the core includes.
standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits
 cmath compare complex concepts cstddef cstdint cstdio cstdlib cstring ctime cwchar deque exception functional
 initializer_list iomanip ios iosfwd iostream istream iterator limits list map memory new numbers numeric optional
 ostream queue random ranges ratio set span sstream stdexcept string string_view system_error tuple type_traits
 typeinfo unordered_map unordered_set utility variant vector version "
standard=" ${standard//$'\n'/ } "

# The frontends that include each folder of frontends/common.
declare -A users=()
status=0
report() {
  echo "$1"
  status=1
}

# The layer of a file of the tree, by its path under src/, into `layer`.
layerOf() {
  case $1 in
    platform/*) layer=platform ;;
    app/*) layer=app ;;
    scene/*) layer=scene ;;
    frontends/common/*) layer=common ;;
    frontends/*/*)
      layer=${1#frontends/}
      layer=frontend:${layer%%/*}
      ;;
    cli/*) layer=cli ;;
    main.cpp) layer=main ;;
    *) layer=other ;;
  esac
}

# An absolute path with its "." and ".." taken away, into `normal`.
normalise() {
  local part parts=()
  local IFS=/
  for part in $1; do
    case $part in
      "" | .) ;;
      ..) [ ${#parts[@]} -gt 0 ] && unset 'parts[-1]' ;;
      *) parts+=("$part") ;;
    esac
  done
  normal="/${parts[*]}"
}

# The file of the tree that an include names, as a path under src/, into
# `target`: empty for one outside the tree (a system or library header),
# outside:PATH for a file that is not under src/.
resolve() {
  local includer_dir=$1 name=$2 quoted=$3 place
  local places=("$src")
  [ "$quoted" = yes ] && places=("$includer_dir" "$src")
  target=""
  for place in "${places[@]}"; do
    normalise "$place/$name"
    if [ -e "$normal" ] || [ -e "$normal.in" ]; then
      case $normal in
        "$src"/*) target=${normal#"$src"/} ;;
        *) target=outside:$normal ;;
      esac
      return
    fi
  done
}

# Whether a file of layer `from` may include the file `target` (under src/).
allowed() {
  local from=$1 target=$2 to
  layerOf "$target"
  to=$layer
  case $from in
    platform) [ "$to" = platform ] ;;
    app) [[ $to == platform || $to == app ]] ;;
    scene) [[ $to == platform || $to == app || $to == scene ]] ;;
    common) [[ $to == platform || $to == app || $to == scene || $to == common ]] ;;
    frontend:*) [[ $to == platform || $to == app || $to == scene || $to == common || $to == "$from" ]] ;;
    cli | main)
      case $to in
        platform | app | scene | common | cli) return 0 ;;
        frontend:*)
          [ "$from" = cli ] || return 1
          local name=${to#frontend:} base=${target##*/}
          [[ $target == "frontends/$name/$base" ]] || return 1
          [[ $base == "${name}_settings.hpp" || $base == "${entries[$name]:-}" ]]
          ;;
        *) return 1 ;;
      esac
      ;;
    *) return 0 ;;
  esac
}

while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  layerOf "$relative"
  from=$layer
  dir=${file%/*}
  # What the command line may see of a frontend: its settings header and its
  # entry include of their own frontend only its settings header.
  base=${relative##*/}
  own=""
  if [[ $from == frontend:* ]]; then
    own=${from#frontend:}
    [[ $relative == "frontends/$own/$base" ]] &&
      [[ $base == "${own}_settings.hpp" || $base == "${entries[$own]:-}" ]] || own=""
  fi
  while IFS= read -r line; do
    number=${line%%:*}
    directive=${line#*:}
    if [[ $directive =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name=${BASH_REMATCH[1]} quoted=yes
    elif [[ $directive =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      name=${BASH_REMATCH[1]} quoted=no
    else
      continue
    fi
    where="$relative:$number: $directive"
    resolve "$dir" "$name" "$quoted"
    if [ -z "$target" ]; then
      # Outside the tree: only the C++ standard library for the core.
      if [[ $from == platform || $from == app || $from == scene ]] && [[ $standard != *" $name "* ]]; then
        report "the core includes what is not the C++ standard library: $where"
      fi
      continue
    fi
    if [[ $target == outside:* ]]; then
      report "an include reaches out of src/: $where"
      continue
    fi
    if ! allowed "$from" "$target"; then
      layerOf "$target"
      to=$layer
      case $from:$to in
        platform:* | app:* | scene:*) report "the core includes a later layer ($to): $where" ;;
        common:*) report "the shared frontend code includes $to: $where" ;;
        frontend:*:frontend:*) report "${from#frontend:} includes another frontend (${to#frontend:}): $where" ;;
        frontend:*:*) report "${from#frontend:} includes $to: $where" ;;
        cli:frontend:*) report "the command line includes more of ${to#frontend:} than its settings and entry: $where" ;;
        *) report "$from includes $to: $where" ;;
      esac
      continue
    fi
    if [[ $from == frontend:* && $target == frontends/common/*/* ]]; then
      folder=${target#frontends/common/}
      folder=${folder%%/*}
      [[ ${users[$folder]:-} == *" ${from#frontend:} "* ]] || users[$folder]="${users[$folder]:- }${from#frontend:} "
    fi
    if [ -n "$own" ] && [ "$target" != "$relative" ] && [[ $target == frontends/$own/* ]] &&
      [ "$target" != "frontends/$own/${own}_settings.hpp" ]; then
      report "what the command line sees of $own includes more of it than its settings: $where"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.hpp.in' \) -print0 | sort -z)
# What one frontend alone uses belongs in its folder.
for path in "$src"/frontends/common/*; do
  [ -d "$path" ] || {
    report "frontends/common holds a file outside its folders: ${path#"$src"/}"
    continue
  }
  folder=${path##*/}
  read -r -a names <<<"${users[$folder]:-}"
  [ ${#names[@]} -ge 2 ] || report "frontends/common/$folder is used by fewer than two frontends (${names[*]:-none})"
done
exit $status
