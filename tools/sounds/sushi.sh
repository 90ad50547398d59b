# The sushi line's sounds, sourced by tools/make_sounds.sh (its helpers gen, tones, place,
# loopify, finish; $tmp, $FX, $LOOP). The pot's boiling reuses boil_loop, the knife chop.

RANDOM=20241205  # our own seed, so the grains fall alike whichever lines come before

# sushi_fire_loop: the gas flame under the pot — a soft, steady roar with a faint flutter
gen sf_bed synth 2.25 brownnoise lowpass 700 highpass 60 tremolo 4 15
gen sf_air synth 2.25 pinknoise bandpass 1400 0.7q tremolo 7 25
place sushi_fire_loop 2.25 "sf_bed@0@0.9 sf_air@0@0.18"
loopify sushi_fire_loop 2 0.2
finish sushi_fire_loop $LOOP

# sushi_water_pour: water poured from the jug into the pot, swelling in and trickling away
gen swp_bed synth 1.3 pinknoise bandpass 1000 0.8q tremolo 7 40 lowpass 3200 fade h 0.12 1.3 0.45
for k in 1 2 3; do
  gen "swp_g$k" synth 0.07 sine "$((420 + k * 130))/$((1100 + k * 260))" fade h 0.005 0.07 0.035
done
place sushi_water_pour 1.35 "swp_bed@0@1 swp_g1@0.25@0.3 swp_g2@0.55@0.25 swp_g3@0.8@0.25 swp_g1@1.0@0.2"
finish sushi_water_pour $FX

# sushi_drip: three drops of vinegar plinking into the rice
for k in 1 2 3; do
  gen "sd$k" synth 0.09 sine "$((700 + k * 120))/$((1700 + k * 200))" fade h 0.003 0.09 0.05
done
place sushi_drip 0.6 "sd1@0@1 sd2@0.17@0.85 sd3@0.36@0.75"
finish sushi_drip $FX

# Grains falling: many tiny ticks spread over the take, thinning out at the end.
# grains TAKE COUNT SPAN FREQ
grains() {
  local i a
  EV=""
  gen "${1}_t" synth 0.006 whitenoise fade t 0 0.006 0.006 bandpass "$4" 1q
  for ((i = 0; i < $2; i++)); do
    a=$RANDOM
    EV+=" ${1}_t@$(calc "$a * $3 / 32768")@$(calc "0.4 + ($RANDOM % 60) / 100")"
  done
}

# sushi_sprinkle: sugar shaken out — a light, bright rattle
grains ssp 70 0.55 5200
place sushi_sprinkle 0.7 "$EV"
S "$tmp/sushi_sprinkle.wav" $W "$tmp/ssp_f.wav" fade h 0.02 0.7 0.25
mv "$tmp/ssp_f.wav" "$tmp/sushi_sprinkle.wav"
finish sushi_sprinkle $FX

# sushi_shake: salt from the shaker — three quick shakes
grains ssh 24 0.12 4200
place ssh_one 0.14 "$EV"
place sushi_shake 0.62 "ssh_one@0@1 ssh_one@0.2@0.9 ssh_one@0.4@0.8"
finish sushi_shake $FX

# sushi_rice: rice grains pouring — a dense, soft patter
grains sri 200 0.95 2600
gen sri_bed synth 1.0 pinknoise bandpass 2200 1q fade h 0.08 1.0 0.35
place sushi_rice 1.05 "$EV sri_bed@0@0.12"
S "$tmp/sushi_rice.wav" $W "$tmp/sri_f.wav" fade h 0.03 1.05 0.35
mv "$tmp/sri_f.wav" "$tmp/sushi_rice.wav"
finish sushi_rice $FX
