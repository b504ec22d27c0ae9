// A recording given to --replay that is not one the recorder wrote: refused with one line that names
// the file, before a frame is played, whatever it holds. A recording never touches the player's save
// (a replay plays on a copy of its own), so the line and the exit code are what there is to check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "app/Game.h"
#include "app/Replay.h"
#include "support/TestSupport.h"

namespace {

// A good first line for the rows whose fault lies further down, so that the refusal comes from the
// line added after it.
const std::string kHeader = R"({"recording":1,"seed":1,"data":"0","ads":"","save":{"Gem":5}})";

// Each row is a whole recording with one fault, and the refusal must name that fault. The numbers
// sit just past different limits: 5184001 is one more than 5184000, a day at 60 frames a second
// (86400 * 60); 1e20 fits a double but no 32-bit value; 1e400 is too large even for a double;
// 1e300 fits a double but not a float.
TEST(ReplayFile, HostileRecordingsAreRefusedWithOneLineNamingTheFile) {
    const struct {
        const char* what;
        // A std::string because many rows join kHeader to their own lines at run time; the other
        // two members point at literals.
        std::string text;
        const char* says;
    } cases[] = {
        {"an end far beyond a day of frames", kHeader + "\n{\"end\":1e18}\n", "the end line's frame count"},
        {"an end beyond the bound", kHeader + "\n{\"end\":5184001}\n", "is not from 0 to 5184000"},
        {"a save value beyond 32 bits", R"({"recording":1,"data":"0","save":{"Gem":1e20}})" "\n{\"end\":1}\n",
         "its save: 'Gem' holds 1e+20, not a whole number"},
        {"a save value beyond a double", R"({"recording":1,"data":"0","save":{"Gem":1e400}})" "\n{\"end\":1}\n",
         "a number too large to read"},
        {"a level below the first", R"({"recording":1,"data":"0","save":{"Level":-7}})" "\n{\"end\":1}\n",
         "its save: 'Level' = -7 is outside 0..10"},
        {"an unknown save key", R"({"recording":1,"data":"0","save":{"Coins":5}})" "\n{\"end\":1}\n",
         "its save: 'Coins' is not a key of the save"},
        {"a save key given twice", R"({"recording":1,"data":"0","save":{"Gem":1,"Gem":2}})" "\n{\"end\":1}\n",
         "the key 'Gem' twice"},
        {"a frame number as text", kHeader + "\n{\"f\":\"3\"}\n{\"end\":5}\n", "line 2: no frame number 'f'"},
        {"a frame length as text", kHeader + "\n{\"f\":3,\"dt\":\"fast\"}\n{\"end\":5}\n", "'dt' is not a frame's length"},
        {"a negative frame length", kHeader + "\n{\"f\":3,\"dt\":-1}\n{\"end\":5}\n", "'dt' is not a frame's length"},
        {"a button that is not a pair", kHeader + "\n{\"f\":3,\"in\":{\"buttons\":{\"Fire\":true}}}\n{\"end\":5}\n",
         "the button 'Fire' is not [HELD, PRESSED]"},
        {"an axis beyond a float", kHeader + "\n{\"f\":3,\"in\":{\"axes\":{\"Horizontal\":1e300}}}\n{\"end\":5}\n",
         "the axis 'Horizontal' is not a finite number"},
        {"an input that is not a pair", kHeader + "\n{\"f\":3,\"pre\":[\"click\"]}\n{\"end\":5}\n",
         "an entry of 'pre' is not [KIND, TEXT]"},
        {"a consent answer the game never gives",
         kHeader + "\n{\"f\":3,\"queued\":[[\"ads\",\"answer 99999999999999999999 agreed\"]]}\n{\"end\":5}\n",
         "an advert answer"},
        {"a hash that is a number", kHeader + "\n{\"f\":3,\"hash\":7}\n{\"end\":5}\n", "'hash' is not a text"},
        {"a seed below zero", R"({"recording":1,"seed":-1,"data":"0"})" "\n{\"end\":1}\n", "its seed is not a whole number"},
        {"a consent that is text", R"({"recording":1,"data":"0","consent":"yes"})" "\n{\"end\":1}\n",
         "its consent answer is not true or false"},
        {"frames out of order", kHeader + "\n{\"f\":9}\n{\"f\":4}\n{\"end\":10}\n", "frame 4 is not after frame 9"},
        {"an end before the last frame", kHeader + "\n{\"f\":9}\n{\"end\":4}\n", "is not from 9 to"},
        {"a cut-short recording", kHeader + "\n{\"f\":9}\n", "it has no end line"},
        {"an empty file", "", "it is empty"},
        {"a line that is not JSON", kHeader + "\n{\"f\":\n", "line 2: it is not valid JSON"},
        {"another version", R"({"recording":2,"data":"0"})" "\n{\"end\":1}\n", "not a recording of version 1"},
        {"an unknown frame field", kHeader + "\n{\"f\":3,\"cheat\":1}\n{\"end\":5}\n", "an unknown field 'cheat'"},
    };
    // One folder and one file name serve all rows, so each row relies on WriteFile replacing the
    // text of the row before.
    testsupport::TempDir files;
    app::Options options;
    options.dataDir = testsupport::SourceDir() / "data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = files.path() / "hostile.rec";
        testsupport::WriteFile(file, c.text);
        std::ostringstream out, err;
        // Bad recordings give exit code 2, unlike a refused save import, which gives 1.
        EXPECT_EQ(app::Replay(file, options, out, err), 2);
        const std::string line = err.str();
        // Exactly one newline means the file's name and the reason found below stand on the same
        // line.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the line begins with this text.
        EXPECT_EQ(line.rfind("replay: " + file.string() + " is not a usable recording: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        // The JSON parser's own exception text must not reach the player; the reason has to be put
        // in the recorder's terms.
        EXPECT_EQ(line.find("json.exception"), std::string::npos) << line;
    }
}

// Opening a pipe that has no writer would wait for one, and /dev/zero never comes to an end. The
// kind of file must therefore be checked before it is opened for reading; if that order were lost,
// this test would hang instead of failing.
TEST(ReplayFile, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    testsupport::TempDir files;
    const auto fifo = files.path() / "pipe.rec";
    // Without the pipe the replay would be refused for a missing file, which is another case, so
    // the test stops here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    app::Options options;
    options.dataDir = testsupport::SourceDir() / "data";
    for (const std::filesystem::path& file : {fifo, std::filesystem::path("/dev/zero")}) {
        std::ostringstream out, err;
        EXPECT_EQ(app::Replay(file, options, out, err), 2);
        // Compared whole, so a second line or a different reason fails as well.
        EXPECT_EQ(err.str(), "replay: " + file.string() +
                                 " is not a usable recording: it is not a regular file (a device, a pipe or a socket)\n");
    }
}

}  // namespace
