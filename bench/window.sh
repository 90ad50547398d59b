#!/usr/bin/env bash
# Window figures of the game beside the bare SDL2 program (bench/sdl_floor), in one run so that
# the ratios hold on a shared, noisy machine. Needs Xvfb (or a running display) and xdotool for
# the minimised case. Usage: bench/window.sh [BUILD_DIR] [RUNS]
# A whole windowed burger run (about three minutes) comes last; SKIP_BURGER=1 leaves it out.
set -euo pipefail
build=${1:-build}
runs=${2:-5}
game=$build/cookaboo
floor=$build/bench/sdl_floor
size=1920x1280

if [[ -z ${DISPLAY:-} ]]; then
  export DISPLAY=:97
  Xvfb "$DISPLAY" -screen 0 ${size}x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  sleep 1
fi

# A data directory where the parent has already answered the pop-ups, so the title stands still.
data=$(mktemp -d)
echo '{"ConsentSet":1,"Consent":1,"IsWeRated":1}' >"$data/settings.json"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
first_ms() { grep -o 'first frame presented after [0-9]*' | grep -o '[0-9]*$'; }

# CPU of a process over a window of seconds after it settled, in % of one core; and its peak RSS.
cpu_of() {
  local warm=$1 measure=$2 minimise=$3
  shift 3
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$warm"
  if [[ $minimise == 1 ]]; then
    # Without a window manager there is no minimising: unmapping hides the window the same way.
    xdotool search --sync --pid "$pid" 2>/dev/null | while read -r w; do xdotool windowminimize "$w" 2>/dev/null || true; xdotool windowunmap "$w"; done
    sleep 1
  fi
  local t0 t1
  t0=$(awk '{print $14+$15}' /proc/$pid/stat)
  sleep "$measure"
  t1=$(awk '{print $14+$15}' /proc/$pid/stat)
  local hwm
  hwm=$(awk '/VmHWM/{print $2}' /proc/$pid/status)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(((t1 - t0) * 100 / (measure * $(getconf CLK_TCK)))) $((hwm / 1024))"
}

echo "exec to first presented frame (ms), median of $runs, cold raster cache then warm:"
rm -rf "${XDG_CACHE_HOME:-$HOME/.cache}/cookaboo/raster"
for ((i = 0; i < runs; i++)); do
  "$floor" ${size/x/ } 2>&1 | first_ms >>/tmp/window_floor.$$
  rm -rf "${XDG_CACHE_HOME:-$HOME/.cache}/cookaboo/raster"
  "$game" --size $size --frames 2 --trace --data-dir "$data" 2>&1 | first_ms >>/tmp/window_cold.$$
  "$game" --size $size --frames 2 --trace --data-dir "$data" 2>&1 | first_ms >>/tmp/window_warm.$$
done
f=$(median </tmp/window_floor.$$) c=$(median </tmp/window_cold.$$) w=$(median </tmp/window_warm.$$)
rm -f /tmp/window_*.$$
echo "  floor $f  game $c ($(awk "BEGIN{printf \"%.2f\", $c/$f}")x)  warm cache $w ($(awk "BEGIN{printf \"%.2f\", $w/$f}")x)"

read -r fcpu fmem < <(cpu_of 3 5 0 "$floor" ${size/x/ } 20)
read -r tcpu tmem < <(cpu_of 8 10 0 "$game" --size $size --data-dir "$data")
read -r scpu _ < <(cpu_of 8 10 0 "$game" --size $size --data-dir "$data" --scene 1)
read -r mcpu _ < <(cpu_of 8 10 1 "$game" --size $size --data-dir "$data")
echo "CPU while standing still (% of one core): title $tcpu, selection $scpu, minimised title $mcpu (floor idle $fcpu)"
echo "resident memory (MB): floor $fmem, game on the title $tmem"

[[ ${SKIP_BURGER:-0} == 1 ]] && exit 0

# A whole burger run in the window, title to decoration, from a data directory of its own.
play=$(mktemp -d)
cp "$data/settings.json" "$play/"
trace=$(mktemp)
status=0
/usr/bin/time -v "$game" --size $size --autoplay burger --trace --data-dir "$play" 2>"$trace" >/dev/null || status=$?
field() { awk -F': ' -v k="$1" '$1 ~ k {print $2}' "$trace"; }
user=$(field 'User time') sys=$(field 'System time') wall=$(field 'Elapsed')
wall=$(awk -v t="$wall" 'BEGIN{n=split(t,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}')
peak=$(($(field 'Maximum resident') / 1024))
echo "whole windowed burger run$([[ $status == 0 ]] || echo " (FAILED, exit $status)"):"
awk -v u="$user" -v s="$sys" -v w="$wall" \
  'BEGIN{printf "  CPU %.1f s in %.1f s (%.2f cores)\n", u+s, w, (u+s)/w}'
echo "  peak resident memory $peak MB ($(awk "BEGIN{printf \"%.2f\", $peak/$fmem}")x the floor's first frame)"
# The game's own work in a frame, from its trace: the busiest frame of each scene (a scene shown
# more than once counts its worst), and the frame that starts each scene after the first.
awk '
  /busiest frame in / {
    line = $0; sub(/.*busiest frame in /, "", line)
    name = line; sub(/: [0-9.]+ ms .*/, "", name)
    ms = line; sub(/.*: /, "", ms); sub(/ ms.*/, "", ms); ms += 0
    if (!(name in worst)) order[++n] = name
    if (ms > worst[name]) worst[name] = ms
    cpu = line; sub(/.*, /, "", cpu); sub(/ ms on the CPU.*/, "", cpu)
    if (ms > top) { top = ms; topName = name; topCpu = cpu + 0 }
  }
  /scene change to / {
    line = $0; sub(/.*scene change to /, "", line)
    name = line; sub(/: [0-9]+ ms.*/, "", name)
    ms = line; sub(/.*: /, "", ms); sub(/ ms.*/, "", ms); ms += 0
    if (++changes == 1) next  # the first measured frame of the run, not a change
    if (ms > 25) ++slow
    if (ms > change) { change = ms; changeName = name }
  }
  END {
    printf "  busiest frame by scene (ms):"
    for (i = 1; i <= n; ++i) {
      short = order[i]; sub(/ Scene$/, "", short)
      printf "%s %s %.1f", (i > 1 ? "," : ""), short, worst[order[i]]
    }
    printf "\n  busiest frame of the run: %.1f ms in %s, %.1f ms of it on the game thread'"'"'s CPU\n", top, topName, topCpu
    printf "  worst scene-change frame: %d ms (to %s)\n", change, changeName
    printf "  scene-change frames over 25 ms: %d of %d\n", slow, changes - 1
  }' "$trace"
rm -rf "$play" "$trace"
