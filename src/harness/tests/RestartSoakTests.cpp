// Scripts restart the application with every `start`; a long session of them must not grow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Game.h"
#include "types/TypeList.h"
#include "platform/engine/Registry.h"
#include "support/TestSupport.h"

namespace {

long ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// What scenes see of each registered name: the class it makes and how many fields it offers.
std::map<std::string, std::string> WhatNamesGive(const engine::Registry& r, const std::vector<std::string>& names) {
    std::map<std::string, std::string> out;
    for (const std::string& name : names) {
        const engine::TypeInfo* t = r.Find(name);
        if (!t) continue;
        size_t fields = 0;
        t->ForEachField([&](const engine::FieldInfo&) { ++fields; });
        out[name] = std::string(t->type.name()) + " " + std::to_string(fields) + "/" + std::to_string(t->handlers.size());
    }
    return out;
}

// Registering every type again into the same registry (what tests and a restart on a shared registry
// do) refills the entries it has instead of keeping the ones a stand-in replaced.
TEST(Restart, RegisteringAgainKeepsOneEntryPerType) {
    engine::Registry registry;
    game::RegisterAllTypes(registry);
    const size_t entries = registry.EntryCount();
    std::vector<std::string> names;
    for (const engine::TypeInfo* t : registry.All()) names.push_back(t->name);
    const auto first = WhatNamesGive(registry, names);
    ASSERT_GT(first.size(), 50u);
    for (int i = 0; i < 200; ++i) game::RegisterAllTypes(registry);
    EXPECT_EQ(registry.EntryCount(), entries);
    // Every name still makes the same class with the same fields: the game's stand-ins included.
    const auto again = WhatNamesGive(registry, names);
    EXPECT_EQ(again.size(), first.size());
    for (const auto& [name, gives] : first) EXPECT_EQ(again.count(name) ? again.at(name) : "nothing", gives) << name;
}

// The real restart path, 200 times: the whole application made, booted into its start scene and run
// for a few frames, then dropped. The resident size is measured and reported; the allocator's caching
// makes it a figure, not a bound.
TEST(Restart, TwoHundredRestartsOfTheApplication) {
    testsupport::TempDir save;
    app::Options options;
    options.dataDir = testsupport::DataDir();
    options.saveDir = save.path();
    options.deterministicAds = true;
    size_t entries = 0;
    auto round = [&] {
        app::Game game(options);
        game.Start();
        for (int i = 0; i < 5; ++i) game.Frame(1.0 / 60.0);
        if (entries == 0) entries = game.registry().EntryCount();
        EXPECT_EQ(game.registry().EntryCount(), entries);
    };
    for (int i = 0; i < 10; ++i) round();  // let the allocator settle before the baseline
    const long before = ResidentBytes();
    for (int i = 0; i < 200; ++i) round();
    const long after = ResidentBytes();
    RecordProperty("resident_growth_bytes_over_200_restarts", std::to_string(after - before));
    std::printf("200 restarts: resident size %.1f MiB -> %.1f MiB (%+ld KiB)\n", before / 1048576.0,
                after / 1048576.0, (after - before) / 1024);
}

}  // namespace
