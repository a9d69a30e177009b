#include "app/SimCommand.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "app/SimReport.h"
#include "app/SimTimeline.h"
#include "bot/AutoplayBot.h"
#include "bot/GuidanceWatch.h"
#include "bot/WallWatch.h"
#include "bot/InvariantWatch.h"
#include "bot/MoneyLedger.h"
#include "bot/PlayCounters.h"
#include "bot/RunWatch.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "game/hospital/TimeAwayPanel.h"
#include "game/hospital/Upgrades.h"
#include "game/progression/GeneratedMissions.h"
#include "platform/ads/SimulatedAdMediation.h"

namespace {

// Headless runs use a fixed frame so a seed replays exactly: the window's 1/60 s unless asked.
// A coarser one (--frame-rate 20) costs a third of the frames, everything moving by the
// frame's time and physics keeping its own fixed step; it plays a game of the same kind but
// not the same game: each seed's outcomes then differ as another seed's would (completion
// times of seeds 1-5 moved by -6.5 % to +11 % at 20 a second), so it is not the default.
constexpr long kDefaultFrameRate = 60;
constexpr long kMinFrameRate = 10; // physics would drop steps below this (it takes at most 8 a frame)
constexpr long kMaxFrameRate = 240;
constexpr double kCasualSessionSeconds = 5.0 * 60.0; // a casual player's five minutes
constexpr double kZoneCheckSeconds = 0.5;            // zones are counted twice a simulated second
// The longest run asked for: a year of play. Beyond it the frame count would outgrow what
// the counters are meant for (1e19 s once wrapped to 0 frames and "succeeded").
constexpr double kMaxSimSeconds = 365.0 * 24.0 * 3600.0;
constexpr double kProgressSeconds = 10.0; // the progress bar moves every ten simulated seconds

enum class Profile { Steady, Casual };

struct SimArgs {
    double seconds = 60.0;
    uint32_t seed = 1;
    std::optional<std::string> saveDir;
    std::optional<std::string> remoteConfig;
    std::string scene = "Loading";
    std::optional<std::string> script;   // finger script, times from the start of the run
    std::optional<std::string> timeline; // CSV file of a row per simulated ten seconds
    bool botLog = false;
    bool json = false;
    bool fresh = false;
    bool bot = true;
    bool untilComplete = false;
    std::optional<double> afterCompleteMinutes; // with untilComplete: play on this long after the last zone
    std::optional<double> awayMinutes; // the first session starts as if the player had been away this long
    long frameRate = kDefaultFrameRate; // frames per simulated second
    Profile profile = Profile::Steady;
};

bool ParseNumber(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= 0 && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Returns an error message, empty when the arguments are fine; `help` when --help was asked.
std::string Parse(const std::vector<std::string>& args, SimArgs& sim, std::string& help) {
    CommandLine line("clinic sim", "Runs the game headless, as fast as the machine allows.");
    auto text = [&](const char* name, const char* type, std::optional<std::string>& into, const std::string& needs,
                    const char* what) {
        line.Value(name, type, what, [&into, needs](const std::string& v) {
            if (v.empty()) return needs;
            into = v;
            return std::string();
        });
    };
    // --seconds and --minutes set the same length; the later one on the line wins.
    auto length = [&sim](const std::string& name, double scale) {
        return [&sim, name, scale](const std::string& v) {
            double number = 0;
            if (!ParseNumber(v, number)) return name + " needs a number of at least 0";
            sim.seconds = number * scale;
            if (!(sim.seconds <= kMaxSimSeconds))
                return name + " " + v + " is longer than the longest run, " +
                       std::to_string(static_cast<long>(kMaxSimSeconds)) + " seconds (a year of play)";
            return std::string();
        };
    };
    line.Value("--seconds", "S", "how long to play, in simulated seconds (default 60)", length("--seconds", 1.0));
    line.Value("--minutes", "M", "how long to play, in simulated minutes", length("--minutes", 60.0));
    line.Value("--seed", "N", "the run's random seed (default 1): the same seed plays the same game",
               [&sim](const std::string& v) {
                   double number = 0;
                   if (!ParseNumber(v, number) || number > 4294967295.0 || number != static_cast<uint32_t>(number))
                       return std::string("--seed needs a whole number from 0 to 4294967295");
                   sim.seed = static_cast<uint32_t>(number);
                   return std::string();
               });
    text("--save-dir", "DIR", sim.saveDir, "--save-dir needs a folder",
         "where the saves live (default: in memory, or a folder of its own for --profile casual)");
    line.Flag("--fresh", "start from a new save; the old files are kept as *.before-fresh", [&sim] { sim.fresh = true; });
    line.Flag("--json", "print one JSON summary line last, and only warnings in the log", [&sim] { sim.json = true; });
    line.Flag("--until-complete", "stop once every zone is open", [&sim] { sim.untilComplete = true; });
    line.Value("--after-complete-minutes", "M", "with --until-complete: play on this long after the last zone opens",
               [&sim](const std::string& v) {
                   double number = 0;
                   if (!ParseNumber(v, number) || number > 525600.0)
                       return std::string("--after-complete-minutes needs a number of minutes from 0 to a year");
                   sim.afterCompleteMinutes = number;
                   return std::string();
               });
    line.Value("--profile", "steady|casual",
               "steady: one long session (default); casual: five-minute sessions with time away between",
               [&sim](const std::string& v) {
                   if (v != "steady" && v != "casual") return std::string("--profile needs 'steady' or 'casual'");
                   sim.profile = v == "casual" ? Profile::Casual : Profile::Steady;
                   return std::string();
               });
    line.Value("--frame-rate", "N",
               "frames per simulated second (default " + std::to_string(kDefaultFrameRate) +
                   ", the window's frame; 20 costs a third as much but each seed plays out differently); physics keeps its own step",
               [&sim](const std::string& v) {
                   double number = 0;
                   if (!ParseNumber(v, number) || number != std::floor(number) ||
                       number < static_cast<double>(kMinFrameRate) || number > static_cast<double>(kMaxFrameRate))
                       return "--frame-rate needs a whole number from " + std::to_string(kMinFrameRate) + " to " +
                              std::to_string(kMaxFrameRate);
                   sim.frameRate = static_cast<long>(number);
                   return std::string();
               });
    line.Flag("--no-bot", "run without the autoplay bot", [&sim] { sim.bot = false; });
    line.Value("--away-minutes", "N", "start the first session as if the player had been away this long",
               [&sim](const std::string& v) {
                   double number = 0;
                   if (!ParseNumber(v, number) || number > 525600.0 * 2)
                       return std::string("--away-minutes needs a number of minutes from 0 to two years");
                   sim.awayMinutes = number;
                   return std::string();
               });
    line.Value("--scene", "NAME", "the scene to start in (default Loading)", [&sim](const std::string& v) {
        if (v.empty()) return std::string("--scene needs a scene name");
        sim.scene = v;
        return std::string();
    });
    text("--script", "FILE", sim.script, "--script needs a file",
         "a finger script (times from the start of the run); no bot then");
    text("--remote-config", "FILE", sim.remoteConfig, "--remote-config needs a file",
         "remote configuration values for the simulated server");
    text("--timeline", "FILE.csv", sim.timeline, "--timeline needs a file",
         "also write a CSV row per simulated ten seconds");
    line.Flag("--bot-log", "print the bot's goals as they change, before the JSON line", [&sim] { sim.botLog = true; });
    if (std::string problem = line.Parse(args, help); !problem.empty() || !help.empty()) return problem;
    if (sim.script) sim.bot = false; // a scripted finger and the bot would fight over the joystick
    return {};
}

// A fresh run starts from a new save: the old files are moved aside (the last set kept
// as *.before-fresh), never deleted outright.
void MoveSaveAside(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const char* name : {"saves.db", "saves.db-wal", "saves.db-shm", "remote_config.json"})
        if (std::filesystem::exists(dir / name, ec))
            std::filesystem::rename(dir / name, dir / (std::string(name) + ".before-fresh"), ec);
}

// One game from start to quit. The ledger is declared first so that it outlives the
// world, whose components hold it as their save store until the host is gone.
struct Session {
    std::unique_ptr<MoneyLedger> ledger;
    std::unique_ptr<GameHost> host;
    const AutoplayBot* bot = nullptr; // owned by the host's input system
};

struct AdCounts {
    long interstitials = 0;
    long rewards = 0;
    std::optional<double> firstInterstitialAt; // seconds on the session's clock
};

AdCounts CountAds(GameHost& host) {
    AdCounts counts;
    const auto* ads = dynamic_cast<const SimulatedAdMediation*>(host.Platform().ads.get());
    if (!ads) return counts;
    // The in-memory lines hold this session only, also when ads.jsonl keeps older runs.
    for (const nlohmann::json& line : ads->Log().Lines()) {
        const std::string event = line.value("event", "");
        if (event == "displayed" && line.value("format", "") == "interstitial") {
            ++counts.interstitials;
            if (!counts.firstInterstitialAt) counts.firstInterstitialAt = line.value("t", 0.0);
        }
        if (event == "reward_received") ++counts.rewards;
    }
    return counts;
}

void DrawProgress(std::ostream& err, double done, double total, int zonesOpen, int zonesTotal) {
    constexpr int width = 30;
    const double share = total > 0 ? std::min(1.0, done / total) : 1.0;
    const int filled = static_cast<int>(share * width);
    err << "\r[" << std::string(static_cast<size_t>(filled), '#')
        << std::string(static_cast<size_t>(width - filled), ' ') << "] " << static_cast<int>(share * 100) << "%  "
        << static_cast<long>(done) << " s  zones " << zonesOpen << "/" << zonesTotal << std::flush;
}

} // namespace

