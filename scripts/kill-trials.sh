#!/usr/bin/env bash
# Kills `clinic sim` at random moments, N times over one save, and checks after each
# restart that nothing the player had is lost: the store opens and passes SQLite's
# integrity check, every paid zone is open with its stars (stars equal the sum over open
# zones, given once), no opening is left due, the mission count fits the zones open, and
# the wallet never fell except by what was paid into zones. A new game starts every 15
# kills. Run on demand, not by CI:
#   scripts/kill-trials.sh [TRIALS] [BUILD_DIR]      (defaults: 100, build/debug)
# Prints one line per inconsistent trial and a summary of counts; exits 1 if any.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
trials="${1:-100}"
build="${2:-$here/build/debug}"
clinic="$build/clinic"
[[ -x "$clinic" ]] || { echo "kill-trials: no $clinic; build first (cmake --build --preset debug)" >&2; exit 2; }
dir="$(mktemp -d /tmp/clinic-kill-trials-XXXXXX)"
trap 'rm -rf "$dir"' EXIT
scene="$here/assets/scenes/MainScene.json"

# The save's figures, as one JSON line: money, stars, missions, each zone's records.
snapshot() {
    python3 - "$dir/saves.db" "$scene" <<'PY'
import json, sqlite3, sys
db_file, scene_file = sys.argv[1], sys.argv[2]
zones = {}
def walk(o):
    for c in o.get("components", []):
        if c.get("type") == "OpenScript":
            zones[int(c.get("saveId", 0))] = {"stars": int(c.get("collectStartAmount", 0)),
                                              "price": int(c.get("priceValue", 0))}
    for ch in o.get("children", []): walk(ch)
for o in json.load(open(scene_file))["objects"]: walk(o)
missions = 0
def count_missions(o):
    global missions
    for c in o.get("components", []):
        if c.get("type") == "MissionManager": missions = len(c.get("missions", []))
    for ch in o.get("children", []): count_missions(ch)
for o in json.load(open(scene_file))["objects"]: count_missions(o)
out = {"integrity": "no file", "zones": {}, "mission_total": missions}
try:
    con = sqlite3.connect(f"file:{db_file}?mode=ro", uri=True)
    out["integrity"] = con.execute("PRAGMA integrity_check").fetchone()[0]
    rows = dict(con.execute("SELECT key, value FROM save_values").fetchall())
    con.close()
except Exception as e:
    out["integrity"] = f"cannot open: {e}"
    rows = {}
out["money"] = rows.get("MONEY", 50)
out["stars"] = rows.get("STAR", 0)
out["mission"] = rows.get("MISSION_", 0)
for zone_id, zone in zones.items():
    done = rows.get(f"OPEN_DONE_{zone_id}")
    price = rows.get(f"OPEN_{zone_id}")
    out["zones"][str(zone_id)] = {"seen": done == 1 or price is not None, "price": price,
                                  "pending": rows.get(f"OPEN_PENDING_{zone_id}") == 1,
                                  "stars": zone["stars"], "full": zone["price"]}
print(json.dumps(out))
PY
}

# Compares the save before a killed run with the save after the restart that followed it.
check() {
    python3 - "$1" "$2" <<'PY'
import json, sys
before, after = json.loads(sys.argv[1]), json.loads(sys.argv[2])
problems = []
if after["integrity"] != "ok": problems.append(f"integrity: {after['integrity']}")
open_zones = [z for z in after["zones"].values() if z["seen"] and z["price"] == 0]
if any(z["pending"] for z in after["zones"].values()): problems.append("an opening is still due after the restart")
stars = sum(z["stars"] for z in open_zones)
if after["stars"] != stars: problems.append(f"stars {after['stars']} but the open zones give {stars}")
if not 0 <= after["mission"] <= after["mission_total"]: problems.append(f"mission index {after['mission']} out of the list")
# Every mission but the first three needs an opening; none can run ahead of the zones open.
if after["mission"] > len(open_zones) + 3: problems.append(f"mission {after['mission']} with {len(open_zones)} zones open")
if after["mission"] < before["mission"]: problems.append("the mission count fell")
def remaining(s): return sum((z["price"] if z["price"] is not None else z["full"]) for z in s["zones"].values())
paid = remaining(before) - remaining(after)
if after["money"] < before["money"] - paid:
    problems.append(f"money fell from {before['money']} to {after['money']} with {paid} paid into zones")
for key, z in after["zones"].items():
    b = before["zones"][key]
    if b["seen"] and b["price"] == 0 and not (z["seen"] and z["price"] == 0): problems.append(f"zone {key} closed again")
print("; ".join(problems))
PY
}

bad=0
games=1
for ((trial = 1; trial <= trials; ++trial)); do
    # A new game every 15 kills, so that kills land in every stage of the game, not only
    # in a finished hospital.
    if ((trial > 1 && trial % 15 == 1)); then
        rm -f "$dir"/saves.db*
        games=$((games + 1))
    fi
    before="$(snapshot)"
    # A long run, killed somewhere in its first seconds of wall time (0.2 to 6 s).
    "$clinic" sim --seconds 100000 --seed "$trial" --save-dir "$dir" --json >/dev/null 2>&1 &
    pid=$!
    sleep "$(python3 -c "import random; print(round(random.uniform(0.2, 6.0), 2))")"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The restart: a short run without the bot, past the 3 s loading scene, restores every
    # zone and finishes what is due.
    "$clinic" sim --seconds 6 --no-bot --seed "$trial" --save-dir "$dir" --json >/dev/null 2>"$dir/restart.log" ||
        { echo "trial $trial: the restart failed: $(tail -1 "$dir/restart.log")"; bad=$((bad + 1)); continue; }
    after="$(snapshot)"
    problems="$(check "$before" "$after")"
    if [[ -n "$problems" ]]; then
        echo "trial $trial: $problems"
        bad=$((bad + 1))
    fi
done
final="$(snapshot)"
python3 - "$final" "$trials" "$bad" "$games" <<'PY'
import json, sys
s, trials, bad, games = json.loads(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
open_zones = sum(1 for z in s["zones"].values() if z["seen"] and z["price"] == 0)
print(f"kill trials: {trials} kills over {games} games, {bad} inconsistent; the last save ends with {open_zones}/{len(s['zones'])} zones open, "
      f"{s['stars']} stars, mission {s['mission']}/{s['mission_total']}, money {s['money']}")
PY
[[ $bad -eq 0 ]]
