#include <benchmark/benchmark.h>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/SimCommand.h"
#include "bot/AutoplayBot.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PoolFactory.h"
#include "game/economy/MoneyDrop.h"
#include "game/hospital/Customer.h"

// The whole game, headless, on the release build: a late-game frame with and without a
// thousand banknotes lying about, the bot's frame at minute 1 and minute 30, and a full
// bot game from the first touch to the last zone. Heap allocations are counted by the
// replaced global operator new below (this binary only).

namespace {
std::atomic<long> gAllocations{0};

// CLINIC_ALLOC_TRACE=1 in the environment: every allocation inside a measured late-game
// frame keeps its call stack (in fixed storage, so tracing allocates nothing itself), and
// the stacks are printed to stderr at the end, most frequent first, as "binary +offset"
// lines for addr2line -Cfpe.
struct TracedStack {
    static constexpr int kDepth = 14;
    void* frames[kDepth];
    int depth;
    long count;
};
constexpr int kTracedStacks = 4096;
TracedStack gTraced[kTracedStacks];
int gTracedUsed = 0;
long gTracedLost = 0;
bool gTracing = false;
thread_local bool tInTrace = false;

void TraceAllocation() {
    if (!gTracing || tInTrace) return;
    tInTrace = true;
    void* frames[TracedStack::kDepth + 2];
    const int depth = backtrace(frames, TracedStack::kDepth + 2) - 2; // without this hook and operator new
    bool found = false;
    for (int i = 0; i < gTracedUsed && !found; ++i) {
        TracedStack& s = gTraced[i];
        if (s.depth == depth && std::equal(frames + 2, frames + 2 + depth, s.frames)) {
            ++s.count;
            found = true;
        }
    }
    if (!found && gTracedUsed < kTracedStacks && depth > 0) {
        TracedStack& s = gTraced[gTracedUsed++];
        std::copy(frames + 2, frames + 2 + depth, s.frames);
        s.depth = depth;
        s.count = 1;
    } else if (!found) {
        ++gTracedLost;
    }
    tInTrace = false;
}

bool TraceWanted() {
    const char* flag = std::getenv("CLINIC_ALLOC_TRACE");
    return flag && *flag && *flag != '0';
}

// CLINIC_MINUTE_MARKS=1 prints when each bot minute starts on the monotonic clock, so a profile
// recorded with `perf record -k CLOCK_MONOTONIC` can be cut to one minute with `perf report --time`.
void MarkMinute(int minute) {
    const char* flag = std::getenv("CLINIC_MINUTE_MARKS");
    if (!flag || !*flag || *flag == '0') return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "minute %d starts at %ld.%09ld\n", minute, static_cast<long>(now.tv_sec), now.tv_nsec);
}

void StartTrace() {
    if (!TraceWanted()) return;
    void* warm[1];
    backtrace(warm, 1); // its first call loads the unwinder, which allocates
    gTracedUsed = 0;
    gTracedLost = 0;
    gTracing = true;
}

void PrintTrace(const char* name, long frames) {
    if (!gTracing) return;
    gTracing = false;
    std::sort(gTraced, gTraced + gTracedUsed,
              [](const TracedStack& a, const TracedStack& b) { return a.count > b.count; });
    std::fprintf(stderr, "== allocations in %s over %ld frames: %d stacks (%ld lost)\n", name, frames, gTracedUsed,
                 gTracedLost);
    for (int i = 0; i < gTracedUsed; ++i) {
        std::fprintf(stderr, "-- %ld allocations\n", gTraced[i].count);
        for (int f = 0; f < gTraced[i].depth; ++f) {
            Dl_info info{};
            if (dladdr(gTraced[i].frames[f], &info) && info.dli_fname)
                std::fprintf(stderr, "   %s +%#lx\n", info.dli_fname,
                             static_cast<unsigned long>(static_cast<char*>(gTraced[i].frames[f]) -
                                                        static_cast<char*>(info.dli_fbase)) -
                                 1);
        }
    }
}
} // namespace

// The replacements pair malloc with free on purpose; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    TraceAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    TraceAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f; // the headless frame
constexpr uint32_t kSeed = 1;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::filesystem::path BenchDir(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("clinic-bench-" + name + "-" + std::to_string(::getpid()));
}

// Plays the bot's game from a fresh save to the last zone; the report as JSON.
nlohmann::json PlayFullGame(const std::filesystem::path& saveDir) {
    std::filesystem::remove_all(saveDir);
    std::filesystem::create_directories(saveDir);
    std::ostringstream out, err;
    RunSimCommand({"--seed", std::to_string(kSeed), "--until-complete", "--seconds", "7200", "--json", "--save-dir",
                   saveDir.string()},
                  out, err);
    return nlohmann::json::parse(out.str(), nullptr, false);
}

