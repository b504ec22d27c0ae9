// The files the player keeps beside the game (settings, key map, the consent answer) as a careless or
// hostile hand may leave them: none holds the game up before its window opens, none is read without
// limit, and each says in one line what it found and plays on with the defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "desktop/Input.h"
#include "desktop/Settings.h"
#include "platform/adsdk/Simulator.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "support/Services.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// One way a file can be wrong: what labels the case in a failure, make puts the thing at the given
// path, and says is a piece of the message the reader must give for it.
struct Hostile {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* says;
};

// Each maker needs a path where nothing exists yet, as mkfifo and the symlink call fail on a taken
// name; the tests therefore open a new folder for every case. A plain open of the pipe for reading
// would wait for a writer for ever, and /dev/zero never reaches an end, so a reader that does not
// check first hangs here instead of failing. The last file is 2 << 20 = 2,097,152 spaces.
std::vector<Hostile> HostileFiles() {
    return {
        {"a pipe with no writer", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "is not a regular file"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder, not a file"},
        {"a file of 2 MiB", [](const fs::path& f) { testsupport::WriteFile(f, std::string(2 << 20, ' ')); },
         "is larger than the"},
    };
}

// Both loaders face the same four cases, and each must return its defaults with exactly one error
// that starts with the file's path and gives the reason.
TEST(PlayerFiles, SettingsAndKeyMapThatAreNotFilesGiveTheDefaultsAndOneLine) {
    for (const Hostile& h : HostileFiles()) {
        SCOPED_TRACE(h.what);
        testsupport::TempDir dir;
        const fs::path settingsFile = dir.path() / "settings.json", keymapFile = dir.path() / "keymap.json";
        h.make(settingsFile);
        h.make(keymapFile);
        std::vector<std::string> errors;
        const desktop::Settings s = desktop::Settings::Load(settingsFile, &errors);
        EXPECT_EQ(s.windowWidth, desktop::Settings{}.windowWidth);
        // Fatal, because the lines below index errors[0].
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the path.
        EXPECT_EQ(errors[0].rfind(settingsFile.string() + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(h.says), std::string::npos) << errors[0];
        // Emptied so that the count of one below belongs to the key map alone.
        errors.clear();
        const desktop::Keymap k = desktop::Keymap::Load(keymapFile, &errors);
        EXPECT_EQ(k.keys, desktop::Keymap::Defaults().keys);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(keymapFile.string() + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(h.says), std::string::npos) << errors[0];
    }
}

TEST(PlayerFiles, AConsentAnswerThatIsNotAFileIsNoAnswerAndOneLine) {
    testsupport::BoundServices services;  // the advert network the answer belongs to
    // The console switch is global, so it is turned back on at the end of the test.
    engine::Log::SetConsole(false);
    for (const Hostile& h : HostileFiles()) {
        SCOPED_TRACE(h.what);
        testsupport::TempDir dir;
        const fs::path file = dir.path() / "consent.txt";
        h.make(file);
        adsdk::SetConsentMemory(file);
        // Cleared after the path is set and just before the read, so the single line counted below
        // comes from reading the answer.
        engine::Log::ClearCapture();
        EXPECT_EQ(adsdk::RememberedConsent(), std::nullopt);
        const auto lines = engine::Log::Captured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(h.says), std::string::npos) << lines[0].text;
    }
    // The remembered path outlives the test as well; the empty one replaces the last case's file.
    adsdk::SetConsentMemory({});
    engine::Log::SetConsole(true);
}

// The reader under them all, with the cases a good file brings too.
TEST(PlayerFiles, TheReaderTellsAFileFromEverythingElse) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.path() / "good", "agreed\n");
    // Exactly as long as the limit of 64 used in the loop: the limit itself is still allowed.
    testsupport::WriteFile(dir.path() / "limit", std::string(64, 'x'));
    // A link is judged by what it points to: this one reads like the file itself, while the link
    // to /dev/zero above is refused.
    fs::create_symlink(dir.path() / "good", dir.path() / "link-to-good");
    const struct {
        fs::path file;
        engine::FileBytes::Status status;
        // Holds the expected contents for a file that is read and a piece of the reason for one
        // that is refused. Empty means that only the status is compared, as for the 64-byte file.
        const char* bytesOrReason;
    } cases[] = {
        {dir.path() / "good", engine::FileBytes::Read, "agreed\n"},
        {dir.path() / "link-to-good", engine::FileBytes::Read, "agreed\n"},
        {dir.path() / "limit", engine::FileBytes::Read, ""},
        {dir.path() / "none", engine::FileBytes::Missing, ""},
        {dir.path() / "good" / "under-a-file", engine::FileBytes::Missing, ""},
        {"/dev/null", engine::FileBytes::Refused, "is not a regular file"},
    };
    // A path that runs through a plain file counts as missing, just like a name that is not there.
    // /dev/null would read as empty at once, so its refusal shows that the kind of file decides
    // and not only its size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const engine::FileBytes got = engine::ReadWholeFile(c.file, 64);
        EXPECT_EQ(got.status, c.status) << got.reason;
        if (c.status == engine::FileBytes::Read && *c.bytesOrReason) EXPECT_EQ(got.bytes, c.bytesOrReason);
        if (c.status == engine::FileBytes::Refused) EXPECT_NE(got.reason.find(c.bytesOrReason), std::string::npos);
    }
    // One byte over: the same 64-byte file against a limit of 63. The whole text is compared, so
    // the message must give both the limit and the real size.
    EXPECT_EQ(engine::ReadWholeFile(dir.path() / "limit", 63).reason, "is larger than the 63 bytes such a file can be (64 bytes)");
}

}  // namespace
