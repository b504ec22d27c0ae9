// Portable saves: export, import and show, as the command line runs them on a save folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "harness/SaveCommands.h"
#include "platform/store/Store.h"
#include "support/TestSupport.h"

using harness::RunSaveCommand;
using harness::SaveEntries;
using testsupport::TempDir;

namespace {

// What one command leaves behind: its exit code and the text of its two streams, kept apart so
// that a test can check the refusal line alone.
struct Result {
    int code = 0;
    std::string out, err;
};

// Runs the command inside the test process on the folder of save. The store must not be open
// elsewhere at that moment, or the command is refused.
Result Save(const std::string& action, const std::string& file, const TempDir& save) {
    std::ostringstream out, err;
    Result r;
    r.code = RunSaveCommand(action, file, save.path(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Writes keys into the save in a folder and closes it again, as a finished game leaves it.
void Fill(const TempDir& save, const SaveEntries& entries) {
    std::string error;
    // The store is closed when s goes out of scope, which frees the save for the command that
    // follows. A failed ASSERT leaves this helper but not the test that called it.
    auto s = store::Store::Open(save.path(), &error);
    ASSERT_TRUE(s) << error;
    for (const auto& [k, v] : entries) ASSERT_TRUE(s->SetInt(k, v));
}

// Reads the save straight from the store, not through the show command, so the checks do not lean
// on the code under test. The store is closed again on return. If it can't be opened the list
// comes back empty, which then differs from the filled saves the tests expect.
SaveEntries Contents(const TempDir& save) {
    std::string error;
    auto s = store::Store::Open(save.path(), &error);
    SaveEntries out;
    if (s) s->Entries(out, &error);
    return out;
}

// Nine keys, deliberately not in sorted order, one with a space in its name and two holding 0, so
// that a command which drops zero values or keeps the order of writing is noticed.
const SaveEntries kProgress = {{"Gem", 8},       {"Level", 3},          {"TotalReward", 1450},
                               {"UnlockedLevel", 4}, {"WeaponBuyDone0", 1}, {"WeaponBuyDone12", 1},
                               {"byads3", 2},    {"Game Type", 0},      {"XP", 0}};

}  // namespace

// Export, import into an empty save, export again: the same bytes, and the second save holds the
// same keys, the ones written as 0 included.
TEST(SaveCommands, ExportImportExportGivesTheSameFile) {
    // The documents go to a folder of their own, apart from both saves.
    TempDir first, second, files;
    Fill(first, kProgress);
    const std::string a = (files.path() / "a.json").string(), b = (files.path() / "b.json").string();

    Result r = Save("export", a, first);
    ASSERT_EQ(r.code, 0) << r.err;
    r = Save("import", a, second);
    ASSERT_EQ(r.code, 0) << r.err;
    // Nine counts the two keys that hold 0; if zeros were skipped it would be 7.
    EXPECT_NE(r.out.find("now holds the 9 keys"), std::string::npos) << r.out;
    r = Save("export", b, second);
    ASSERT_EQ(r.code, 0) << r.err;

    // Equal bytes need a fixed key order and layout, since the second save was filled by the
    // import and not by Fill.
    EXPECT_EQ(testsupport::ReadFile(a), testsupport::ReadFile(b));
    EXPECT_EQ(Contents(first), Contents(second));
    const std::string text = testsupport::ReadFile(a);
    EXPECT_EQ(text.rfind("{\n  \"game\": \"mission-shooter\",\n  \"version\": 1,\n  \"keys\": {\n", 0), 0u) << text;
}

// Import replaces the whole save: a key the file does not hold is gone afterwards.
TEST(SaveCommands, ImportReplacesTheWholeSave) {
    TempDir save, files;
    // Skinbuy is the key the file leaves out: a merge would keep it, and a replacement drops it.
    // Gem goes from 40 to 2 and Level is new.
    Fill(save, {{"Gem", 40}, {"Skinbuy", 1}});
    const auto file = files.path() / "in.json";
    testsupport::WriteFile(file, R"({ "game": "mission-shooter", "version": 1, "keys": { "Gem": 2, "Level": 10 } })");
    ASSERT_EQ(Save("import", file.string(), save).code, 0);
    EXPECT_EQ(Contents(save), (SaveEntries{{"Gem", 2}, {"Level", 10}}));
}

// Every fault in the file is refused with one line naming it, and the save stays as it was.
TEST(SaveCommands, FaultyFilesAreRefusedAndLeaveTheSaveAsItWas) {
    struct Case {
        const char* what;
        // A plain C string would end at a real NUL byte, so the last row spells it as a JSON
        // escape, which the raw literal passes on for the parser to decode.
        const char* text;
        const char* says;
    };
    // Several rows hold values that careless reading would accept. 4294967296 is 2 to the power
    // 32, which becomes 0 when cut to 32 bits, so the range must be checked before narrowing. A
    // repeated key could quietly end as its last value, 900, and WeaponBuyDone03 could pass for
    // index 3.
    const Case cases[] = {
        {"unknown key", R"({"game":"mission-shooter","version":1,"keys":{"Coins":5}})", "'Coins' is not a key of the save"},
        {"negative balance", R"({"game":"mission-shooter","version":1,"keys":{"TotalReward":-20}})",
         "'TotalReward' = -20 is outside 0..2147483647"},
        {"flag of 2", R"({"game":"mission-shooter","version":1,"keys":{"sound":2}})", "'sound' = 2 is outside 0..1"},
        {"level past the last", R"({"game":"mission-shooter","version":1,"keys":{"Level":11}})", "outside 0..10"},
        {"beyond 32 bits", R"({"game":"mission-shooter","version":1,"keys":{"Gem":4294967296}})", "outside"},
        {"fraction", R"({"game":"mission-shooter","version":1,"keys":{"Gem":2.5}})", "not a whole number"},
        {"text value", R"({"game":"mission-shooter","version":1,"keys":{"Gem":"5"}})", "not a whole number"},
        {"leading zero", R"({"game":"mission-shooter","version":1,"keys":{"WeaponBuyDone03":1}})", "not a key"},
        {"negative index", R"({"game":"mission-shooter","version":1,"keys":{"byads-1":1}})", "not a key"},
        {"wrong case", R"({"game":"mission-shooter","version":1,"keys":{"gem":1}})", "not a key"},
        {"newer version", R"({"game":"mission-shooter","version":2,"keys":{}})", "its version is 2"},
        {"no version", R"({"game":"mission-shooter","keys":{}})", "its version is missing"},
        {"other game", R"({"game":"another","version":1,"keys":{}})", "not a save of this game"},
        {"extra field", R"({"game":"mission-shooter","version":1,"keys":{},"cheats":true})", "unknown field 'cheats'"},
        {"no keys", R"({"game":"mission-shooter","version":1})", "no \"keys\" object"},
        {"broken JSON", R"({"game":"mission-shooter","version":1,"keys":{"Gem":)", "not valid JSON"},
        {"not an object", R"([1, 2])", "not a save document"},
        {"a number beyond a double", R"({"game":"mission-shooter","version":1,"keys":{"TotalReward":1e400}})",
         "a number too large to read"},
        {"a key given twice", R"({"game":"mission-shooter","version":1,"keys":{"Gem":1,"Gem":900}})",
         "the key 'Gem' twice"},
        {"two keys objects", R"({"game":"mission-shooter","version":1,"keys":{"Gem":1},"keys":{"Gem":900}})",
         "the key 'keys' twice"},
        {"a huge negative exponent", R"({"game":"mission-shooter","version":1,"keys":{"Gem":-1e999}})",
         "a number too large to read"},
        {"a key that is not text", R"({"game":"mission-shooter","version":1,"keys":{"\u0000":1}})", "not a key"},
    };
    TempDir save, files;
    Fill(save, kProgress);
    // Taken once, before the first row. The save is filled first because an empty one could not
    // show that a refused import had wiped it.
    const SaveEntries before = Contents(save);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = files.path() / "bad.json";
        testsupport::WriteFile(file, c.text);
        const Result r = Save("import", file.string(), save);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("the save is unchanged"), std::string::npos) << r.err;
        // Checked after each row, so a change to the save is reported under the row that made it.
        EXPECT_EQ(Contents(save), before);
    }
    // A path with no file behind it is refused with the same code and also leaves the save alone.
    const Result missing = Save("import", (files.path() / "none.json").string(), save);
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(Contents(save), before);
}

// Names that are not a save document's file: refused with one line before a byte is read, so none
// blocks (a pipe with no writer) and none runs the memory out (a device that never ends).
TEST(SaveCommands, ImportOfWhatIsNotARegularFileIsRefusedWithoutReadingIt) {
    TempDir save, files;
    Fill(save, kProgress);
    const SaveEntries before = Contents(save);
    const auto fifo = files.path() / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link has an ordinary name in an ordinary folder, so the check has to look at what it
    // points to.
    const auto link = files.path() / "zero.json";
    std::filesystem::create_symlink("/dev/zero", link);
    const auto folder = files.path() / "folder.json";
    std::filesystem::create_directory(folder);
    const auto huge = files.path() / "huge.json";
    // 2 << 20 is 2097152 spaces, twice the 1 MiB limit. Spaces after a document are valid JSON, so
    // its size is the one reason to refuse it.
    testsupport::WriteFile(huge, "{\"game\":\"mission-shooter\",\"version\":1,\"keys\":{}}" + std::string(2 << 20, ' '));
    const struct {
        std::filesystem::path file;
        const char* says;
    } cases[] = {
        {fifo, "is not a regular file"},
        {link, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {folder, "is a folder, not a file"},
        {huge, "is larger than the 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const Result r = Save("import", c.file.string(), save);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The line must begin with the path as it was given, so for the link it names the link and
        // not its target.
        EXPECT_EQ(r.err.rfind("save import: refused " + c.file.string() + ": it ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(Contents(save), before);
    }
}

// A game running on the save holds it; the commands refuse with one line and change nothing.
TEST(SaveCommands, SaveInUseByARunningGameIsRefused) {
    TempDir save, files;
    Fill(save, kProgress);
    const auto good = files.path() / "good.json";
    testsupport::WriteFile(good, R"({"game":"mission-shooter","version":1,"keys":{"Gem":1}})");
    {
        std::string error;
        // Stands in for the running game: the save stays held until the end of this block.
        auto running = store::Store::Open(save.path(), &error);
        ASSERT_TRUE(running) << error;
        ASSERT_TRUE(running->SetInt("XP", 50));
        for (const char* action : {"show", "import", "export"}) {
            SCOPED_TRACE(action);
            // Import gets a valid document, so the held save is the one thing that can stop it.
            const Result r = Save(action, action == std::string("import") ? good.string() : (files.path() / "out.json").string(), save);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find("another running copy of the game is using it"), std::string::npos) << r.err;
        }
        // good.json holds Gem 1, so 8 shows that the import did not get through.
        EXPECT_EQ(running->GetInt("Gem"), 8);
    }
    // The refused export must not leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(files.path() / "out.json"));
}

TEST(SaveCommands, ShowPrintsTheKeysAsATable) {
    TempDir save;
    Fill(save, {{"Gem", 8}, {"WeaponBuyDone3", 1}});
    const Result r = Save("show", "", save);
    ASSERT_EQ(r.code, 0) << r.err;
    // The value column starts two spaces after the longest key: WeaponBuyDone3 has 14 letters, so
    // each value begins after 16 characters. The search starts at the colon and leaves the text
    // before it open.
    EXPECT_NE(r.out.find(": 2 keys\nkey             value\nGem             8\nWeaponBuyDone3  1\n"), std::string::npos)
        << r.out;
    // An unknown action is a bad command, code 2, and not a refusal, code 1.
    EXPECT_EQ(Save("frob", "", save).code, 2);
    EXPECT_EQ(Save("export", "", save).code, 2) << "export names its file";
}