// A save with every zone open, made once per run of this binary.
const std::filesystem::path& LateSave() {
    static const std::filesystem::path dir = [] {
        auto path = BenchDir("late-save");
        PlayFullGame(path);
        return path;
    }();
    return dir;
}

// The late hospital loaded from a copy of the late save, left without a player at the
// controls (its staff run it), with `notes` banknotes dropped over its floors and left
// to settle.
struct LateHospital {
    std::filesystem::path dir;
    std::unique_ptr<GameHost> host;

    explicit LateHospital(int notes, const std::string& name) : dir(BenchDir(name)) {
        std::filesystem::remove_all(dir);
        std::filesystem::copy(LateSave(), dir, std::filesystem::copy_options::recursive);
        Debug::SetMinimumLevel(LogLevel::Warning);
        HostOptions options;
        options.seed = kSeed;
        options.saveDir = dir.string();
        host = std::make_unique<GameHost>(options);
        host->Start();
        Run(5.0); // the loading scene, then the hospital restoring its zones
        // The first touch starts the day (patients come only then); the finger lifts
        // where it went down, so the nurse stays put.
        auto* ui = host->GetWorld().GetSystem<UiSystem>();
        const Vector2 screen = ui ? ui->ScreenSize() : UiSystem::DefaultScreenSize();
        const Vector2 tap(screen.x * 0.5f, screen.y * 0.3f); // low in the middle, where a thumb rests
        host->GetWorld().GetSystem<InputSystem>()->AddSource(std::make_unique<ScriptedFingerSource>(
            std::vector<FingerStep>{{0.0, FingerStepKind::Down, 0, tap}, {0.05, FingerStepKind::Up, 0, tap}}));
        Run(1.0);
        DropNotes(notes);
        Run(10.0); // notes land and fall asleep; the queue fills
    }
    ~LateHospital() {
        host.reset();
        std::filesystem::remove_all(dir);
    }
    void Run(double seconds) {
        for (double t = 0.0; t < seconds; t += kFrame) host->Tick(kFrame);
    }
    void DropNotes(int count) {
        World& world = host->GetWorld();
        auto* factory = world.GetScene().FindObjectOfType<PoolFactory>();
        const NavMeshData& mesh = world.GetSystem<NavigationSystem>()->Nav().Mesh();
        if (!factory || count == 0) return;
        // Spread over the walkable floor on a grid, each note dropped from a little height.
        const glm::vec3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) * 3.0)));
        int dropped = 0;
        for (int i = 0; i < side * side && dropped < count; ++i) {
            const int column = i % side, row = i / side; // a square grid, row by row
            const float x = lo.x + (hi.x - lo.x) * (static_cast<float>(column) + 0.5f) / static_cast<float>(side);
            const float z = lo.z + (hi.z - lo.z) * (static_cast<float>(row) + 0.5f) / static_cast<float>(side);
            const auto onFloor = world.GetSystem<NavigationSystem>()->Nav().SamplePosition({x, hi.y, z}, 0.5f);
            if (!onFloor) continue;
            factory->SpawnObject(PoolsEnum::Money, Vector3(onFloor->x, onFloor->y + 0.3f, onFloor->z), Math::Identity(),
                                 0.0f);
            ++dropped;
        }
    }
    template <class T> [[nodiscard]] int Count() {
        int count = 0;
        for ([[maybe_unused]] T* item : host->GetWorld().GetScene().ObjectsOfType<T>()) ++count;
        return count;
    }
    [[nodiscard]] int RestingNotes() {
        int resting = 0;
        for (MoneyDrop* note : host->GetWorld().GetScene().FindObjectsOfType<MoneyDrop>())
            if (note->rb && note->rb->IsSleeping()) ++resting;
        return resting;
    }
};

// One frame of the late hospital per iteration; allocations counted per frame.
void LateGameFrame(benchmark::State& state, int notes, const std::string& name) {
    LateHospital hospital(notes, name);
    hospital.Run(2.0); // warm-up: scratch and pools have grown to their steady size
    std::vector<long> allocations;
    allocations.reserve(static_cast<size_t>(state.max_iterations));
    StartTrace();
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        hospital.host->Tick(kFrame);
        allocations.push_back(gAllocations.load(std::memory_order_relaxed) - before);
    }
    PrintTrace(name.c_str(), static_cast<long>(allocations.size()));
    long total = 0;
    for (long a : allocations) total += a;
    std::sort(allocations.begin(), allocations.end());
    state.counters["allocs_per_frame"] = allocations.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(allocations.size());
    state.counters["allocs_median"] = allocations.empty() ? 0.0 : static_cast<double>(allocations[allocations.size() / 2]);
    state.counters["resting_notes"] = hospital.RestingNotes();
    auto* physics = hospital.host->GetWorld().GetSystem<PhysicsWorld>();
    state.counters["bodies"] = physics->BodyCount();
    state.counters["awake_bodies"] = physics->AwakeBodyCount();
    // The same hospital with and without the notes: its patients and components beside them.
    state.counters["patients"] = static_cast<double>(hospital.Count<Customer>());
    state.counters["components"] = hospital.host->GetWorld().GetScene().ComponentCount();
}

