#pragma once
// Running the game executable from tests: one run to its end with its output and exit status, or
// a run in the background to signal, and the game's own level names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

extern char** environ;

namespace gravelrun::testing {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;                 // the exit status; -1 when ended by a signal
    std::vector<std::string> lines;  // stdout
    std::string errors;              // stderr
};

class GameRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gravelrun_app_test_" + UniqueSuffix());
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }

    // A data folder of its own for the test to reuse over runs.
    fs::path NewDataDir() { return root_ / ("data" + std::to_string(++runs_)); }

    // Runs the game with a fresh data folder, so that no earlier save picks the level.
    GameRun Game(const std::string& args) { return GameIn(NewDataDir(), args); }

    // Runs the game on `data` to its end.
    GameRun GameIn(const fs::path& data, const std::string& args) {
        return Command("--data-dir '" + data.string() + "' " + args);
    }

    // Runs the game with exactly these arguments (shell words) to its end.
    GameRun Command(const std::string& args) {
        const fs::path err = root_ / "stderr.txt";
        const std::string command =
            std::string("'") + GRAVELRUN_EXE + "' " + args + " 2>'" + err.string() + "'";
        GameRun run;
        FILE* p = popen(command.c_str(), "r");
        if (!p) return run;
        std::array<char, 4096> buf;
        std::string out;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        const int raw = pclose(p);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.lines = Lines(out);
        run.errors = ReadAll(err);
        return run;
    }

    // Starts the game on `data` in the background, its output going to files of `name`.
    pid_t Start(const fs::path& data, const std::vector<std::string>& args,
                const std::string& name) {
        std::vector<std::string> argv = {GRAVELRUN_EXE, "--data-dir", data.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string out = (root_ / (name + ".out")).string();
        const std::string err = (root_ / (name + ".err")).string();
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, GRAVELRUN_EXE, &files, nullptr, raw.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
        return pid;
    }
    // Waits for a started game; its output is read from the files of `name`.
    GameRun Finish(pid_t pid, const std::string& name) {
        GameRun run;
        int raw = 0;
        if (waitpid(pid, &raw, 0) == pid) run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.lines = Lines(ReadAll(root_ / (name + ".out")));
        run.errors = ReadAll(root_ / (name + ".err"));
        return run;
    }

    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }

    static std::vector<std::string> RaceEnds(const GameRun& run) {
        std::vector<std::string> out;
        for (const std::string& l : run.lines)
            if (l.rfind("{\"event\":\"race_end\"", 0) == 0) out.push_back(l);
        return out;
    }

    // The game's levels by name, in name order.
    static std::vector<std::string> Levels() {
        std::vector<std::string> names;
        for (const auto& e :
             fs::directory_iterator(fs::path(GRAVELRUN_SOURCE_DIR) / "assets/scenes")) {
            const std::string stem = e.path().stem().string();
            if (stem.rfind("level", 0) == 0 && stem.size() > 5 &&
                std::isdigit(static_cast<unsigned char>(stem[5])) &&
                e.path().extension() == ".json")
                names.push_back(stem);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    int runs_ = 0;
};

}  // namespace gravelrun::testing
