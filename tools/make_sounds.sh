#!/usr/bin/env bash
# Remakes every sound of the game in assets/sounds/ from nothing but sox and espeak-ng
# (awk does the little decimal arithmetic).
# Run it from anywhere; it wipes the folder's .ogg files first, so a run always gives the
# whole set and nothing stale survives.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out="$here/../assets/sounds"
mkdir -p "$out"
rm -f "$out"/*.ogg

tmp=$(mktemp -d)
trap '[[ -n ${KEEP_TMP:-} ]] && echo "kept $tmp" || rm -rf "$tmp"' EXIT  # KEEP_TMP=1 to inspect the takes

R=22050          # one rate for everything: small files, plenty for soft sounds
RANDOM=20240611  # same crackle and bubble positions on every run

# calc EXPR   arithmetic on decimals (bash has only integers)
calc() { awk "BEGIN { printf \"%.4f\", $1 }"; }

# -R makes sox's noise repeatable, so a rerun gives the same files.
S() { sox -R -V1 "$@"; }

# Intermediate files are mono float wav, so mixing steps never clip before the final norm.
W="-r $R -c 1 -e floating-point -b 32"

# gen NAME effects...   synthesise from nothing into $tmp/NAME.wav
gen() { local n=$1; shift; S -n $W "$tmp/$n.wav" "$@"; }

# tones NAME DUR "freq:amp freq:amp ..." effects...   several sines summed into one mono take
tones() {
  local n=$1 d=$2 list=$3; shift 3
  local waves=() mix="" i=0 p
  for p in $list; do
    i=$((i + 1))
    waves+=(sine "${p%%:*}")
    mix+="${mix:+,}${i}v${p##*:}"
  done
  S -r $R -c "$i" -n $W "$tmp/$n.wav" synth "$d" "${waves[@]}" remix "$mix" "$@"
}

# Bell-like decay: three linear fades multiply into (1-t)^3 — long ring, soft end, no click.
decay() { echo "fade t 0 $1 $1 fade t 0 $1 $1 fade t 0 $1 $1"; }

# place NAME LEN "file@offset@vol ..."   lay takes on a silent bed of LEN seconds
place() {
  local n=$1 len=$2 list=$3 args=() e f o v
  S -n $W "$tmp/bed_$n.wav" trim 0 "$len"
  for e in $list; do
    IFS=@ read -r f o v <<<"$e"
    args+=(-v "$v" -t sox "|sox -V1 $tmp/$f.wav -p pad $o")
  done
  S -m -v 1 "$tmp/bed_$n.wav" "${args[@]}" $W "$tmp/$n.wav" trim 0 "$len"
}

# loopify NAME LEN XF   $tmp/NAME.wav must be LEN+XF long (both whole samples); its tail is
# crossfaded (equal power) into its head, giving exactly LEN seconds that wrap without a seam.
loopify() {
  local n=$1 len=$2 xf=$3
  S "$tmp/$n.wav" $W "$tmp/${n}_h.wav" trim 0 "$xf" fade q "$xf"
  S "$tmp/$n.wav" $W "$tmp/${n}_t.wav" trim "$len" "$xf" fade q 0 "$xf" "$xf"
  S "$tmp/$n.wav" $W "$tmp/${n}_m.wav" trim "$xf" "$(calc "$len - $xf")"
  S -m -v 1 "$tmp/${n}_h.wav" -v 1 "$tmp/${n}_t.wav" $W "$tmp/${n}_x.wav"
  S "$tmp/${n}_x.wav" "$tmp/${n}_m.wav" $W "$tmp/${n}_l.wav"
  # The encoder smears the first and last few samples a little, which can tick at the wrap.
  # So: in each eighth of the loop take the point where the wave is nearest zero and flattest,
  # try starting the loop there, and keep the start whose encoded wrap is smoothest.
  local at best="" c err
  for at in $(S "$tmp/${n}_l.wav" -t dat - | awk '
      !/^;/ { v = $2 + 0; x[i++] = v }
      END { for (k = 0; k < 8; k++) { b = ""
              for (j = int(i * k / 8) + 1; j < int(i * (k + 1) / 8); j++) {
                c = (x[j] < 0 ? -x[j] : x[j]) + 3 * (x[j] > x[j-1] ? x[j] - x[j-1] : x[j-1] - x[j])
                if (b == "" || c < b) { b = c; at = j } }
              print at } }'); do
    S "$tmp/${n}_l.wav" $W "$tmp/${n}_a.wav" trim "${at}s"
    S "$tmp/${n}_l.wav" $W "$tmp/${n}_b.wav" trim 0 "${at}s"
    S "$tmp/${n}_a.wav" "$tmp/${n}_b.wav" $W "$tmp/${n}_r.wav"
    S "$tmp/${n}_r.wav" -r $R -c 1 -C 3 "$tmp/${n}_r.ogg" norm $LOOP  # as finish will
    # wrap error: the first sample against a straight line through the last two
    err=$(S "$tmp/${n}_r.ogg" -t dat - | awk '!/^;/ { v = $2 + 0; if (!n++) f = v; q = p; p = v }
      END { e = f - 2 * p + q; printf "%.6f", (e < 0 ? -e : e) }')
    if [[ -z $best ]] || awk -v e="$err" -v b="$best" 'BEGIN { exit !(e < b) }'; then
      best=$err c=$at
    fi
  done
  S "$tmp/${n}_l.wav" $W "$tmp/${n}_a.wav" trim "${c}s"
  S "$tmp/${n}_l.wav" $W "$tmp/${n}_b.wav" trim 0 "${c}s"
  S "$tmp/${n}_a.wav" "$tmp/${n}_b.wav" $W "$tmp/$n.wav"
}

# finish NAME PEAK_DB   normalise and write assets/sounds/NAME.ogg
finish() { S "$tmp/$1.wav" -r $R -c 1 -C 3 "$out/$1.ogg" norm "$2"; }

FX=-3     # one-shot effects
LOOP=-6   # loops run for seconds under everything else, so they sit lower
MUSIC=-12 # background music stays well under the effects

# ---------------------------------------------------------------- one-shot effects

# click: a tiny wooden tick for picking something up
gen click synth 0.05 sine 1900/900 fade t 0.001 0.05 0.045 $(decay 0.05) lowpass 5000
finish click $FX

# pop: a quick rising bloop
gen pop synth 0.13 sine 260/1100 fade q 0.004 0.13 0.07 lowpass 4000
finish pop $FX

# button: a soft round "bup"
tones button 0.11 "880:0.7 1320:0.2 440:0.3" fade t 0.003 0.11 0.1 $(decay 0.11) lowpass 4000
finish button $FX

# success: a bright rising three-note chime (C6 E6 G6)
tones s1 0.45 "1047:0.7 2094:0.15" fade t 0.003 $(decay 0.45)
tones s2 0.45 "1319:0.7 2638:0.15" fade t 0.003 $(decay 0.45)
tones s3 0.55 "1568:0.7 3136:0.15" fade t 0.003 $(decay 0.55)
place success 0.75 "s1@0@1 s2@0.09@1 s3@0.18@1"
finish success $FX

# end: a little fanfare, arpeggio up into a held major chord
fan() { tones "$1" "$2" "$3:0.6 $(calc "$3*2"):0.2 $(calc "$3*3"):0.08" fade t 0.01 $(decay "$2") lowpass 5000; }
fan f1 0.2 784; fan f2 0.2 1047; fan f3 0.2 1319
fan f4 0.6 1047; fan f5 0.6 1319; fan f6 0.6 1568; fan f7 0.6 523
place end 1.05 "f1@0@1 f2@0.11@1 f3@0.22@1 f4@0.4@0.8 f5@0.4@0.8 f6@0.4@0.8 f7@0.4@0.6"
finish end $FX

# whoosh: a breath of filtered noise that swells and fades
gen whoosh synth 0.38 pinknoise fade h 0.16 0.38 0.22 bandpass 900 0.6q lowpass 2500 flanger 0 2 0 71 0.5 sine 25 lin
finish whoosh $FX

# sparkle: a scatter of high glassy pings
sp=0
for f in 2637 3520 3136 4186 3951 4699; do
  sp=$((sp + 1))
  tones "sp$sp" 0.28 "$f:0.7 $(calc "$f*2"):0.1" fade t 0.002 $(decay 0.28)
done
place sparkle 0.65 "sp1@0@1 sp2@0.06@0.9 sp3@0.12@0.8 sp4@0.2@0.7 sp5@0.27@0.6 sp6@0.35@0.5"
finish sparkle $FX

# beep: a friendly scanner bip, sine only so it never stings
tones beep 0.14 "1400:0.8 2800:0.1" fade h 0.006 0.14 0.02
finish beep $FX

# coin: two quick bright notes, the second ringing out
tones c1 0.09 "988:0.6 1976:0.15" fade t 0.002 0.09 0.02
tones c2 0.4 "1319:0.6 2638:0.15" fade t 0.002 $(decay 0.4)
place coin 0.5 "c1@0@1 c2@0.08@1"
finish coin $FX

# cash_register: a mechanical "ka" then a bell "ching"
gen ka1 synth 0.03 whitenoise fade t 0.001 0.03 0.028 bandpass 1800 1q
tones ka2 0.06 "180:0.8 90:0.4" fade t 0.002 $(decay 0.06)
tones ching 0.75 "2093:0.5 2637:0.35 3136:0.3 5200:0.05" fade t 0.002 $(decay 0.75)
place cash_register 0.9 "ka1@0@0.6 ka2@0@1 ka1@0.06@0.5 ching@0.12@1"
finish cash_register $FX

# chop: the knife thunks onto the board
tones chop1 0.14 "200:0.8 100:0.5" fade t 0.001 $(decay 0.14) lowpass 1500
gen chop2 synth 0.025 brownnoise fade t 0.001 0.025 0.024 lowpass 3000
place chop 0.16 "chop1@0@1 chop2@0@0.7"
finish chop $FX

# cut: a soft slice, "shhk"
gen cut synth 0.22 whitenoise fade h 0.07 0.22 0.15 bandpass 3500 1q lowpass 7000
finish cut $FX

# splash: a splash of water with a couple of droplets after it
gen spl synth 0.5 pinknoise fade t 0.005 $(decay 0.5) lowpass 2200 highpass 200
gen dr1 synth 0.05 sine 600/1500 fade h 0.003 0.05 0.03
gen dr2 synth 0.05 sine 700/1700 fade h 0.003 0.05 0.03
place splash 0.6 "spl@0@1 dr1@0.14@0.5 dr2@0.3@0.4"
finish splash $FX

# bubble: one round blip
gen bubble synth 0.1 sine 350/1300 fade h 0.004 0.1 0.04
finish bubble $FX

# catch: a cheerful scoop up and a ping
gen ca1 synth 0.12 triangle 520/1040 fade h 0.005 0.12 0.04 lowpass 3000
tones ca2 0.3 "1568:0.6 3136:0.1" fade t 0.002 $(decay 0.3)
place catch 0.42 "ca1@0@0.8 ca2@0.1@1"
finish catch $FX

# drop: a falling bloop and a soft landing
gen dp1 synth 0.18 sine 900/250 fade h 0.004 0.18 0.05
tones dp2 0.1 "120:0.8 60:0.4" fade t 0.002 $(decay 0.1)
place drop 0.28 "dp1@0@1 dp2@0.16@0.9"
finish drop $FX

# crank: one ratchet tick of the noodle machine's handle
gen cr1 synth 0.012 whitenoise fade t 0 0.012 0.011 bandpass 3000 1.5q
tones cr2 0.04 "1100:0.6 700:0.3" fade t 0.001 $(decay 0.04)
place crank 0.06 "cr1@0@0.8 cr2@0@1"
finish crank $FX

# bell: a clear ding
tones bell 0.95 "1568:0.6 3136:0.15 4328:0.06 784:0.12" fade t 0.002 $(decay 0.95)
finish bell $FX

# loading_tick: a very light tick for the loading bar
tones loading_tick 0.035 "2600:0.7 1300:0.2" fade t 0.001 $(decay 0.035)
finish loading_tick -9

# ---------------------------------------------------------------- loops
# Each is made LEN+XF long, then its tail is crossfaded into its head (loopify). Steady tones
# use whole Hz over whole seconds, so they are in phase across the crossfade too.

# conveyor_loop: a soft rumble with a gently pulsing whirr
gen cv1 synth 2.25 brownnoise lowpass 250
tones cv2 2.25 "60:0.5 120:0.3 240:0.15" tremolo 8 40
place conveyor_loop 2.25 "cv1@0@0.8 cv2@0@0.4"
loopify conveyor_loop 2 0.2
finish conveyor_loop $LOOP

# Scattered takes at repeatable random places. These append to EV rather than print, because
# a $(...) subshell would reseed RANDOM and make every run different.
# crackles TAKE COUNT SPAN VOL
crackles() {
  local i a b
  for ((i = 0; i < $2; i++)); do
    a=$RANDOM b=$((40 + RANDOM % 60))
    EV+=" $1@$(calc "$a * $3 / 32768")@$(calc "$b * $4 / 100")"
  done
}
# bubbles COUNT SPAN VOL   (bubble takes bb1..bb4, made below)
bubbles() {
  local i a b c
  for ((i = 0; i < $1; i++)); do
    a=$((1 + RANDOM % 4)) b=$RANDOM c=$((50 + RANDOM % 50))
    EV+=" bb$a@$(calc "$b * $2 / 32768")@$(calc "$c * $3 / 100")"
  done
}

# sizzle_loop: frying — a hiss with little pops of fat
gen sz_bed synth 3.3 whitenoise highpass 2500 lowpass 8000 tremolo 3 20
gen crk synth 0.006 whitenoise fade t 0 0.006 0.006 bandpass 3000 0.8q
EV="sz_bed@0@0.35"; crackles crk 60 3.28 1
place sizzle_loop 3.3 "$EV"
loopify sizzle_loop 3 0.3
finish sizzle_loop $LOOP

# bubbles of four sizes for the pot and the fryer
for k in 1 2 3 4; do
  lo=$((170 + k * 45)); hi=$((lo * 5 / 2))
  gen "bb$k" synth 0.045 sine "$lo/$hi" fade h 0.004 0.045 0.02
done

# boil_loop: a pot bubbling away over a low simmer
gen bl_bed synth 3.3 brownnoise lowpass 500
EV="bl_bed@0@0.5"; bubbles 36 3.25 1
place boil_loop 3.3 "$EV"
loopify boil_loop 3 0.3
finish boil_loop $LOOP

# fryer_loop: oil in the fryer — denser, finer sizzle over small busy bubbles
gen fr_bed synth 3.3 pinknoise highpass 1800 lowpass 7000 tremolo 5 25
gen crk2 synth 0.004 whitenoise fade t 0 0.004 0.004 bandpass 4500 0.8q
EV="fr_bed@0@0.4"; crackles crk2 90 3.28 0.8; bubbles 24 3.25 0.35
place fryer_loop 3.3 "$EV"
loopify fryer_loop 3 0.3
finish fryer_loop $LOOP

# pour_loop: a steady trickle of liquid with a few gurgles
gen po_bed synth 2.25 pinknoise bandpass 1100 0.9q tremolo 6 35 lowpass 3000
for k in 1 2; do
  gen "gl$k" synth 0.06 sine "$((500 + k * 150))/$((1200 + k * 300))" fade h 0.005 0.06 0.03
done
place pour_loop 2.25 "po_bed@0@1 gl1@0.3@0.25 gl2@0.9@0.2 gl1@1.4@0.22 gl2@1.85@0.2"
loopify pour_loop 2 0.2
finish pour_loop $LOOP

# squeeze_loop: a soft squishy squeeze of a sauce bottle
gen sq1 synth 1.2 brownnoise bandpass 650 1.2q tremolo 9 70
tones sq2 1.2 "150:0.5 300:0.2" tremolo 9 80 lowpass 1000
place squeeze_loop 1.2 "sq1@0@1 sq2@0@0.25"
loopify squeeze_loop 1 0.2
finish squeeze_loop $LOOP

# oven_loop: a warm low hum with a fan's soft air
tones ov1 2.25 "100:0.5 200:0.2 300:0.08"
gen ov2 synth 2.25 brownnoise lowpass 600
place oven_loop 2.25 "ov1@0@0.6 ov2@0@0.6"
loopify oven_loop 2 0.2
finish oven_loop $LOOP

# ---------------------------------------------------------------- voices
# One bright, slow voice; each clip is trimmed, then all are brought to one loudness (RMS),
# keeping the peak under -2 dB.

VOICE_RMS=-16
say() { # say NAME "words"
  local n=$1 rms pk g
  espeak-ng -v en-us+f4 -s 128 -p 78 -a 140 -w "$tmp/${n}_raw.wav" "$2"
  S "$tmp/${n}_raw.wav" $W "$tmp/${n}_s.wav" \
    highpass 120 treble 3 silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
  S "$tmp/${n}_s.wav" $W "$tmp/${n}_t.wav" fade t 0.01 0 0.04 pad 0.03 0.05
  rms=$(S "$tmp/${n}_t.wav" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
  pk=$(S "$tmp/${n}_t.wav" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
  g=$(awk -v t="$VOICE_RMS" -v r="$rms" -v p="$pk" 'BEGIN { g = t - r; if (p + g > -2) g = -2 - p; printf "%.2f", g }')
  S "$tmp/${n}_t.wav" -r $R -c 1 -C 3 "$out/$n.ogg" gain "$g"
}
say cheer_yummy "Yummy!"
say cheer_great_job "Great job!"
say cheer_well_done "Well done!"
say cheer_wow "Wow!"
say lets_play "Let's play!"
say lets_get_creative "Let's get creative!"

# ---------------------------------------------------------------- music
# music_menu: eight bars in C major at 100 bpm (an eighth is 0.3 s = 6615 samples, so every
# note lands on a whole sample and the loop is exactly 19.2 s). Each note fades to silence
# at its own end, so the last note wraps into the first with no seam.

E8=6615
# voice NAME WAVE VOL "semitones-from-A4:eighths ..."   (r = rest)
voice() {
  local n=$1 wave=$2 vol=$3 list=$4 files=() i=0 p st len d
  for p in $list; do
    i=$((i + 1)); st=${p%%:*}; len=$(( ${p##*:} * E8 ))
    d=$(calc "$len / $R")
    if [[ $st == r ]]; then
      S -n $W "$tmp/${n}_$i.wav" trim 0 "${len}s"
    elif [[ $wave == pluck ]]; then
      S -n $W "$tmp/${n}_$i.wav" synth "${len}s" pluck "%$st" vol "$vol" fade t 0.005 "$d" 0.05
    else
      S -r $R -c 2 -n $W "$tmp/${n}_$i.wav" \
        synth "${len}s" "$wave" "%$st" sine "%$((st + 12))" remix "1v$vol,2v$(calc "$vol / 5")" \
        fade t 0.015 "$d" "$(calc "$d * 0.6")"
    fi
    files+=("$tmp/${n}_$i.wav")
  done
  S "${files[@]}" $W "$tmp/$n.wav"
}

# C5=3 D5=5 E5=7 F5=8 G5=10 A5=12 B5=14 C6=15 D6=17
voice mel triangle 0.5 "7:2 10:2 15:3 10:1  12:2 8:2 12:3 15:1  14:2 10:2 5:2 10:2  7:2 5:1 7:1 3:4
                       15:2 12:2 7:2 12:2  8:2 12:1 15:1 12:2 8:2  10:2 14:2 17:2 14:2  15:4 r:2 10:2"
# bass, root and fifth on each beat: C F G C Am F G C
voice bas sine 0.6 "-21:2 -26:2 -21:2 -26:2  -28:2 -21:2 -28:2 -21:2  -26:2 -19:2 -26:2 -19:2  -21:2 -26:2 -21:2 -26:2
                    -24:2 -17:2 -24:2 -17:2  -28:2 -21:2 -28:2 -21:2  -26:2 -19:2 -26:2 -19:2  -21:2 -26:2 -21:4"
# soft plucked chords on beats two and four
chord() { echo "r:2 $1:2 r:2 $1:2"; }
voice ch1 pluck 0.3 "$(chord -9) $(chord -4) $(chord -2) $(chord -9) $(chord 0) $(chord -4) $(chord -2) $(chord -9)"
voice ch2 pluck 0.3 "$(chord -5) $(chord 0) $(chord 2) $(chord -5) $(chord 3) $(chord 0) $(chord 2) $(chord -5)"
voice ch3 pluck 0.3 "$(chord -2) $(chord 3) $(chord 5) $(chord -2) $(chord 7) $(chord 3) $(chord 5) $(chord -2)"
S -m -v 1 "$tmp/mel.wav" -v 0.8 "$tmp/bas.wav" -v 0.35 "$tmp/ch1.wav" -v 0.35 "$tmp/ch2.wav" \
  -v 0.35 "$tmp/ch3.wav" $W "$tmp/music_menu.wav" lowpass 6000 trim 0 "$((64 * E8))s"
finish music_menu $MUSIC

# ---------------------------------------------------------------- each line's own sounds
# tools/sounds/NAME.sh holds the sounds of one line of stations, made with the helpers above.
for part in "$here"/sounds/*.sh; do
  [[ -e $part ]] && source "$part"
done

echo "made $(ls "$out"/*.ogg | wc -l) sounds in $out"