void BM_LateGameFrame(benchmark::State& state) { LateGameFrame(state, 1100, "late-notes"); }
BENCHMARK(BM_LateGameFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_LateGameFrameNoNotes(benchmark::State& state) { LateGameFrame(state, 0, "late-none"); }
BENCHMARK(BM_LateGameFrameNoNotes)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// The bot's own game from a fresh save: CPU time per frame over minute 1 and minute 30.
void BM_LateGameFrameBotMinutes(benchmark::State& state) {
    for (auto _ : state) {
        const auto dir = BenchDir("bot-minutes");
        std::filesystem::remove_all(dir);
        Debug::SetMinimumLevel(LogLevel::Warning);
        HostOptions options;
        options.seed = kSeed;
        options.saveDir = dir.string();
        auto host = std::make_unique<GameHost>(options);
        host->Start();
        host->GetWorld().GetSystem<InputSystem>()->AddSource(std::make_unique<AutoplayBot>(host->GetWorld(), kSeed));
        constexpr int kMinutes = 31;
        std::vector<double> perMinute(kMinutes, 0.0);
        std::vector<long> allocsPerMinute(kMinutes, 0);
        // What the hospital holds as each minute ends (outside the timing): the minutes are
        // compared against what walks in them, not only against each other.
        std::vector<int> agents(kMinutes, 0), walking(kMinutes, 0), notes(kMinutes, 0);
        for (int minute = 0; minute < kMinutes; ++minute) {
            const long allocsBefore = gAllocations.load(std::memory_order_relaxed);
            if (minute == kMinutes - 1) StartTrace();
            MarkMinute(minute);
            const double before = ThreadCpuSeconds();
            for (int frame = 0; frame < 3600; ++frame) host->Tick(kFrame);
            if (minute == kMinutes - 1) PrintTrace("bot minute 30", 3600);
            perMinute[static_cast<size_t>(minute)] = (ThreadCpuSeconds() - before) / 3600.0;
            allocsPerMinute[static_cast<size_t>(minute)] = gAllocations.load(std::memory_order_relaxed) - allocsBefore;
            const Scene& scene = host->GetWorld().GetScene();
            for (const NavMeshAgent* agent : scene.ObjectsOfType<NavMeshAgent>()) {
                if (!agent->Enabled() || !agent->IsActive()) continue;
                ++agents[static_cast<size_t>(minute)];
                if (glm::length(agent->Velocity()) > 0.05f) ++walking[static_cast<size_t>(minute)];
            }
            for (const MoneyDrop* note : scene.ObjectsOfType<MoneyDrop>())
                if (note->Enabled()) ++notes[static_cast<size_t>(minute)];
        }
        MarkMinute(kMinutes);
        state.counters["agents_minute1"] = agents[1];
        state.counters["agents_minute30"] = agents[30];
        state.counters["walking_minute1"] = walking[1];
        state.counters["walking_minute30"] = walking[30];
        state.counters["loose_notes_minute30"] = notes[30];
        state.counters["minute1_us"] = perMinute[1] * 1e6;
        state.counters["minute10_us"] = perMinute[10] * 1e6;
        state.counters["minute30_us"] = perMinute[30] * 1e6;
        state.counters["minute30_over_minute1"] = perMinute[30] / perMinute[1];
        state.counters["allocs_per_frame_minute30"] = static_cast<double>(allocsPerMinute[30]) / 3600.0;
        host.reset();
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_LateGameFrameBotMinutes)->Unit(benchmark::kSecond)->Iterations(1);

// `clinic sim` as a player would run it, seed 1 from a fresh save to the last zone:
// simulated seconds per CPU second of this thread.
void BM_FullGameSim(benchmark::State& state) {
    for (auto _ : state) {
        const double before = ThreadCpuSeconds();
        const nlohmann::json report = PlayFullGame(BenchDir("full-game"));
        const double cpu = ThreadCpuSeconds() - before;
        const double simulated = report.value("sim_seconds", 0.0);
        state.counters["sim_seconds"] = simulated;
        state.counters["cpu_seconds"] = cpu;
        state.counters["times_real_time"] = cpu > 0.0 ? simulated / cpu : 0.0;
        state.counters["invariant_violations"] = report.value("invariant_violations", -1);
        std::filesystem::remove_all(BenchDir("full-game"));
    }
}
BENCHMARK(BM_FullGameSim)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
