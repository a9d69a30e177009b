#!/usr/bin/env bash
# Makes the pictures of docs/screenshots/ (shown in the README) and prints the draw calls of
# the whole hospital. Needs a display: run it as `xvfb-run -a bash scripts/screenshots.sh`.
# Every picture replays: fixed frame, fixed seed, saves copied before the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/shots}
cmake --preset debug -B "$build" >/dev/null
cmake --build "$build" --target clinic >/dev/null
clinic="$build/clinic"
out=docs/screenshots
mkdir -p "$out"

# A hospital with every zone paid for, the way a player finds it after a long game: the
# remaining price of each zone ("OPEN_" + its save id) at 0.
saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT
for id in $(grep -o '"saveId": *-\?[0-9]*' assets/scenes/MainScene.json | grep -o -- '-\?[0-9]*$' | sort -un); do
    "$clinic" saves set "OPEN_$id" 0 --save-dir "$saves" >/dev/null 2>&1
    "$clinic" saves set "OPEN_DONE_$id" true --type bool --save-dir "$saves" >/dev/null 2>&1
done
"$clinic" saves set MONEY 2500 --save-dir "$saves" >/dev/null 2>&1

# The first seconds: the loading bar on its way.
"$clinic" screenshot --seconds 1.5 --out "$out/loading.png"
# The running game: tap to start, the nurse walks to the reception desk and stays, patients
# are called into the rooms.
"$clinic" screenshot --save-dir "$saves" --script assets/scripts/screenshot_play.json --seconds 30 \
    --out "$out/playing.png" --stats
# A mission on the panel that slides in after the start.
"$clinic" screenshot --script assets/scripts/screenshot_mission.json --seconds 9 --out "$out/mission.png"
# A rewarded ad over the game, with its countdown.
"$clinic" screenshot --save-dir "$saves" --script assets/scripts/screenshot_play.json --seconds 12 --ad rewarded \
    --out "$out/rewarded_ad.png"

# The look book: moments of one seeded new game played by the autoplay bot, and of the
# hospital that game becomes once the bot has bought every zone (its missions done, its
# stars at level 11, generated missions running), each at the phone's size and at a tall
# phone's native size. Each moment is told by what happens (`--moment`: the run plays on
# until its subject shows in the middle of the screen for a moment, --seconds being the
# longest wait), so a change of the game's pace moves the picture with it.
late="$saves/late"
"$clinic" sim --frame-rate 60 --seed 1 --minutes 45 --until-complete --fresh --save-dir "$late" >/dev/null 2>&1
# The time-away panel goes by the wall clock: without a last visit every shot starts alike.
"$clinic" saves delete LAST_SEEN --save-dir "$late" >/dev/null 2>&1 || true
# The first room's furnishing offer: the sixth zone (the room's upgrade pad) paid in full
# and its opening due at the start.
offer="$saves/offer"
mkdir -p "$offer"
for id in 1 2 3 4 5 6; do
    "$clinic" saves set "OPEN_$id" 0 --save-dir "$offer" >/dev/null 2>&1
    "$clinic" saves set "OPEN_DONE_$id" true --type bool --save-dir "$offer" >/dev/null 2>&1
