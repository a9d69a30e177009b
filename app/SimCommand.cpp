#include "app/SimCommand.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/SimReport.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f; // headless runs use a fixed frame so a seed replays exactly

struct SimArgs {
    double seconds = 60.0;
    uint32_t seed = 1;
    std::optional<std::string> saveDir;
    std::optional<std::string> remoteConfig;
    std::string scene = "Loading";
    std::optional<std::string> script; // finger script, times from the start of the run
    bool json = false;
    bool fresh = false;
};

bool ParseNumber(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= 0;
    } catch (...) {
        return false;
    }
}

// Returns an error message, empty when the arguments are fine.
std::string Parse(const std::vector<std::string>& args, SimArgs& sim) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        double number = 0;
        if (a == "--json") {
            sim.json = true;
        } else if (a == "--fresh") {
            sim.fresh = true;
        } else if (a == "--seconds" || a == "--minutes") {
            if (!value(v) || !ParseNumber(v, number)) return a + " needs a number of at least 0";
            sim.seconds = a == "--minutes" ? number * 60.0 : number;
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, number) || number > 4294967295.0 || number != static_cast<uint32_t>(number))
                return "--seed needs a whole number from 0 to 4294967295";
            sim.seed = static_cast<uint32_t>(number);
        } else if (a == "--save-dir") {
            if (!value(v) || v.empty()) return "--save-dir needs a folder";
            sim.saveDir = v;
        } else if (a == "--remote-config") {
            if (!value(v) || v.empty()) return "--remote-config needs a file";
            sim.remoteConfig = v;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return "--script needs a file";
            sim.script = v;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return "--scene needs a scene name";
            sim.scene = v;
        } else {
            return "unknown option '" + a + "'";
        }
    }
    return {};
}

} // namespace

int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SimArgs sim;
    if (std::string problem = Parse(args, sim); !problem.empty()) {
        err << "clinic sim: " << problem << "\n"
            << "usage: clinic sim [--seconds S | --minutes M] [--seed N] [--save-dir DIR] [--fresh] [--json]\n"
               "                  [--scene NAME] [--script FILE] [--remote-config FILE]\n";
        return 2;
    }
    if (sim.fresh && sim.saveDir) {
        // A fresh run starts from a new save: the old files are moved aside (the last
        // set kept as *.before-fresh), never deleted outright.
        const std::filesystem::path dir(*sim.saveDir);
        std::error_code ec;
        for (const char* name : {"saves.db", "saves.db-wal", "saves.db-shm", "remote_config.json"})
            if (std::filesystem::exists(dir / name, ec))
                std::filesystem::rename(dir / name, dir / (std::string(name) + ".before-fresh"), ec);
    }
    if (sim.json) Debug::SetMinimumLevel(LogLevel::Warning);

    HostOptions options;
    options.seed = sim.seed;
    options.saveDir = sim.saveDir;
    options.inMemorySave = !sim.saveDir;
    options.remoteConfig = sim.remoteConfig;
    options.firstScene = sim.scene;
    GameHost host(options);
    if (!host.Start()) {
        err << "clinic sim: the scene \"" << sim.scene << "\" could not be loaded (see the log above)\n";
        return 1;
    }
    if (sim.script) {
        // A relative script path is looked up from here first, then in the assets.
        std::filesystem::path path(*sim.script);
        if (path.is_relative() && !std::filesystem::exists(path)) path = host.Options().assetRoot / path;
        try {
            host.GetWorld().GetSystem<InputSystem>()->AddSource(
                std::make_unique<ScriptedFingerSource>(ScriptedFingerSource::LoadSteps(path)));
        } catch (const std::exception& e) {
            err << "clinic sim: " << e.what() << "\n";
            return 1;
        }
    }
    const auto wallStart = std::chrono::steady_clock::now();
    SimReport report;
    const long frames = static_cast<long>(sim.seconds * 60.0 + 0.5);
    for (long f = 0; f < frames; ++f) {
        host.Tick(kFrame);
        report.Observe(host.GetWorld());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    nlohmann::json summary = report.Summary(host.GetWorld());
    summary["seed"] = sim.seed;
    summary["frames"] = host.GetWorld().Time().frameCount;
    summary["sim_seconds"] = std::round(host.GetWorld().Time().time * 1000.0) / 1000.0;
    summary["wall_seconds"] = std::round(wall * 1000.0) / 1000.0;
    if (!sim.json) out << "Simulated " << summary["sim_seconds"] << " s in " << summary["wall_seconds"] << " s.\n";
    out << summary.dump() << std::endl;
    return 0;
}
