# shellcheck shell=bash
# What the shell tools share, sourced first by each of them:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Strict mode; `root`, the repository; the packages a tool needs; the
# optimised build tree that several tools use; how many tests run at once;
# an X server of the tool's own. Nothing here runs anything but the strict
# mode and `root`.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs what is missing of the packages named (tools/install-deps); a
# word that names a list in tools/ (build-packages, test-packages, ...)
# stands for the packages it lists.
needs() {
  local word packages=()
  for word in "$@"; do
    if [ -f "$root/tools/$word" ]; then
      # shellcheck disable=SC2207  # a list holds package names, one or more a line
      packages+=($(grep -v '^#' "$root/tools/$word"))
    else
      packages+=("$word")
    fi
  done
  "$root/tools/install-deps" "${packages[@]}"
}

# build/release, the optimised tree that tools/test, tools/soak and the
# tools needing the optimised program share: configured with the CMake
# options given before "--" (on top of those its cache holds), then built
# with the arguments after it (a target: --target lattice).
release_build() {
  local options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
  cmake --build "$root/build/release" "$@"
}

# Starts a command in the background at the lowest priority, so that it
# takes only the cores the work in the foreground leaves idle, in a session
# of its own, so that one kill ends everything it started
# (kill -TERM -- -PID, PID from $!). The kernel shares the cores between
# sessions (autogroups) whatever their processes' niceness, so the
# session's own priority is lowered too: with nice alone a build beside
# the release suite took half the cores and the suite 188 s in place of
# 113 s.
start_beside() {
  setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null || true; exec nice -n 19 "$@"' start_beside "$@" &
}

# How many tests CTest runs at once: twice the cores. Most of the suite's
# time goes in waiting (for a window, a terminal, a child to end) rather
# than computing, which would leave the cores idle at one test a core.
test_jobs() { echo $((2 * $(nproc))); }

# An X server of our own on a display it chooses (-displayfd), its screen
# WIDTHxHEIGHT (1280x1024 if not given), in place of one started before;
# DISPLAY and SDL_VIDEODRIVER=x11 name it. stop_xvfb stops it.
xvfb_pid=
start_xvfb() {
  stop_xvfb
  local fifo number=""
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/lattice-xvfb.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  xvfb_pid=$!
  # The number comes as soon as the server listens; reading it waits for that.
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "lattice: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$number" SDL_VIDEODRIVER=x11
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=
}
