#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/SceneLoader.h"
#include "platform/scene/tests/TestTypes.h"
#include "support/TestSupport.h"
#include "support/Services.h"

namespace {

// Every file of the malformed corpus fails with one clean line naming the file; none crashes.
TEST(MalformedCorpus, EveryFileIsALoadErrorOfOneLine) {
    testsupport::BoundServices services;  // the test's own services, bound for its length
    scenetest::RegisterTestTypes();
    // CTest passes the data folder; the corpus and its prefabs sit beside it in the source tree.
    const auto source = testsupport::DataDir().parent_path();
    const auto corpus = source / "tests/corpus/loader";
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << corpus;

    engine::Engine engine;
    const scene::SceneLoader loader(source / "src/platform/scene/tests/data");
    for (const auto& file : files) {
        const std::string label = "corpus/" + file.filename().string();
        engine::Scene s("Corpus", -1);
        try {
            loader.LoadText(s, testsupport::ReadFile(file), label);
            ADD_FAILURE() << label << " loaded";
        } catch (const scene::LoadError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
            EXPECT_TRUE(what.rfind(label + ": ", 0) == 0 || what.rfind("data/prefabs/", 0) == 0) << what;
        }
    }
}

}  // namespace
