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

# The look book: fixed moments of a new game played by the autoplay bot, and of the full
# hospital, each at the phone's size and at a tall phone's native size.
for size in 540x960 1170x2532; do
    tag=${size/x/-}
    # The first purchase: the bot walks onto the first room's pad.
    "$clinic" screenshot --bot --seconds 9 --size "$size" --out "$out/look-first-purchase-$tag.png"
    # A patient lying in the first room while the doctor examines.
    "$clinic" screenshot --bot --seconds 34 --size "$size" --out "$out/look-patient-in-room-$tag.png"
    # The nurse cleaning a room after a visit (at a minute the bot is still watching the
    # first room's furnishing ad).
    "$clinic" screenshot --bot --seconds 105 --size "$size" --out "$out/look-cleaning-$tag.png"
    # The full hospital late in the game: the cafe, the emergency room and its serum.
    "$clinic" screenshot --save-dir "$saves" --bot --seconds 45 --size "$size" --out "$out/look-late-game-$tag.png"
    "$clinic" screenshot --save-dir "$saves" --bot --seconds 90 --size "$size" --out "$out/look-late-game-b-$tag.png"
done

# A newly opened wing being shown: the moment comes from a headless run of the same game
# (the window replays it frame for frame), a few seconds after the right wing opens.
opened=$("$clinic" sim --seed 1 --minutes 10 --json --fresh --save-dir "$saves/fresh" 2>/dev/null |
    python3 -c 'import json, sys; z = json.load(sys.stdin)["zone_open_seconds"]; print(next(v for k, v in z.items() if k.startswith("Right wing")))')
"$clinic" screenshot --bot --seed 1 --seconds "$(python3 -c "print($opened + 4.5)")" --out "$out/new-area.png"
# The upgrade panel over the late hospital, the room fee row on sale: the furnishing offers
# the restored rooms make are taken first, then the HUD's Upgrades button is tapped.
upgrades=$(mktemp -d)
cp -r "$saves/." "$upgrades/"
"$clinic" screenshot --save-dir "$upgrades" --script assets/scripts/screenshot_upgrades.json --seconds 8 \
    --size 540x960 --out "$out/upgrade-panel.png"
rm -rf "$upgrades"
