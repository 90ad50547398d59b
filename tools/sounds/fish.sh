# Sounds of the fishing game (scene 11), sourced by tools/make_sounds.sh. The catch, the splash
# and the bubbles are the shared ones.

# fish_reel: the line winding up, a quick run of soft ratchet ticks over a rising whirr
gen frt1 synth 0.014 whitenoise fade t 0 0.014 0.013 bandpass 2600 1.5q
tones frt2 0.035 "1300:0.6 820:0.3" fade t 0.001 $(decay 0.035)
place frtick 0.04 "frt1@0@0.7 frt2@0@1"
gen frwhirr synth 0.9 sine 180/420 fade h 0.08 0.9 0.3 tremolo 24 60 lowpass 1500
EV="frwhirr@0@0.35"
for k in $(seq 0 17); do EV+=" frtick@$(calc "$k * 0.048")@$(calc "1 - $k * 0.03")"; done
place fish_reel 0.95 "$EV"
finish fish_reel $FX

# fish_jelly: a jellyfish on the hook, a soft wobbly "uh-oh" sliding down, never a buzz
tones fj1 0.22 "523:0.6 1046:0.1" tremolo 9 35 fade t 0.01 0.22 0.08
tones fj2 0.36 "392:0.6 784:0.1" tremolo 7 45 fade t 0.01 $(decay 0.36)
place fish_jelly 0.62 "fj1@0@1 fj2@0.2@1"
finish fish_jelly $FX
