#!/usr/bin/env bash
# The editor's CPU use in a real window while the pointer moves, and idle.
#
# Usage: bench/window_cpu.sh [TANODRAW [RUNS]]
#   TANODRAW  the editor to measure (default: build/tanodraw of this tree)
#   RUNS      how many times to measure (default 5); the medians come last
# Environment: TANODRAW_DISPLAY=hercules measures the Hercules mode instead
# of the colour mode; MOVES_PER_SECOND (200) and SECONDS_EACH (10) set the
# pace and the length of each interval; PERF_DATA=FILE records a profile
# of the editor (perf record -g) over the moving interval of the first run.
#
# What it starts: a private Xvfb server (1280x1024x24, the display number
# it picks itself, read from -displayfd), and on it "tanodraw DEMO" in a
# scratch folder holding a copy of data/DEMO.TNO (SDL on X11, audio on
# SDL's dummy driver).  No window manager.
#
# Readiness: as the window tests do it, the editor is ready once its window
# is shown with the title "DEMO.TNO - TANODRAW" (xdotool search --sync): the
# title is set when the main loop waits for input, the diagram open and
# drawn.  Nothing is measured before.
#
# How the pointer moves: xdotool moves the X pointer within the window's
# drawing area (away from its borders, where the editor scrolls, and from
# the command panel) along a smooth closed curve, MOVES_PER_SECOND moves a
# second for SECONDS_EACH seconds, in batches of a tenth of a second, each
# batch paced to its share of the clock (the pause between moves shrinks
# when xdotool itself takes time).
#
# What it reports, per run: the CPU time of the editor's whole process (all
# its threads: utime + stime of /proc/PID/stat, in clock ticks) as a
# percentage of one core over three intervals: idle (after readiness,
# nothing happening), moving (the pointer moving) and idle again (after the
# moves); and the moves actually made per second.  Then the median of each
# over the runs.  The exit status is 1 when the median moving figure is 10 %
# or more, or an idle one 1 % or more.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-$top/build/tanodraw}
runs=${2:-5}
rate=${MOVES_PER_SECOND:-200}
seconds=${SECONDS_EACH:-10}
display_mode=${TANODRAW_DISPLAY:-}

for tool in Xvfb xdotool awk; do
  command -v "$tool" >/dev/null || { echo "window_cpu: $tool is needed" >&2; exit 2; }
done
[ -x "$editor" ] || { echo "window_cpu: no editor at $editor" >&2; exit 2; }
editor=$(cd "$(dirname "$editor")" && pwd)/$(basename "$editor")

scratch=$(mktemp -d /tmp/window_cpu.XXXXXX)
xvfb_pid=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

ticks_per_second=$(getconf CLK_TCK)
now_ns() { date +%s%N; }

# utime + stime of the whole process, in clock ticks (fields 14 and 15;
# the command name in parentheses may hold blanks, so count after it).
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

# Percent of one core the editor used between two readings.
percent() {  # ticks0 ticks1 ns0 ns1
  awk -v t0="$1" -v t1="$2" -v n0="$3" -v n1="$4" -v hz="$ticks_per_second" \
    'BEGIN { printf "%.2f", 100 * (t1 - t0) / hz / ((n1 - n0) / 1e9) }'
}

# Waits for the given interval without any work of our own.
idle_for() { sleep "$1"; }

# The positions of the moves, relative to the window: a Lissajous curve in
# the drawing area (the left 80 % of the picture, away from its borders).
moves_file=$scratch/moves
make_moves() {  # window_w window_h count
  awk -v w="$1" -v h="$2" -v n="$3" 'BEGIN {
    cx = w * 0.42; cy = h * 0.5; ax = w * 0.28; ay = h * 0.3;
    for (i = 0; i < n; ++i) {
      t = i * 2 * 3.14159265 / 400;
      printf "%d %d\n", cx + ax * sin(3 * t), cy + ay * sin(2 * t + 0.5);
    }
  }' >"$moves_file"
}

