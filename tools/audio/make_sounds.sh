#!/usr/bin/env bash
# Synthesizes every sound of the game with sox and writes them as small OGG
# files (mono, 22.05 kHz, low Vorbis quality) into assets/Sounds/. Rerun it
# after changing a recipe; the output is deterministic apart from the noise
# generators, which are seeded (-R keeps sox's dither and noise repeatable).
#
#   tools/audio/make_sounds.sh [output folder]
#
# Each sound is built as a 32-bit WAV in a scratch folder first (effects chain
# in full precision), then encoded once.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../assets/Sounds}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=22050
# -R: repeatable noise; -V1: errors only.
SOX=(sox -R -V1)
SYNTH=(-n -r "$rate" -c 1 -b 32 -e floating-point)

encode() { # encode NAME SOURCE.wav
    "${SOX[@]}" "$2" -r "$rate" -c 1 -C 0 "$out/$1.ogg"
}

# ---- music ---------------------------------------------------------------------
# "BG": a gentle 8 s bed in C major that loops. The pad swells in and out
# once per loop (a half-sine fade at both ends), so it is all but silent where
# the end joins the start; its partials sit on the 0.125 Hz grid and its slow
# tremolo has two periods in the loop, so nothing else jumps there either.
# The plucked arpeggio starts a quarter second in and its notes die away
# before the loop point.
bg_len=8
# The pad is made twice as long and its second half kept: the low pass has
# settled by then.
"${SOX[@]}" "${SYNTH[@]}" "$work/pad.wav" synth $((2 * bg_len)) \
    sine 130.875 sine 261.625 sine 329.625 sine 392.0 \
    remix - tremolo 0.25 40 lowpass 1200 trim $bg_len $bg_len fade h 1.2 $bg_len 1.2 gain -n -16

note() { # note NAME FREQ START_SECONDS
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1.wav" synth 0.9 pluck "$2" fade q 0.005 0.9 0.7 \
        pad "$3" 0 trim 0 $bg_len lowpass 2500 gain -n -20
}
note n1 523.25 0.25
note n2 659.25 1.25
note n3 783.99 2.25
note n4 659.25 3.25
note n5 587.33 4.25
note n6 698.46 5.25
note n7 880.00 6.25
note n8 698.46 6.9
"${SOX[@]}" -m "$work/pad.wav" "$work"/n[1-8].wav "$work/bg.wav" trim 0 $bg_len gain -n -3
encode BG "$work/bg.wav"

# ---- breaking --------------------------------------------------------------------
# "Break": a crunch of filtered noise with a low thump under it. The numbered
# variants change the grain and the length so repeats do not sound mechanical.
brk() { # brk NAME SECONDS LOWPASS THUMP_HZ SEED_NOISE
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-n.wav" synth "$2" "$5" \
        lowpass "$3" highpass 120 overdrive 12 fade q 0.002 "$2" "$(awk "BEGIN { print $2 * 0.9 }")"
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-t.wav" synth "$2" sine "$4":40 \
        fade q 0.002 "$2" "$(awk "BEGIN { print $2 * 0.8 }")"
    "${SOX[@]}" -m -v 0.8 "$work/$1-n.wav" -v 0.7 "$work/$1-t.wav" "$work/$1.wav" gain -n -1
    encode "$1" "$work/$1.wav"
}
brk Break  0.35 3000 110 brownnoise
brk Break_0 0.30 4200 140 whitenoise
brk Break_1 0.45 2200 90  brownnoise
brk Break_2 0.25 5000 170 pinknoise

# ---- hits ------------------------------------------------------------------------
# "Thud": a hit that does not kill. A dull knock: a short sine falling in
# pitch under a burst of twice low-passed noise, over before it can ring. The
# numbered variants change pitch, length and grain.
thud() { # thud NAME SECONDS F_START F_END LOWPASS NOISE
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-t.wav" synth "$2" sine "$3":"$4" \
        fade q 0.002 "$2" "$(awk "BEGIN { print $2 * 0.9 }")"
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-n.wav" synth "$2" "$6" lowpass "$5" lowpass "$5" \
        fade q 0.001 "$2" "$(awk "BEGIN { print $2 * 0.97 }")"
    "${SOX[@]}" -m -v 0.9 "$work/$1-t.wav" -v 0.7 "$work/$1-n.wav" "$work/$1.wav" gain -n -2
    encode "$1" "$work/$1.wav"
}
thud Thud   0.18 140 55 700 brownnoise
thud Thud_0 0.16 165 60 850 brownnoise
thud Thud_1 0.22 120 45 600 pinknoise
thud Thud_2 0.14 185 70 950 brownnoise

# ---- puppets ---------------------------------------------------------------------
# "Puppet": cartoon yelps. A buzzy source swept up then down in pitch (sox's
# exponential sweep, f1:f2), with vibrato, shaped by two formant-like band
# passes so it reads as a voice rather than a siren.
yelp() { # yelp NAME WAVE F_START F_PEAK F_END UP_SECONDS DOWN_SECONDS FORMANT1 FORMANT2
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-a.wav" synth "$6" "$2" "$3":"$4"
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-b.wav" synth "$7" "$2" "$4":"$5"
    "${SOX[@]}" "$work/$1-a.wav" "$work/$1-b.wav" "$work/$1-v.wav" \
        tremolo 18 25 bandpass "$8" 400h bandpass "$9" 900h \
        fade q 0.01 0 0.08 gain -n -1
    encode "$1" "$work/$1-v.wav"
}
yelp Puppet  sawtooth 320 760 260 0.10 0.35  800 1900
yelp Puppet_0 square   420 900 380 0.08 0.28  950 2300
yelp Puppet_1 sawtooth 260 620 180 0.14 0.42  700 1600
yelp Puppet_2 sawtooth 500 1100 700 0.06 0.22 1100 2600

