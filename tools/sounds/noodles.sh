# The noodle line's own sounds (sourced by tools/make_sounds.sh, which defines the helpers).
# The crank, the boiling pot, the sizzling oil and the sauce squeeze reuse the shared crank,
# boil_loop, sizzle_loop and squeeze_loop.

# noodle_flame_loop: a gas flame under the pots — a soft, steady breathy roar
gen nf_bed synth 3.3 pinknoise lowpass 900 highpass 120 tremolo 0.5 12
gen nf_air synth 3.3 brownnoise lowpass 300 tremolo 3 15
place noodle_flame_loop 3.3 "nf_bed@0@0.8 nf_air@0@0.6"
loopify noodle_flame_loop 3 0.3
finish noodle_flame_loop $LOOP
