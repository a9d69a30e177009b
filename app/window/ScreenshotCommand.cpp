#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/CommandLine.h"
#include "app/FrontEnd.h"
#include "app/window/LookMoments.h"
#include "app/window/WindowSession.h"
#include "bot/AutoplayBot.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/visual/Camera.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/IAdMediation.h"
#include "render/RenderSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f; // the headless fixed frame, so a screenshot replays exactly
constexpr int kMaxSide = 8192;         // pixels; beyond what any driver gives an off-screen target

struct ScreenshotArgs {
    double seconds = -1.0;
    std::string out;
    int width = 540;
    int height = 960;
    std::optional<std::string> script;
    uint32_t seed = 1;
    std::string scene = "Loading";
    bool devPanel = false;              // the developer panel open over the game
    std::optional<AdFormat> ad;         // a full-screen ad asked for as soon as the network has one loaded
    std::optional<std::string> saveDir; // saves to start from; the run plays on a copy of them
    bool bot = false;                   // the autoplay bot plays the fingers
    bool stats = false;                 // print what the last frame drew
    bool json = false;                  // ... as one JSON object
    const LookMoments::Kind* moment = nullptr; // the picture waits for this moment; --seconds is then the longest wait
    bool overview = false;              // the last frame seen from high over the whole hospital
};

const char* kUsage =
    "usage: clinic screenshot --seconds N --out FILE.png [--size WxH] [--script FILE | --bot] [--seed N] [--scene "
    "NAME]\n"
    "                         [--save-dir DIR] [--dev-panel] [--ad interstitial|rewarded] [--moment NAME]\n"
    "                         [--overview] [--stats [--json]]\n";

bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t usedW = 0, usedH = 0;
        width = std::stoi(text.substr(0, x), &usedW);
        height = std::stoi(text.substr(x + 1), &usedH);
        return usedW == x && usedH == text.size() - x - 1 && width > 0 && height > 0 && width <= kMaxSide &&
               height <= kMaxSide;
    } catch (...) {
        return false;
    }
}

// Returns an error message, empty when the arguments are fine; `help` when --help was asked.
std::string Parse(const std::vector<std::string>& args, ScreenshotArgs& shot, std::string& help) {
    CommandLine line("clinic screenshot", "Plays the game headless and renders its last frame to a PNG.");
    line.Value("--seconds", "N", "how long to play before the picture; required", [&](const std::string& v) {
        try {
            size_t used = 0;
            shot.seconds = std::stod(v, &used);
            if (used != v.size() || !std::isfinite(shot.seconds)) shot.seconds = -1.0;
        } catch (...) {
            shot.seconds = -1.0;
        }
        return shot.seconds < 0 ? std::string("--seconds needs a number of at least 0") : std::string();
    });
    line.Value("--out", "FILE.png", "the picture's file; required", [&](const std::string& v) {
        if (v.empty()) return std::string("--out needs a PNG file name");
        shot.out = v;
        return std::string();
    });
    line.Value("--size", "WxH", "the picture's pixels (default 540x960)", [&](const std::string& v) {
        if (ParseSize(v, shot.width, shot.height)) return std::string();
        return "--size needs WIDTHxHEIGHT in pixels, each 1.." + std::to_string(kMaxSide) + " (for example 540x960)";
    });
    line.Value("--script", "FILE", "a finger script to play", [&](const std::string& v) {
        if (v.empty()) return std::string("--script needs a finger script file");
        shot.script = v;
        return std::string();
    });
    line.Flag("--bot", "the autoplay bot plays", [&] { shot.bot = true; });
    line.Value("--seed", "N", "the run's random seed (default 1)", [&](const std::string& v) {
        std::string needs = "--seed needs a whole number from 0 to 4294967295";
        try {
            size_t used = 0;
            const unsigned long seed = std::stoul(v, &used);
            if (used != v.size() || seed > 4294967295UL || v.find('-') != std::string::npos) return needs;
            shot.seed = static_cast<uint32_t>(seed);
            return std::string();
        } catch (...) {
            return needs;
        }
    });
    line.Value("--scene", "NAME", "the scene to start in (default Loading)", [&](const std::string& v) {
        if (v.empty()) return std::string("--scene needs a scene name");
        shot.scene = v;
        return std::string();
    });
    line.Value("--save-dir", "DIR", "saves to start from; the run plays on a copy of them", [&](const std::string& v) {
        if (v.empty()) return std::string("--save-dir needs a folder of saves (for example one `clinic sim --save-dir` wrote)");
        std::error_code ec;
        if (!std::filesystem::is_directory(v, ec)) return "--save-dir: '" + v + "' is not a folder";
        shot.saveDir = v;
        return std::string();
    });
    line.Flag("--dev-panel", "the developer panel open over the game", [&] { shot.devPanel = true; });
    line.Value("--ad", "interstitial|rewarded", "a full-screen ad shown as soon as one is loaded",
               [&](const std::string& v) {
                   if (v == "interstitial")
                       shot.ad = AdFormat::Interstitial;
                   else if (v == "rewarded")
                       shot.ad = AdFormat::Rewarded;
                   else
                       return "--ad needs interstitial or rewarded, found '" + v + "'";
                   return std::string();
               });
    std::string moments;
    for (const LookMoments::Kind& kind : LookMoments::Kinds())
        moments += std::string(moments.empty() ? "" : "; ") + kind.name + ": " + kind.waitsFor;
    line.Value("--moment", "NAME",
               "take the picture once this has shown for a moment (--seconds is then the longest wait): " + moments,
               [&](const std::string& v) {
                   shot.moment = LookMoments::Find(v);
                   if (shot.moment) return std::string();
                   std::string names;
                   for (const LookMoments::Kind& kind : LookMoments::Kinds())
                       names += std::string(names.empty() ? "" : ", ") + kind.name;
                   return "--moment needs one of " + names + ", found '" + v + "'";
               });
    line.Flag("--overview", "the last frame seen from high over the whole hospital instead of the game's camera",
              [&] { shot.overview = true; });
    line.Flag("--stats", "print what the last frame drew", [&] { shot.stats = true; });
    line.Flag("--json", "with --stats: print it as one JSON object", [&] { shot.json = true; });
    if (std::string problem = line.Parse(args, help); !problem.empty() || !help.empty()) return problem;
    if (shot.seconds < 0) return "--seconds is required";
    if (shot.out.empty()) return "--out is required";
    if (shot.bot && shot.script) return "--bot and --script would both move the joystick finger; give one of them";
    if (shot.json && !shot.stats) return "--json prints the --stats line as JSON; give --stats too";
    return {};
}

