/*
 * Gathers figures for the JSON line that ends a simulated run. SimReport is fed the world after
 * each frame and remembers only which scenes and game states it has met; its summary reads
 * everything else from the world and its save store at the moment of the call, so that world must
 * still be alive. SoundTally works per session instead: each session's sound board is added before
 * its host is destroyed, and the totals are written once at the end.
 */
#include "app/SimReport.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/core/GameState.h"
#include "game/core/GameSystem.h"
#include "game/economy/GameEconomyManager.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScript.h"
#include "game/save/RDataMission.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/save/RDataStar.h"
#include "platform/SoundBoard.h"

namespace {

// Keeps names in the order first met: A, B, A gives A, B. The linear search runs every frame,
// which suits a handful of names.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

} // namespace

// Add each board once, as a second call would double its counts. Counts are summed, but the
// busiest second is a maximum: sessions peaking at 3 and 5 give 5, not 8.
void SoundTally::Add(const SoundBoard& board) {
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        asked[i] += board.Asked(effect);
        played[i] += board.Played(effect);
        mostInOneSecond[i] = std::max(mostInOneSecond[i], board.MostInOneSecond(effect));
    }
}

// Effects that were never heard still get a key with 0, so the set of keys is the same for every
// run.
void SoundTally::Write(nlohmann::json& summary) const {
    nlohmann::json playedJson = nlohmann::json::object(), askedJson = nlohmann::json::object(),
                   busiestJson = nlohmann::json::object();
    int distinct = 0;
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const std::string name(SoundEffectName(static_cast<SoundEffect>(i)));
        playedJson[name] = played[i];
        askedJson[name] = asked[i];
        busiestJson[name] = mostInOneSecond[i];
        // Counts effects actually played; one that was asked for but never played adds nothing.
        if (played[i] > 0) ++distinct;
    }
    summary["sounds_played"] = playedJson;
    summary["sounds_asked"] = askedJson;
    summary["sounds_max_per_second"] = busiestJson;
    summary["sounds_distinct"] = distinct;
}

// Samples once per call, so a state entered and left between two calls is missed.
void SimReport::Observe(World& world) {
    AddOnce(_scenes, world.GetScene().Name());
    if (auto* system = world.GetScene().FindObjectOfType<GameSystem>(true))
        AddOnce(_states, GameStateName(system->CurrentState()));
}

std::pair<int, int> SimReport::CountZones(World& world) {
    ISaveStore* store = world.Service<ISaveStore>();
    // The total of 0 matters: RunSimCommand takes a run as complete only when the total is above
    // 0.
    if (!store) return {0, 0};
    // Zones that have never been seen yet (switched off, no record) count as closed, and
    // so does a zone paid in full whose opening (its stars) is still to come.
    const RDataOpen open(*store);
    int zonesOpen = 0;
    const auto zones = world.GetScene().FindObjectsOfType<OpenScript>(true);
    for (const OpenScript* zone : zones)
        if (open.GetOpenDone(zone->saveId) && open.GetOpenValue(zone->saveId) == 0 && !open.GetOpenPending(zone->saveId))
            ++zonesOpen;
    return {zonesOpen, static_cast<int>(zones.size())};
}

int SimReport::RevenueTier(World& world) {
    const auto* economy = world.GetScene().FindObjectOfType<GameEconomyManager>(true);
    return economy ? GameEconomyManager::ProgressTier(economy->GameProgressPercent()) : 0;
}

nlohmann::json SimReport::Summary(World& world) const {
    nlohmann::json j;
    Scene& scene = world.GetScene();
    j["scene"] = scene.Name();
    j["scenes"] = _scenes;
    j["game_states"] = _states;
    // Navigation builds of this session (a loaded save should need one).
    if (const auto* nav = world.GetSystem<NavigationSystem>()) {
        j["nav_rebuilds"] = nav->RebuildCount();
        j["nav_tiles_rebuilt"] = nav->TilesRebuilt();
        j["nav_tiles"] = nav->Nav().Mesh().TileCount();
    }

    ISaveStore* store = world.Service<ISaveStore>();
    // The keys below are then absent, which is why RunSimCommand reads missions_total with a
    // default of 0.
    if (!store) return j;
    j["money"] = RDataMoney(*store).GetMoneyValue();
    // Writes that missed lasting storage (kept in memory only), all of them, not only the logged few.
    const SaveHealth health = store->Health();
    j["save_write_failures"] = health.writeFailures;
    j["save_trouble"] = SaveTroubleName(health.trouble);
    const RDataStar stars(*store);
    j["stars"] = stars.GetStarValue();
    j["star_level"] = stars.GetStarLevelValue();

    const auto [zonesOpen, zonesTotal] = CountZones(world);
    j["zones_open"] = zonesOpen;
    j["zones_total"] = zonesTotal;

    const int missionIndex = RDataMission(*store).GetMissionValue();
    if (const auto* missions = scene.FindObjectOfType<MissionManager>(true)) {
        // The last entry is the terminal one, never completed.
        const int total = std::max(0, static_cast<int>(missions->missions.size()) - 1);
        j["missions_total"] = total;
        // An empty list gives total 0, keeping the clamp's bounds in order. With 13 entries total
        // is 12, and a saved index of 15 reports 12.
        j["missions_done"] = std::clamp(missionIndex, 0, total);
    } else {
        j["missions_total"] = 0;
        j["missions_done"] = 0;
    }
    return j;
}
