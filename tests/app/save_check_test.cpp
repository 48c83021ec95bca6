// gravelrun-save check applies the game's own rules, from the game's content: a file the game
// would load only in part (a model reset, a value refused) is invalid, naming the model.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game_run.h"
#include "mvvm/data_model.h"
#include "saving/adaptable_save.h"
#include "saving/save_stream.h"

namespace {

using brindle::mvvm::MemberSave;
using brindle::saving::AdaptableSave;
using gravelrun::testing::GameRunTest;
namespace fs = std::filesystem;

// The Progress model of the game's content and two of its members.
constexpr const char* kProgress = "3f6a1c27-84d2-4b9e-a1f0-5c7e2d9b0201";
// In the valid case below, this member holds a string and the next one an int32.
constexpr const char* kNextLevel = "3f6a1c27-84d2-4b9e-a1f0-5c7e2d9b0202";
constexpr const char* kCompleted = "3f6a1c27-84d2-4b9e-a1f0-5c7e2d9b0203";

// Builds save files from values in memory and runs the real tool on them, so each case can state
// its defect as data.
class SaveCheckTest : public GameRunTest {
  protected:
    // Exit status and output of the tool on `value` written as the file `name`.
    std::pair<int, std::string> Check(const std::string& name, const std::any& value) {
        const fs::path file = root_ / name;
        // The value goes through the save encoder, so what the cases get wrong is the content and
        // not the byte stream.
        const auto bytes = brindle::saving::EncodeSaveValue(value);
        // The temporary stream is closed when this statement ends, so the tool finds the complete
        // file.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // stderr is merged into stdout, so the expected text is found on whichever stream the tool
        // prints it.
        const std::string command =
            std::string("'") + GRAVELRUN_SAVE_EXE + "' check '" + file.string() + "' 2>&1";
        FILE* p = popen(command.c_str(), "r");
        std::string out;
        char buf[4096];
        size_t n;
        while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // If the tool could not be started, raw is -1. That does not count as a normal exit, so
        // the status returned is -1 and matches no case.
        const int raw = p ? pclose(p) : -1;
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
    }
};

// Wraps the members in a single entry under the Progress GUID. The members are a plain list, so a
// case can name the same one twice.
AdaptableSave::Entries Progress(std::vector<MemberSave> members) {
    return {{kProgress, std::move(members)}};
}

TEST_F(SaveCheckTest, TheToolRefusesWhatTheGameWouldNotLoadAsItIsNamingTheModel) {
    // The file name is part of the input: the tool goes by it to tell which save it is looking at,
    // and refuses other.save even though its content is just an empty list.
    struct Case {
        const char* what;
        const char* file;
        std::any value;
        int status;
        const char* says;
    };
    // Most cases differ from a valid save in one respect. The text "2" stands where an int32
    // belongs, and 2147483647 fits an int32 but lies above the limit of 1000000. The duplicated
    // model is built by hand because Progress makes only one entry.
    const Case cases[] = {
        {"the game's own shape", "game_models.save",
         Progress({{kNextLevel, std::string("")}, {kCompleted, int32_t{2}}}), 0, "valid save"},
        {"a member with the wrong value type", "game_models.save",
         Progress({{kCompleted, std::string("2")}}), 1, "model Progress ("},
        {"a duplicated member GUID", "game_models.save",
         Progress({{kCompleted, int32_t{1}}, {kCompleted, int32_t{2}}}), 1, "model Progress ("},
        {"a count outside its range", "game_models.save",
         Progress({{kCompleted, int32_t{2147483647}}}), 1, "lies outside 0 .. 1000000"},
        {"a duplicated model", "game_models.save",
         AdaptableSave::Entries{{kProgress, std::vector<MemberSave>{}},
                                {kProgress, std::vector<MemberSave>{}}},
         1, "An item with the same key"},
        {"a root of another kind", "game_models.save", std::string("text"), 1,
         "the root is not an array"},
        {"a file of no save", "other.save", AdaptableSave::Entries{}, 1,
         "names none of the game's saves"},
        {"the container", "STATIC_CONTAINER.save", AdaptableSave::Entries{{"k", int32_t{1}}}, 0,
         "valid save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [status, out] = Check(c.file, c.value);
        // Both the status and the text are checked, so a file refused for a different reason than
        // the case intends still fails.
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
