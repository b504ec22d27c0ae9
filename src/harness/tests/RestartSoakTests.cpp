// Scripts restart the application with every `start`; a long session of them must not grow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "harness/Game.h"
#include "platform/engine/Registry.h"
#include "support/TestSupport.h"

namespace {

long ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Each round is the real restart path: the whole application made, booted into its start scene and
// run for a few frames, then dropped. What a restart leaves behind in the registry is counted
// exactly; the resident size is measured and reported (the allocator's caching makes it a figure,
// not a bound).
TEST(Restart, TwoHundredRestartsLeaveTheRegistryAsTheFirstMadeIt) {
    testsupport::TempDir save;
    harness::GameOptions options;
    options.dataDir = testsupport::DataDir();
    options.saveDir = save.path();
    options.deterministicAds = true;
    auto round = [&] {
        harness::Game game(options);
        game.Start();
        for (int i = 0; i < 5; ++i) game.Frame(1.0 / 60.0);
    };
    round();
    const size_t entries = engine::Registry::Get().EntryCount();
    size_t fields = 0;
    for (const engine::TypeInfo* t : engine::Registry::Get().All()) fields += t->fields.size() + t->handlers.size();
    for (int i = 0; i < 10; ++i) round();  // let the allocator settle before the baseline
    const long before = ResidentBytes();
    for (int i = 0; i < 200; ++i) round();
    const long after = ResidentBytes();

    EXPECT_EQ(engine::Registry::Get().EntryCount(), entries);
    size_t fieldsAfter = 0;
    for (const engine::TypeInfo* t : engine::Registry::Get().All()) fieldsAfter += t->fields.size() + t->handlers.size();
    EXPECT_EQ(fieldsAfter, fields);
    RecordProperty("resident_growth_bytes_over_200_restarts", std::to_string(after - before));
    std::printf("200 restarts: resident size %.1f MiB -> %.1f MiB (%+ld KiB)\n", before / 1048576.0,
                after / 1048576.0, (after - before) / 1024);
}

}  // namespace
