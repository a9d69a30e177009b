// One save-store write and one read, as the game makes them inside a frame: the
// accessors have no cache, so these are the costs a frame pays.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/save/RDataMoney.h"
#include "platform/memory/MemorySaveStore.h"
#include "platform/sqlite/SqliteSaveStore.h"

namespace {
// A database in a fresh temporary folder, removed afterwards.
class TemporaryStore {
public:
    TemporaryStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "clinic-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _folder = pattern;
        store = std::make_unique<SqliteSaveStore>(_folder / "saves.db");
        // A store the size of a late game: a few hundred zone and upgrade records.
        for (int id = 0; id < 300; ++id) store->SetInt("OPEN_" + std::to_string(id), id);
        store->SetInt("MONEY", 50);
    }
    ~TemporaryStore() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    std::unique_ptr<SqliteSaveStore> store;

private:
    std::filesystem::path _folder;
};

void BM_SqliteWriteInt(benchmark::State& state) {
    TemporaryStore temporary;
    std::int32_t value = 0;
    for (auto _ : state) temporary.store->SetInt("MONEY", ++value);
}
BENCHMARK(BM_SqliteWriteInt);

void BM_SqliteReadInt(benchmark::State& state) {
    TemporaryStore temporary;
    for (auto _ : state) benchmark::DoNotOptimize(temporary.store->GetInt("MONEY", 50));
}
BENCHMARK(BM_SqliteReadInt);

void BM_SqliteReadAbsentKey(benchmark::State& state) {
    TemporaryStore temporary;
    for (auto _ : state) benchmark::DoNotOptimize(temporary.store->GetBool("OPEN_DONE_999", false));
}
BENCHMARK(BM_SqliteReadAbsentKey);

// What CollectionUpdater pays per banknote: MoneyIncrease (read + write), then the read-back.
void BM_SqliteMoneyIncreaseAndReadBack(benchmark::State& state) {
    TemporaryStore temporary;
    RDataMoney money(*temporary.store);
    for (auto _ : state) {
        money.MoneyIncrease(5);
        benchmark::DoNotOptimize(money.GetMoneyValue());
    }
}
BENCHMARK(BM_SqliteMoneyIncreaseAndReadBack);

void BM_MemoryWriteAndReadInt(benchmark::State& state) {
    MemorySaveStore store;
    std::int32_t value = 0;
    for (auto _ : state) {
        store.SetInt("MONEY", ++value);
        benchmark::DoNotOptimize(store.GetInt("MONEY", 50));
    }
}
BENCHMARK(BM_MemoryWriteAndReadInt);
} // namespace

BENCHMARK_MAIN();