# ---- web -------------------------------------------------------------------------
# "WebThrow": a thwip; a falling whistle over a short band of hiss.
"${SOX[@]}" "${SYNTH[@]}" "$work/thwip-s.wav" synth 0.22 sine 2400:500 fade q 0.005 0.22 0.12
"${SOX[@]}" "${SYNTH[@]}" "$work/thwip-n.wav" synth 0.22 pinknoise bandpass 3000 2000h \
    fade q 0.04 0.22 0.15
"${SOX[@]}" -m -v 0.7 "$work/thwip-s.wav" -v 0.6 "$work/thwip-n.wav" "$work/thwip.wav" gain -n -1
encode WebThrow "$work/thwip.wav"

# "WebRelease": a snap; a very short bright click and a quick blip under it.
"${SOX[@]}" "${SYNTH[@]}" "$work/snap-n.wav" synth 0.06 whitenoise highpass 2500 fade q 0.001 0.06 0.055
"${SOX[@]}" "${SYNTH[@]}" "$work/snap-s.wav" synth 0.06 sine 1500:700 fade q 0.001 0.06 0.05
"${SOX[@]}" -m "$work/snap-n.wav" "$work/snap-s.wav" "$work/snap.wav" gain -n -1
encode WebRelease "$work/snap.wav"

# ---- explosion -------------------------------------------------------------------
# A low boom: brown noise through a falling low pass (two stages), driven, with
# a long exponential-looking tail.
"${SOX[@]}" "${SYNTH[@]}" "$work/boom-n.wav" synth 1.3 brownnoise lowpass 900 lowpass 500 \
    overdrive 20 fade q 0.003 1.3 1.1
"${SOX[@]}" "${SYNTH[@]}" "$work/boom-t.wav" synth 1.3 sine 90:30 fade q 0.003 1.3 1.0
"${SOX[@]}" -m -v 0.9 "$work/boom-n.wav" -v 0.8 "$work/boom-t.wav" "$work/boom.wav" gain -n -1
encode Explosion "$work/boom.wav"

# ---- interface ---------------------------------------------------------------------
# "Click": a short soft tick for buttons and toggles.
"${SOX[@]}" "${SYNTH[@]}" "$work/click.wav" synth 0.05 sine 1800:900 fade q 0.001 0.05 0.045 gain -n -4
encode Click "$work/click.wav"

# ---- winning -----------------------------------------------------------------------
# "LevelComplete": a quick rising arpeggio C5 E5 G5 C6 (plucks with a square
# edge), then the major chord held with a shimmer of tremolo; 1.4 s in all,
# over before the next level comes in.
win_len=1.4
win_tone() { # win_tone NAME FREQ START_SECONDS
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-p.wav" synth 0.5 pluck "$2" fade q 0.003 0.5 0.4
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-s.wav" synth 0.5 square "$2" fade q 0.003 0.5 0.45 lowpass 3000
    "${SOX[@]}" -m -v 0.8 "$work/$1-p.wav" -v 0.25 "$work/$1-s.wav" "$work/$1.wav" pad "$3" 0 trim 0 $win_len
}
win_tone win1 523.25 0.00
win_tone win2 659.25 0.09
win_tone win3 783.99 0.18
win_tone win4 1046.5 0.27
# The held chord enters with the top note and rings out by the end.
"${SOX[@]}" "${SYNTH[@]}" "$work/win-chord.wav" synth 1.05 \
    sine 523.25 sine 659.25 sine 783.99 sine 1046.5 \
    remix - tremolo 9 35 fade q 0.02 1.05 0.8 pad 0.35 0 trim 0 $win_len gain -n -9
"${SOX[@]}" -m "$work"/win[1-4].wav "$work/win-chord.wav" "$work/win.wav" highpass 180 trim 0 $win_len gain -n -2
encode LevelComplete "$work/win.wav"

# ---- props -------------------------------------------------------------------------
# "Knock": a crate meeting the ground or a wall; hollow wood. A click of band-
# passed noise over a short body resonance that dies in a tenth of a second.
# The numbered variants move the resonance and the grain.
knock() { # knock NAME BODY_HZ BAND_HZ NOISE
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-n.wav" synth 0.12 "$4" \
        bandpass "$3" 600h fade q 0.001 0.12 0.11
    "${SOX[@]}" "${SYNTH[@]}" "$work/$1-b.wav" synth 0.12 sine "$2" sine "$(awk "BEGIN { print $2 * 2.3 }")" \
        remix - fade q 0.002 0.12 0.115
    "${SOX[@]}" -m -v 0.6 "$work/$1-n.wav" -v 0.9 "$work/$1-b.wav" "$work/$1.wav" gain -n -2
    encode "$1" "$work/$1.wav"
}
knock Knock   210 1400 pinknoise
knock Knock_0 180 1100 brownnoise
knock Knock_1 240 1700 pinknoise
knock Knock_2 200 1300 whitenoise
# "Bounce": a ball off the floor; a rubbery drop in pitch with a soft slap.
"${SOX[@]}" "${SYNTH[@]}" "$work/bounce-t.wav" synth 0.18 sine 260:120 fade q 0.002 0.18 0.16
"${SOX[@]}" "${SYNTH[@]}" "$work/bounce-s.wav" synth 0.18 pinknoise lowpass 2500 fade q 0.001 0.18 0.17
"${SOX[@]}" -m -v 0.9 "$work/bounce-t.wav" -v 0.25 "$work/bounce-s.wav" "$work/bounce.wav" gain -n -3
encode Bounce "$work/bounce.wav"

echo "sounds written to $out:"
ls -l "$out"/*.ogg | awk '{ printf "  %6d  %s\n", $5, $NF }'
