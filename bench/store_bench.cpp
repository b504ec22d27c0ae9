// Cost of one save write (a committed transaction) and one read, on a save in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/Store.h"

namespace {

namespace fs = std::filesystem;

class SaveFolder {
public:
    SaveFolder()
        : path_(fs::temp_directory_path() / ("ms-store-bench-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(counter_++))) {
        fs::remove_all(path_);
    }
    ~SaveFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

std::unique_ptr<store::Store> OpenOrSkip(benchmark::State& state, const SaveFolder& folder) {
    std::string error;
    auto s = store::Store::Open(folder.path(), &error);
    if (!s) state.SkipWithError(error.c_str());
    return s;
}

void BM_SetInt(benchmark::State& state) {
    SaveFolder folder;
    auto s = OpenOrSkip(state, folder);
    if (!s) return;
    int value = 0;
    for (auto _ : state) {
        if (!s->SetInt("TotalReward", ++value)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_SetInt);

// A frame in which the player buys a weapon: the balance, the weapon's flag and the selection are
// written in the frame and committed (and synced) as one when it ends.
void BM_FrameWithAPurchase(benchmark::State& state) {
    SaveFolder folder;
    auto s = OpenOrSkip(state, folder);
    if (!s) return;
    int value = 0;
    for (auto _ : state) {
        s->BeginFrame();
        ++value;
        const bool ok = s->SetInt("TotalReward", value) && s->SetInt("WeaponBuyDone3", value & 1) &&
                        s->SetInt("Weapon", value % 10);
        if (!s->EndFrame() || !ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_FrameWithAPurchase);

// The frames in between, which write nothing: what the frame transaction costs when it is empty.
void BM_FrameWithoutWrites(benchmark::State& state) {
    SaveFolder folder;
    auto s = OpenOrSkip(state, folder);
    if (!s) return;
    s->SetInt("TotalReward", 5);
    int sum = 0;
    for (auto _ : state) {
        s->BeginFrame();
        sum += s->GetInt("TotalReward");
        s->EndFrame();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FrameWithoutWrites);

// A save the size the game makes: every key of a long-played game (about fifty).
void BM_GetInt(benchmark::State& state) {
    SaveFolder folder;
    auto s = OpenOrSkip(state, folder);
    if (!s) return;
    for (int i = 0; i < 40; ++i) s->SetInt("WeaponBuyDone" + std::to_string(i), 1);
    s->SetInt("TotalReward", 1234);
    int sum = 0;
    for (auto _ : state) {
        sum += s->GetInt("TotalReward");
        benchmark::DoNotOptimize(sum);
    }
    if (sum == 0) state.SkipWithError("read gave nothing");
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