// Shows the game's own ad unit of that format once the network has loaded it, asking for a
// load when the game has not (a request while one is on its way changes nothing); true when shown.
bool ShowWhenReady(IAdMediation& ads, AdFormat format) {
    if (format == AdFormat::Rewarded) {
        const std::string unit(AdSettings::RewardedAdUnitId);
        if (!ads.IsRewardedAdReady(unit)) {
            ads.LoadRewardedAd(unit);
            return false;
        }
        ads.ShowRewardedAd(unit);
    } else {
        const std::string unit(AdSettings::InterstitialAdUnitId);
        if (!ads.IsInterstitialReady(unit)) {
            ads.LoadInterstitial(unit);
            return false;
        }
        ads.ShowInterstitial(unit);
    }
    return true;
}

// The saves a screenshot starts from, copied to a folder of its own so that the run can
// write as the game does and the same command gives the same picture the next time.
class SaveCopy {
public:
    ~SaveCopy() {
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    // Empty on success, else why the copy failed.
    std::string CopyFrom(const std::filesystem::path& from) {
        _dir = std::filesystem::temp_directory_path() / ("clinic-screenshot-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
        std::filesystem::copy(from, _dir, std::filesystem::copy_options::recursive, ec);
        return ec ? "could not copy the saves of '" + from.string() + "': " + ec.message() : std::string();
    }
    [[nodiscard]] std::string Dir() const { return _dir.string(); }

private:
    std::filesystem::path _dir;
};

// The last frame's draw calls and the counts behind them, on one line: key=value pairs, or
// one JSON object.
void PrintStats(const FrameList& frame, int drawCalls, double frameMs, bool json, std::ostream& out) {
    auto count = [&](Primitive p) {
        return frame.meshes[static_cast<size_t>(p)].size() + frame.figures[static_cast<size_t>(p)].size();
    };
    const nlohmann::ordered_json stats = {
        {"draw_calls", drawCalls},
        {"frame_ms", std::round(frameMs * 100.0) / 100.0},
        {"batches", frame.DrawCalls()},
        {"cubes", count(Primitive::Cube)},
        {"cylinders", count(Primitive::Cylinder)},
        {"spheres", count(Primitive::Sphere)},
        {"world_triangles", frame.world.size() / 3},
        {"ui_triangles", frame.ui.size() / 3},
        {"visuals", frame.drawnVisuals.size()},
        {"labels", frame.labels},
        {"bursts", frame.bursts},
        {"ui_elements", frame.uiElements},
        {"cut_walls", frame.cutWalls},
    };
    if (json) {
        out << stats.dump() << "\n";
        return;
    }
    const char* separator = "";
    for (const auto& [key, value] : stats.items()) {
        out << separator << key << "=" << value.dump();
        separator = " ";
    }
    out << "\n";
}

// Milliseconds of one render step of the frame on screen (building the frame from the scene,
// drawing it and waiting for the GPU), the mean of a few, after one to warm the caches.
double TimeRenderStep(RenderSystem& render, World& world) {
    constexpr int kRuns = 20; // enough to steady a software rasteriser's figure
    render.Render(world);
    render.Renderer().Finish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        render.Render(world);
        render.Renderer().Finish();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kRuns;
}

} // namespace

int RunScreenshotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ScreenshotArgs shot;
    std::string help;
    const std::string usageProblem = Parse(args, shot, help);
    if (const std::optional<int> answered =
            AnswerHelpOrRefusal(help, usageProblem, "clinic screenshot", kUsage, out, err))
        return *answered;
    std::vector<FingerStep> steps;
    if (shot.script) {
        try {
            steps = ScriptedFingerSource::LoadSteps(*shot.script);
        } catch (const std::exception& e) {
            err << "clinic screenshot: " << e.what() << "\n";
            return 2;
        }
    }

