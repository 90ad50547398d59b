#!/usr/bin/env bash
# Window figures of the game beside the bare SDL2 program (bench/sdl_floor), in one run so that
# the ratios hold on a shared, noisy machine. Needs Xvfb (or a running display) and xdotool for
# the minimised case. Usage: bench/window.sh [BUILD_DIR] [RUNS]
# Whole windowed runs of each dish (about three minutes each) come last: DISHES="burger sushi"
# picks some, DISHES= none; DETAIL=1 adds each scene's busiest frame. SIZE=2880x1920 measures a
# larger window (the display, when one is running, must be at least that large).
set -euo pipefail
build=${1:-build}
runs=${2:-5}
game=$build/cookaboo
floor=$build/bench/sdl_floor
size=${SIZE:-1920x1280}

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
echo "machine load while it ran: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"

# Headless: one frame of the game against the floor on SDL's dummy drivers; wall time from exec
# and peak memory, medians; then a whole headless croissant run's speed against real time.
for ((i = 0; i < runs; i++)); do
  /usr/bin/time -f "%e %M" "$game" --headless --frames 1 --data-dir "$data" 2>&1 >/dev/null | tail -1 >>/tmp/window_hgame.$$
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/bin/time -f "%e %M" "$floor" 2>&1 >/dev/null | tail -1 >>/tmp/window_hfloor.$$
done
hg=$(cut -d' ' -f1 /tmp/window_hgame.$$ | median) hgm=$(cut -d' ' -f2 /tmp/window_hgame.$$ | median)
hf=$(cut -d' ' -f1 /tmp/window_hfloor.$$ | median) hfm=$(cut -d' ' -f2 /tmp/window_hfloor.$$ | median)
rm -f /tmp/window_h*.$$
awk -v g="$hg" -v gm="$hgm" -v f="$hf" -v fm="$hfm" 'BEGIN{printf "headless one-frame start: game %.0f ms %.1f MB, floor on the dummy drivers %.0f ms %.1f MB (%.2fx, %.2fx)\n", g*1000, gm/1024, f*1000, fm/1024, g/f, gm/fm}'
hplay=$(mktemp -d)
dump=$(mktemp)
/usr/bin/time -o "$dump.time" -f "%e" "$game" --headless --autoplay croissant --data-dir "$hplay" --dump "$dump" >/dev/null 2>&1
hs=$(tail -1 "$dump.time")
frames=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frame"])' "$dump")
awk -v s="$hs" -v f="$frames" 'BEGIN{printf "headless croissant autoplay: %d frames (%.0f s of play) in %.2f s, %.0fx real time\n", f, f/60, s, f/60/s}'
rm -rf "$hplay" "$dump" "$dump.time"

dishes=${DISHES-burger noodles sushi croissant}
[[ ${SKIP_BURGER:-0} == 1 ]] && dishes=
[[ -z $dishes ]] && exit 0

field() { awk -F': ' -v k="$1" '$1 ~ k {print $2}' "$trace"; }
echo "whole windowed runs, title to decoration (busiest frame of the game's own work; frames over"
echo "16.7 and 33 ms of it; pictures rasterised on the drawing thread after the first frame; peak"
echo "memory beside the floor's first frame):"
for dish in $dishes; do
  # From a data directory of its own, so one run's settings never reach the next.
  play=$(mktemp -d)
  cp "$data/settings.json" "$play/"
  trace=$(mktemp)
  status=0
  /usr/bin/time -v "$game" --size $size --autoplay "$dish" --trace --data-dir "$play" 2>"$trace" >/dev/null || status=$?
  user=$(field 'User time') sys=$(field 'System time') wall=$(field 'Elapsed')
  wall=$(awk -v t="$wall" 'BEGIN{n=split(t,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}')
  peak=$(($(field 'Maximum resident') / 1024))
  over=$(grep -o 'frames over 16.7 ms: [0-9]*, over 33 ms: [0-9]* of [0-9]*' "$trace" | tail -1)
  drawn=$(grep -o 'after the first frame: [0-9]*; drawn before the worker had made them: [0-9]*' "$trace" | tail -1)
  load=$(cut -d' ' -f1 /proc/loadavg)
  # The busiest frame of each scene (a scene shown more than once counts its worst), the worst
  # scene-change frame and how many passed 25 ms.
  awk -v dish="$dish" -v st="$status" -v u="$user" -v s="$sys" -v w="$wall" -v peak="$peak" -v fmem="$fmem" \
    -v over="$over" -v drawn="$drawn" -v load="$load" -v detail="${DETAIL:-0}" '
    /busiest frame in / {
      line = $0; sub(/.*busiest frame in /, "", line)
      name = line; sub(/: [0-9.]+ ms .*/, "", name)
      ms = line; sub(/.*: /, "", ms); sub(/ ms.*/, "", ms); ms += 0
      if (!(name in worst)) order[++n] = name
      if (ms > worst[name]) worst[name] = ms
      if (ms > top) { top = ms; topName = name }
    }
    /scene change to / {
      line = $0; sub(/.*scene change to /, "", line)
      ms = line; sub(/.*: /, "", ms); sub(/ ms.*/, "", ms); ms += 0
      if (++changes == 1) next  # the first measured frame of the run, not a change
      if (ms > 25) ++slow
      if (ms > change) change = ms
    }
    END {
      split(over, o, /[^0-9.]+/); split(drawn, d, /[^0-9]+/)
      printf "  %-9s%s busiest %.1f ms (%s); over 16.7 ms %d, over 33 ms %d of %d frames; drawing-thread rasterisations %d (%d drawn late); peak %d MB (%.2fx); CPU %.1f s in %.1f s; scene changes over 25 ms %d of %d (worst %d ms); load %s\n",
        dish, (st == 0 ? "" : " (FAILED, exit " st ")"), top, topName, o[3], o[5], o[6], d[2], d[3], peak, peak / fmem,
        u + s, w, slow, changes - 1, change, load
      if (detail == 1) {
        printf "    busiest frame by scene (ms):"
        for (i = 1; i <= n; ++i) { short = order[i]; sub(/ Scene$/, "", short); printf "%s %s %.1f", (i > 1 ? "," : ""), short, worst[order[i]] }
        printf "\n"
      }
    }' "$trace"
  rm -rf "$play" "$trace"
done