done
"$clinic" saves set OPEN_PENDING_6 true --type bool --save-dir "$offer" >/dev/null 2>&1
# Walking the nurse by hand through the late hospital: a tap to start, then the stick held
# north (finger pixels at 540 x 960, scaled to the screen size) through the hall's door into
# the cafe, where she stays.
walk() {
    python3 -c "import json, sys; w, h = map(int, sys.argv[1].split('x')); sx, sy = w / 540, h / 960
steps = [(4.0, 'down', 270, 400), (4.1, 'up'), (5.0, 'down', 270, 400), (5.1, 'move', 260, 490), (5.2, 'move', 250, 580), (8.6, 'up')]
print(json.dumps([dict(time=s[0], kind=s[1], **({'x': s[2] * sx, 'y': s[3] * sy} if len(s) > 2 else {})) for s in steps]))" "$1" >"$saves/walk.json"
    echo "$saves/walk.json"
}
# A copy of a prepared save per shot: each run plays on from it and saves as it goes.
copy() { rm -rf "$saves/shot" && cp -r "$1" "$saves/shot" && echo "$saves/shot"; }
for size in 540x960 1170x2532; do
    tag=${size/x/-}
    # The first seconds (after the loading bar): the nurse sets off for the first pad the floor guide points at.
    "$clinic" screenshot --bot --seconds 5.5 --size "$size" --out "$out/look-first-seconds-$tag.png"
    # The first purchase: the nurse on the first room's pad, its ring filling, "-N" rising.
    "$clinic" screenshot --bot --moment paying --seconds 120 --size "$size" --out "$out/look-first-purchase-$tag.png"
    # The nurse cleaning the first room after its first patient.
    "$clinic" screenshot --bot --moment cleaning --seconds 240 --size "$size" --out "$out/look-cleaning-$tag.png"
    # The receptionist's pad beside the desk and the money pile's tray: a pad unlike the pile.
    "$clinic" screenshot --bot --seconds 70.5 --size "$size" --out "$out/look-pad-and-pile-$tag.png"
    # The offer of the room's furnishings (a plain one, or a deluxe one for watching an ad).
    "$clinic" screenshot --save-dir "$(copy "$offer")" --moment furnishing-offer --seconds 30 --size "$size" \
        --out "$out/look-room-offer-$tag.png"
    # A patient lying on a bed in the room beside the one the nurse cleans.
    "$clinic" screenshot --bot --moment patient-lying --seconds 400 --size "$size" \
        --out "$out/look-patient-in-room-$tag.png"
    # The whole hospital late in the game, from high over it: a tap starts the day and no
    # finger is left on the joystick, so its ring does not sit over the middle of the picture.
    echo '[{"time": 4.0, "kind": "down", "x": 270, "y": 400}, {"time": 4.1, "kind": "up"}]' >"$saves/tap.json"
    "$clinic" screenshot --save-dir "$(copy "$late")" --script "$saves/tap.json" --seconds 47 --overview --size "$size" \
        --out "$out/look-hospital-$tag.png"
    # Late in the game: the busy rooms with their doctors.
    "$clinic" screenshot --save-dir "$(copy "$late")" --bot --seconds 47 --size "$size" --out "$out/look-late-game-$tag.png"
    # The emergency room while the nurse carries a stack of serum to it.
    "$clinic" screenshot --save-dir "$(copy "$late")" --bot --moment serum-carried --seconds 240 --size "$size" \
        --out "$out/look-emergency-$tag.png"
    # A hired cleaner mopping a room of the late hospital.
    "$clinic" screenshot --save-dir "$(copy "$late")" --bot --moment mopping --seconds 240 --size "$size" \
        --out "$out/look-mopping-$tag.png"
    # The cafe: the nurse walked in, the barista at the counter, a patient at a table.
    "$clinic" screenshot --save-dir "$(copy "$late")" --script "$(walk "$size")" --moment cafe-busy --seconds 240 \
        --size "$size" --out "$out/look-cafe-$tag.png"
done
# Draw calls and frame time of the late hospital (read by the frame-time bound).
"$clinic" screenshot --save-dir "$(copy "$late")" --bot --seconds 47 --out "$saves/stats.png" --stats 2>/dev/null | tail -n 1

# A newly opened wing being shown: the moment comes from a headless run of the same game
# at the window's frame (--frame-rate 60: the window replays it frame for frame), a few
# seconds after the right wing opens.
opened=$("$clinic" sim --frame-rate 60 --seed 1 --minutes 10 --json --fresh --save-dir "$saves/fresh" 2>/dev/null |
    python3 -c 'import json, sys; z = json.load(sys.stdin)["zone_open_seconds"]; print(next(v for k, v in z.items() if k.startswith("Right wing")))')
"$clinic" screenshot --bot --seed 1 --seconds "$(python3 -c "print($opened + 4.5)")" --out "$out/new-area.png"
# The upgrade panel over the late hospital, the room fee row on sale: the furnishing offers
# the restored rooms make are taken first, then the HUD's Upgrades button is tapped.
upgrades=$(mktemp -d)
cp -r "$saves/." "$upgrades/"
"$clinic" screenshot --save-dir "$upgrades" --script assets/scripts/screenshot_upgrades.json --seconds 8 \
    --size 540x960 --out "$out/upgrade-panel.png"
rm -rf "$upgrades"