# Moves the pointer over window $1 through the positions in moves_file,
# rate moves a second; prints the moves per second actually made.
move_pointer() {
  local window=$1 total batch_size pause start batch_start elapsed_ms due_ms i
  total=$(wc -l <"$moves_file")
  batch_size=$((rate / 10))
  [ "$batch_size" -ge 1 ] || batch_size=1
  pause=$(awk -v r="$rate" 'BEGIN { printf "%.6f", 1 / r }')
  start=$(now_ns)
  local -a positions
  mapfile -t positions <"$moves_file"
  for ((i = 0; i < total; i += batch_size)); do
    batch_start=$(now_ns)
    local -a args=()
    local j
    for ((j = i; j < i + batch_size && j < total; ++j)); do
      args+=(mousemove --window "$window" ${positions[j]} sleep "$pause")
    done
    xdotool "${args[@]}"
    # The next batch starts when its share of the clock comes; a batch that
    # took longer than its share shortens the pauses of the next.
    elapsed_ms=$((($(now_ns) - batch_start) / 1000000))
    due_ms=$((batch_size * 1000 / rate))
    if [ "$elapsed_ms" -gt "$due_ms" ]; then
      pause=$(awk -v p="$pause" -v e="$elapsed_ms" -v d="$due_ms" -v n="$batch_size" \
        'BEGIN { p -= (e - d) / 1000 / n; if (p < 0) p = 0; printf "%.6f", p }')
    fi
    local ahead_ms=$(((i + batch_size) * 1000 / rate - ($(now_ns) - start) / 1000000))
    [ "$ahead_ms" -gt 0 ] && sleep "$(awk -v a="$ahead_ms" 'BEGIN { printf "%.3f", a / 1000 }')"
  done
  awk -v n="$total" -v ns="$(($(now_ns) - start))" 'BEGIN { printf "%.0f", n / (ns / 1e9) }'
}

# A private X server; its display number comes through a pipe.
mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$scratch/displayfd" \
  >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
read -r -t 30 number <"$scratch/displayfd" || true
[ -n "$number" ] || { echo "window_cpu: Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=:$number

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "editor: $editor"
echo "machine: $(nproc) cores, $(uname -m), Xvfb $(dpkg-query -W -f '${Version}' xvfb 2>/dev/null || echo "(version unknown)")"
echo "mode: ${display_mode:-colour}; $rate moves/s for ${seconds}s; intervals of ${seconds}s"
printf "%-4s %10s %10s %10s %10s\n" run "idle %" "moving %" "after %" "moves/s"
results=$scratch/results
: >"$results"
for ((run = 1; run <= runs; ++run)); do
  work=$scratch/work$run
  mkdir -p "$work"
  cp "$top/data/DEMO.TNO" "$work/DEMO.TNO"
  mode_env=()
  [ -n "$display_mode" ] && mode_env=(TANODRAW_DISPLAY="$display_mode")
  (cd "$work" && exec env -u TANODRAW_DISPLAY -u TANODRAW_BACKEND -u TANODRAW_SCRIPT -u TANODRAW_LOG -u TANODRAW_MOUSE \
    -u TANODRAW_FULLSCREEN SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy TANOUSER="$work" "${mode_env[@]}" \
    "$editor" DEMO >"$work/out.log" 2>&1) &
  editor_pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --all --pid "$editor_pid" --name '^DEMO\.TNO - TANODRAW$' |
    head -n 1) || true
  [ -n "$window" ] || { echo "window_cpu: no editor window" >&2; cat "$work/out.log" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  make_moves "$WIDTH" "$HEIGHT" $((rate * seconds))

  t0=$(cpu_ticks "$editor_pid"); n0=$(now_ns)
  idle_for "$seconds"
  perf_pid=""
  if [ -n "${PERF_DATA:-}" ] && [ "$run" = 1 ]; then
    perf record -q -g -p "$editor_pid" -o "$PERF_DATA" >/dev/null 2>&1 &
    perf_pid=$!
  fi
  t1=$(cpu_ticks "$editor_pid"); n1=$(now_ns)
  moved=$(move_pointer "$window")
  [ -n "$perf_pid" ] && kill -INT "$perf_pid" && wait "$perf_pid" || true
  t2=$(cpu_ticks "$editor_pid"); n2=$(now_ns)
  idle_for "$seconds"
  t3=$(cpu_ticks "$editor_pid"); n3=$(now_ns)

  idle=$(percent "$t0" "$t1" "$n0" "$n1")
  moving=$(percent "$t1" "$t2" "$n1" "$n2")
  after=$(percent "$t2" "$t3" "$n2" "$n3")
  printf "%-4s %10s %10s %10s %10s\n" "$run" "$idle" "$moving" "$after" "$moved"
  echo "$idle $moving $after $moved" >>"$results"

  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
done
idle=$(awk '{ print $1 }' "$results" | median)
moving=$(awk '{ print $2 }' "$results" | median)
after=$(awk '{ print $3 }' "$results" | median)
printf "%-4s %10s %10s %10s %10s\n" median "$idle" "$moving" "$after" "$(awk '{ print $4 }' "$results" | median)"
awk -v i="$idle" -v m="$moving" -v a="$after" 'BEGIN { exit !(m < 10 && i < 1 && a < 1) }' || {
  echo "window_cpu: over 10 % moving or 1 % idle" >&2
  exit 1
}