    WindowSession::Options options;
    options.host.seed = shot.seed;
    options.host.firstScene = shot.scene;
    options.host.inMemorySave = true; // a screenshot must not touch the player's saved game
    SaveCopy saves;
    if (shot.saveDir) {
        if (std::string problem = saves.CopyFrom(*shot.saveDir); !problem.empty()) {
            err << "clinic screenshot: " << problem << "\n";
            return 1;
        }
        options.host.inMemorySave = false;
        options.host.saveDir = saves.Dir();
    }
    options.width = shot.width;
    options.height = shot.height;
    options.visible = false;
    options.music = false;
    options.devPanelOpen = shot.devPanel;
    options.playerClosesAds = !shot.bot; // the bot never presses an ad's close control
    std::string error;
    std::unique_ptr<WindowSession> session = WindowSession::Open(options, error);
    if (!session) {
        err << "clinic screenshot: " << error << "\n";
        return 1;
    }
    World& world = session->Host().GetWorld();
    if (!steps.empty() || shot.bot) {
        if (InputSystem* input = world.GetSystem<InputSystem>()) {
            if (shot.bot)
                input->AddSource(std::make_unique<AutoplayBot>(world));
            else
                input->AddSource(std::make_unique<ScriptedFingerSource>(std::move(steps)));
        } else {
            err << "clinic screenshot: this game has no input system; nothing moves the fingers\n";
        }
    }
    // Whole frames up to the asked time, and at least one so there is a frame to capture.
    const long frames = std::max(1L, static_cast<long>(std::ceil(shot.seconds / kFrame - 1e-6)));
    bool adShown = false;
    std::optional<MomentClock> moment;
    if (shot.moment) moment.emplace(*shot.moment);
    const Vector2 screen(static_cast<float>(shot.width), static_cast<float>(shot.height));
    long played = 0;
    bool momentCame = false;
    while (played < frames && !momentCame) {
        if (IAdMediation* ads = world.Service<IAdMediation>(); shot.ad && !adShown && ads)
            adShown = ShowWhenReady(*ads, *shot.ad);
        session->Host().Tick(kFrame);
        ++played;
        momentCame = moment && moment->Step(world, screen, kFrame);
    }
    if (shot.ad && !adShown)
        err << "clinic screenshot: the ad network had no " << ToString(*shot.ad) << " ad loaded in time\n";
    if (moment && !momentCame) {
        err << "clinic screenshot: " << shot.moment->waitsFor << " (--moment " << shot.moment->name
            << ") did not show in " << shot.seconds << " s of play\n";
        return 1;
    }
    if (moment) out << "moment " << shot.moment->name << " at " << static_cast<double>(played) * kFrame << " s\n";

    if (shot.overview) {
        if (Camera* camera = Camera::Main(world.GetScene())) {
            // From over the west wall, looking east and down on the hospital's middle, so its
            // long east-west side runs up a phone's tall screen and every wing is in sight.
            const Vector3 middle(2.5f, 0.0f, 5.5f); // metres: the level's middle, annex included
            constexpr float kPitch = 64.0f, kDistance = 80.0f; // degrees down; metres to the middle
            const float pitch = kPitch * Math::Deg2Rad;
            camera->GetTransform().SetPosition(middle - Vector3(std::cos(pitch), -std::sin(pitch), 0.0f) * kDistance);
            camera->GetTransform().SetEulerAngles({kPitch, 90.0f, 0.0f});
            session->Render().Render(world);
        }
    }
    if (!session->Capture().CaptureToFile(shot.out)) {
        err << "clinic screenshot: could not write '" << shot.out << "' (see the log above)\n";
        return 1;
    }
    out << "wrote " << shot.out << " (" << shot.width << " x " << shot.height << ", " << played << " frames, scene "
        << world.GetScene().Name() << ")\n";
    if (shot.stats) {
        const int drawCalls = session->Render().Renderer().DrawCallCount();
        PrintStats(session->Render().LastFrame(), drawCalls, TimeRenderStep(session->Render(), world), shot.json, out);
    }
    return 0;
}
