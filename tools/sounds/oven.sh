# The croissant's oven: its door, the soldering iron, the tape and the bell when it has baked.
# Sourced by tools/make_sounds.sh (helpers gen/tones/place/decay/crackles/finish); the hum is
# oven_loop. Its own seed keeps the weld's crackle the same whatever line is sourced first.
RANDOM=61414

# oven_door: the door swings open, a soft metal clunk and a little creak
tones od1 0.16 "150:0.8 300:0.3 95:0.4" fade t 0.002 $(decay 0.16) lowpass 1800
gen od2 synth 0.22 sine 420/640 fade h 0.03 0.22 0.12 tremolo 28 60 lowpass 2500
place oven_door 0.4 "od2@0@0.45 od1@0.17@1"
finish oven_door $FX

# oven_door_close: a firmer clunk with a tiny latch click after it
tones oc1 0.2 "120:0.8 240:0.3 80:0.5" fade t 0.002 $(decay 0.2) lowpass 1500
tones oc2 0.04 "2200:0.6 1100:0.3" fade t 0.001 $(decay 0.04)
place oven_door_close 0.32 "oc1@0@1 oc2@0.09@0.45"
finish oven_door_close $FX

# oven_weld: the iron's buzzing crackle with a scatter of tiny sparks
gen ow_bed synth 1.0 sawtooth 110 tremolo 33 50 lowpass 900 fade h 0.05 1.0 0.25
gen ow_hiss synth 1.0 whitenoise highpass 3000 lowpass 7000 tremolo 11 60 fade h 0.05 1.0 0.3
gen owc synth 0.008 whitenoise fade t 0 0.008 0.008 bandpass 4000 0.8q
EV="ow_bed@0@0.35 ow_hiss@0@0.3"; crackles owc 40 0.9 0.9
place oven_weld 1.0 "$EV"
finish oven_weld -5

# oven_tape: a strip of tape pulled off and pressed down, "zzip-pat"
gen ot1 synth 0.22 pinknoise bandpass 2400 1.4q tremolo 60 80 fade h 0.01 0.22 0.08
tones ot2 0.07 "220:0.7 440:0.2" fade t 0.002 $(decay 0.07) lowpass 2000
place oven_tape 0.34 "ot1@0@0.9 ot2@0.24@1"
finish oven_tape $FX

# oven_ding: the bell of a kitchen timer. Every croissant on the tray rings it in the same
# frame, so it is made quiet enough for four at once to sound as one clear ding.
tones oven_ding 0.9 "1760:0.6 3520:0.12 5280:0.04 880:0.1" fade t 0.002 $(decay 0.9)
finish oven_ding -15