int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SimArgs sim;
    std::string help;
    const std::string problem = Parse(args, sim, help);
    if (const std::optional<int> answered = AnswerHelpOrRefusal(
            help, problem, "clinic sim",
            "usage: clinic sim [--seconds S | --minutes M] [--seed N] [--save-dir DIR] [--fresh] [--json]\n"
            "                  [--until-complete [--after-complete-minutes M]] [--profile steady|casual]\n"
            "                  [--no-bot] [--away-minutes N] [--frame-rate N]\n"
            "                  [--scene NAME] [--script FILE] [--remote-config FILE]\n"
            "                  [--timeline FILE.csv] [--bot-log]\n",
            out, err))
        return *answered;
    // A casual player quits and comes back, which needs saves that outlive the game: a
    // run without a folder keeps them in a folder of its own.
    std::optional<std::filesystem::path> ownDir;
    if (sim.profile == Profile::Casual && !sim.saveDir) {
        ownDir = std::filesystem::temp_directory_path() /
                 ("clinic-sim-casual-" + std::to_string(sim.seed) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(*ownDir);
        sim.saveDir = ownDir->string();
    }
    if (sim.fresh && sim.saveDir) MoveSaveAside(*sim.saveDir);
    if (sim.json) Debug::SetMinimumLevel(LogLevel::Warning);

    HostOptions options;
    options.seed = sim.seed;
    options.saveDir = sim.saveDir;
    options.inMemorySave = !sim.saveDir;
    options.remoteConfig = sim.remoteConfig;
    options.firstScene = sim.scene;

    std::vector<FingerStep> scriptSteps;
    Session session;
    AdCounts ads;
    SoundTally sounds; // of the sessions ended so far
    PlayCounters counters;
    InvariantWatch invariants;
    RunWatch watch;
    SimTimeline timeline;
    GuidanceWatch guidance;
    WallWatch walls;
    std::optional<int> awayEarnings; // what the time-away panel offered at the first start
    auto startSession = [&]() -> int {
        session.host = std::make_unique<GameHost>(options);
        session.ledger = std::make_unique<MoneyLedger>(*session.host->Platform().saveStore);
        session.host->GetWorld().SetService<ISaveStore>(session.ledger.get());
        counters.NewSession();
        invariants.NewSession();
        watch.NewSession();
        guidance.NewSession();
        if (sim.awayMinutes) {
            // As if the game had last been seen that long ago: the time-away panel's own clock decides.
            const double lastSeen = static_cast<double>(TimeAwayPanel::NowSeconds()) - *sim.awayMinutes * 60.0;
            session.ledger->SetInt(TimeAwayPanel::kLastSeenKey, static_cast<std::int32_t>(lastSeen));
            sim.awayMinutes.reset(); // later sessions of a casual player come back at once
        }
        if (!session.host->Start()) {
            err << "clinic sim: the scene \"" << sim.scene << "\" could not be loaded (see the log above)\n";
            return 1;
        }
        auto* input = session.host->GetWorld().GetSystem<InputSystem>();
        session.bot = nullptr;
        if (sim.bot) {
            auto bot = std::make_unique<AutoplayBot>(session.host->GetWorld(), sim.seed);
            if (sim.botLog) bot->SetLog(&out);
            session.bot = &static_cast<AutoplayBot&>(input->AddSource(std::move(bot)));
        }
        return 0;
    };
    long long earnedBefore = 0; // credited to the wallet in the sessions ended so far
    auto endSession = [&] {
        earnedBefore += session.ledger->Credited();
        const AdCounts last = CountAds(*session.host);
        ads.interstitials += last.interstitials;
        if (!ads.firstInterstitialAt) ads.firstInterstitialAt = last.firstInterstitialAt;
        ads.rewards += last.rewards;
        sounds.Add(session.host->Sounds());
        session.host.reset();
        session.ledger.reset();
    };

    if (int code = startSession(); code != 0) return code;
    if (sim.script) {
        // A relative script path is looked up from here first, then in the assets.
        std::filesystem::path path(*sim.script);
        if (path.is_relative() && !std::filesystem::exists(path)) path = session.host->Options().assetRoot / path;
        try {
            session.host->GetWorld().GetSystem<InputSystem>()->AddSource(
                std::make_unique<ScriptedFingerSource>(ScriptedFingerSource::LoadSteps(path)));
        } catch (const std::exception& e) {
            err << "clinic sim: " << e.what() << "\n";
            return 1;
        }
    }

    const bool progressBar = &err == &std::cerr && ::isatty(STDERR_FILENO);
    const auto wallStart = std::chrono::steady_clock::now();
    SimReport report;
    const long framesPerSecond = sim.frameRate;
    const float frameSeconds = 1.0f / static_cast<float>(framesPerSecond);
    const auto framesIn = [framesPerSecond](double seconds) {
        return std::lround(seconds * static_cast<double>(framesPerSecond));
    };
    const long casualSessionFrames = framesIn(kCasualSessionSeconds);
    const long zoneCheckFrames = std::max(1L, framesIn(kZoneCheckSeconds));
    const long progressFrames = framesIn(kProgressSeconds);
    const long frames = framesIn(sim.seconds);
    long framesDone = 0;
    long sessionFrames = 0;
    double simSeconds = 0.0;
    std::optional<double> completedAt;
    std::optional<long> stopAtFrame;  // --after-complete-minutes: the frame the run ends at
    long long spentAfterComplete = 0; // money charged (zones and upgrades) after the last zone opened
    long long chargedSeen = 0;        // the session ledger's charges when last looked at
    std::optional<int> moneyAtComplete;
    const int generatedAtStart = session.ledger->GetInt(GeneratedMissions::kIndexKey, 0);
    int zonesOpen = 0;
    int zonesTotal = 0;
    while (framesDone < frames) {
        if (sim.profile == Profile::Casual && sessionFrames == casualSessionFrames) {
            simSeconds += session.host->GetWorld().Time().time;
            endSession();
            if (int code = startSession(); code != 0) return code;
            sessionFrames = 0;
            chargedSeen = 0; // a new session keeps new books
        }
        GameHost& host = *session.host;
        host.Tick(frameSeconds);
        if (const std::string failure = host.LoadFailure(); !failure.empty()) {
            // An empty world is no game: the run fails rather than reporting nothing as success.
            err << "clinic sim: " << failure << "\n";
            return 1;
        }
        if (!awayEarnings)
            if (const auto* away = host.GetWorld().GetScene().FindObjectOfType<TimeAwayPanel>(true); away && away->Checked())
                awayEarnings = away->Offered(); // its Start ran in this first frame of the main scene
        ++framesDone;
        ++sessionFrames;
        if (completedAt) spentAfterComplete += session.ledger->Charged() - chargedSeen;
        chargedSeen = session.ledger->Charged();
        report.Observe(host.GetWorld());
        counters.Observe(host.GetWorld());
        guidance.Observe(host.GetWorld());
        walls.Observe(host.GetWorld());
        invariants.Check(host.GetWorld(), session.ledger.get(), framesDone);
        // The designer's clock counts frames: game time stands still while an ad pauses the game.
        const double runSeconds = static_cast<double>(framesDone) / static_cast<double>(framesPerSecond);
        watch.Observe(host.GetWorld(), runSeconds);
        if (sim.timeline && timeline.Due(runSeconds))
            timeline.Sample(host.GetWorld(), watch, runSeconds, ads.interstitials + CountAds(host).interstitials);
        if (framesDone % zoneCheckFrames == 0) {
            std::tie(zonesOpen, zonesTotal) = SimReport::CountZones(host.GetWorld());
            if (!completedAt && zonesTotal > 0 && zonesOpen == zonesTotal) {
                completedAt = simSeconds + host.GetWorld().Time().time;
                moneyAtComplete = session.ledger->Saved();
                if (sim.untilComplete && !sim.afterCompleteMinutes) break;
                if (sim.untilComplete)
                    stopAtFrame = framesDone + framesIn(*sim.afterCompleteMinutes * 60.0);
            }
        }
        if (stopAtFrame && framesDone >= *stopAtFrame) break;
        if (progressBar && framesDone % progressFrames == 0)
            DrawProgress(err, static_cast<double>(framesDone) / static_cast<double>(framesPerSecond), sim.seconds, zonesOpen, zonesTotal);
    }
    if (progressBar) err << "\n";
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    World& world = session.host->GetWorld();
    nlohmann::json summary = report.Summary(world);
    const AdCounts last = CountAds(*session.host);
    summary["seed"] = sim.seed;
    summary["frames"] = framesDone;
    summary["frame_rate"] = framesPerSecond;
    summary["sim_seconds"] = std::round((simSeconds + world.Time().time) * 1000.0) / 1000.0;
    summary["wall_seconds"] = std::round(wall * 1000.0) / 1000.0;
    summary["profile"] = sim.profile == Profile::Casual ? "casual" : "steady";
    summary["bot"] = sim.bot;
    summary["patients_spawned"] = counters.patientsSpawned;
    summary["patients_called"] = counters.patientsCalled;
    summary["exams_done"] = counters.examsDone;
    summary["emergencies_done"] = counters.emergenciesDone;
    summary["cafe_visits"] = counters.cafeVisits;
    summary["rooms_cleaned"] = counters.roomsCleaned;
    summary["serum_delivered"] = counters.serumDelivered;
    summary["interstitials_shown"] = ads.interstitials + last.interstitials;
    // Per hour of play (game time, which stands under the ads themselves).
    const double playedHours = (simSeconds + world.Time().time) / 3600.0;
    summary["interstitials_per_hour"] =
        playedHours > 0.0
            ? std::round(static_cast<double>(ads.interstitials + last.interstitials) / playedHours * 100.0) / 100.0
            : 0.0;
    const std::optional<double> firstInterstitial =
        ads.firstInterstitialAt ? ads.firstInterstitialAt : last.firstInterstitialAt;
    summary["first_interstitial_seconds"] =
        firstInterstitial ? nlohmann::json(std::round(*firstInterstitial * 1000.0) / 1000.0) : nlohmann::json();
    summary["rewards_granted"] = ads.rewards + last.rewards;
    summary["away_earnings"] = awayEarnings.value_or(0);
    SoundTally allSounds = sounds;
    allSounds.Add(session.host->Sounds());
    allSounds.Write(summary);
    if (session.bot) {
        summary["bot_goal"] = BotGoalName(session.bot->CurrentGoal().kind);
        summary["bot_goals_given_up"] = session.bot->GoalsGivenUp();
    }
    summary["notes_dropped"] = watch.notesDropped;
    summary["notes_collected"] = watch.notesCollected;
    summary["special_items_offered"] = watch.specialItemsOffered;
    summary["special_items_claimed"] = watch.specialItemsClaimed;
    auto tenths = [](double seconds) { return std::round(seconds * 10.0) / 10.0; };
    summary["reception_wait_max_seconds"] = tenths(watch.receptionWaitMax);
    summary["reception_wait_mean_seconds"] =
        tenths(watch.receptionCalls ? watch.receptionWaitTotal / static_cast<double>(watch.receptionCalls) : 0.0);
    summary["emergency_wait_max_seconds"] = tenths(watch.emergencyWaitMax);
    nlohmann::json zoneTimes = nlohmann::json::object();
    for (const RunWatch::ZoneOpening& opening : watch.ZonesOpened()) zoneTimes[opening.name] = tenths(opening.seconds);
    summary["zone_open_seconds"] = zoneTimes;
    summary["missions_shown"] = guidance.MissionsShown(summary.value("missions_total", 0));
    summary["tutorial_flights"] = guidance.TutorialFlights();
    summary["new_areas_shown"] = guidance.AreaLooks();
    summary["revenue_tier"] = SimReport::RevenueTier(world);
    summary["agent_stuck_max_seconds"] = std::round(guidance.AgentStuckMaxSeconds() * 1000.0) / 1000.0;
    summary["camera_mismatch_frames"] = guidance.CameraMismatchFrames();
    // Samples (every WallWatch::SampleSeconds of game time) in which a drawn body crossed a wall's outline.
    summary["wall_overlaps_player"] = walls.PlayerOverlaps();
    summary["wall_overlaps_others"] = walls.OtherOverlaps();
    summary["wall_overlap_max_m"] = std::round(walls.DeepestOverlap() * 1000.0) / 1000.0;
    summary["wall_overlap_first"] = walls.FirstOverlap();
    // The same against the furniture the level marks as obstacles; a patient lying on its bed
    // or seated at its table is on that piece by design and not counted there.
    summary["furniture_overlaps_player"] = walls.PlayerFurnitureOverlaps();
    summary["furniture_overlaps_others"] = walls.OtherFurnitureOverlaps();
    summary["furniture_overlap_max_m"] = std::round(walls.DeepestFurnitureOverlap() * 1000.0) / 1000.0;
    summary["furniture_overlap_first"] = walls.FirstFurnitureOverlap();
    summary["invariant_violations"] = invariants.Violations();
    summary["invariant_first_frames"] = invariants.FirstFrames();
    summary["money_spent_after_complete"] = spentAfterComplete;
    // Everything the wallet took in (fees, notes, rewards): the run's earnings, where "money" is what was left.
    summary["money_earned"] = earnedBefore + session.ledger->Credited();
    summary["money_at_complete"] = moneyAtComplete ? nlohmann::json(*moneyAtComplete) : nlohmann::json();
    summary["generated_missions_completed"] =
        std::max(0, session.ledger->GetInt(GeneratedMissions::kIndexKey, 0) - generatedAtStart);
    if (const auto* shop = world.GetScene().FindObjectOfType<Upgrades>(true)) {
        int roomFeeLevels = 0;
        for (int level : session.ledger->GetIntList(Upgrades::kRoomFeeKey, {})) roomFeeLevels += std::max(0, level);
        summary["upgrade_levels"] = {{"walking_speed", shop->Level(UpgradeKind::WalkingSpeed)},
                                     {"carrying", shop->Level(UpgradeKind::Carrying)},
                                     {"room_fee", roomFeeLevels}};
        summary["money_spent_on_upgrades"] = session.ledger->GetInt(Upgrades::kSpentKey, 0);
    }
    summary["completed_at_seconds"] =
        completedAt ? nlohmann::json(std::round(*completedAt * 1000.0) / 1000.0) : nlohmann::json();
    endSession();
    if (ownDir) {
        std::error_code ec;
        std::filesystem::remove_all(*ownDir, ec); // the run's own folder, never a player's
    }
    if (sim.timeline) {
        std::ofstream file(*sim.timeline, std::ios::trunc);
        timeline.Write(file);
        file.close();
        if (!file) {
            err << "clinic sim: could not write the timeline to " << *sim.timeline << "\n";
            return 1;
        }
    }
    if (!sim.json) out << "Simulated " << summary["sim_seconds"] << " s in " << summary["wall_seconds"] << " s.\n";
    out << summary.dump() << std::endl;
    return 0;
}
