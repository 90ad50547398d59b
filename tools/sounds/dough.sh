# The croissant table (scene 13): sourced by tools/make_sounds.sh, which defines the helpers.

# dough_grains_loop: sugar, salt and yeast trickling from a spoon or a jar — a fine dry rustle
gen dg_bed synth 2.25 whitenoise highpass 3000 lowpass 9000 tremolo 11 30
gen dg_tick synth 0.004 whitenoise fade t 0 0.004 0.004 bandpass 6000 1q
EV="dg_bed@0@0.3"; crackles dg_tick 120 2.2 0.6
place dough_grains_loop 2.25 "$EV"
loopify dough_grains_loop 2 0.2
finish dough_grains_loop $LOOP

# dough_stir_loop: a spoon going round in milk — a soft swish that swells twice a second
gen ds1 synth 2.25 pinknoise bandpass 800 1.2q tremolo 2 80 lowpass 2000
tones ds2 2.25 "3000:0.05" tremolo 2 90
place dough_stir_loop 2.25 "ds1@0@1 ds2@0@0.4"
loopify dough_stir_loop 2 0.2
finish dough_stir_loop $LOOP

# dough_beater_loop: the hand mixer's gentle whirr with the beaters slapping the dough
tones db1 2.25 "140:0.5 280:0.3 420:0.1" tremolo 18 35
gen db2 synth 2.25 brownnoise bandpass 500 1q tremolo 6 60
place dough_beater_loop 2.25 "db1@0@0.7 db2@0@0.8"
loopify dough_beater_loop 2 0.2
finish dough_beater_loop $LOOP

# dough_whisk_loop: wires rattling through egg — quick light clicks over a wet swish
gen dw1 synth 2.25 pinknoise bandpass 1800 1.5q tremolo 5 70
gen dw_tick synth 0.006 whitenoise fade t 0 0.006 0.006 bandpass 4200 2q
EV="dw1@0@0.8"; crackles dw_tick 50 2.2 0.5
place dough_whisk_loop 2.25 "$EV"
loopify dough_whisk_loop 2 0.2
finish dough_whisk_loop $LOOP

# dough_slice: the knife drawn through soft dough — a short, soft "shff"
gen dough_slice synth 0.28 pinknoise fade h 0.04 0.28 0.2 bandpass 2200 0.8q lowpass 5000
finish dough_slice $FX

# dough_fridge_open: the seal letting go with a little suck, then a soft hum
gen fo1 synth 0.12 brownnoise fade h 0.01 0.12 0.08 lowpass 900
tones fo2 0.5 "120:0.4 240:0.15" fade t 0.05 0.5 0.3
place dough_fridge_open 0.6 "fo1@0@1 fo2@0.08@0.5"
finish dough_fridge_open $FX

# dough_fridge_close: a padded thump
tones fc1 0.2 "90:0.8 180:0.3" fade t 0.002 $(decay 0.2) lowpass 800
gen fc2 synth 0.05 brownnoise fade t 0.002 0.05 0.045 lowpass 1500
place dough_fridge_close 0.25 "fc1@0@1 fc2@0@0.6"
finish dough_fridge_close $FX

# dough_egg_tap: an egg knocked on the rim — a small hollow tock
tones dough_egg_tap 0.09 "1300:0.6 2100:0.2" fade t 0.001 $(decay 0.09) lowpass 4000
finish dough_egg_tap $FX

# dough_egg_crack: the shell breaking, then a soft plop into the bowl
gen ec1 synth 0.07 whitenoise fade t 0.001 0.07 0.06 bandpass 2500 1q
gen ec2 synth 0.15 sine 500/180 fade h 0.005 0.15 0.08
place dough_egg_crack 0.35 "ec1@0@0.8 ec1@0.03@0.5 ec2@0.16@1"
finish dough_egg_crack $FX
