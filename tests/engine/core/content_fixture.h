/*
 * Gives content tests a live runtime whose assets root is a fresh folder under the system temp
 * directory. SetUp starts listening to the log before it builds the runtime, so messages from
 * start-up are collected too. Tests then call Write to place files, load them through the runtime
 * and look for expected text in the collected messages.
 */
#pragma once
// A runtime over a temporary assets folder that tests fill with small JSON files, with the log's
// errors and warnings collected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::testing {

class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        // The process id and test name keep tests running in parallel processes out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("gravelrun_content_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        token_ = Log::MessageReceived().Add(
            [this](const std::string& text, const std::string&, LogType type) {
                // Types other than Warning and Info, exceptions included, count as errors.
                if (type == LogType::Warning)
                    warnings.push_back(text);
                else if (type != LogType::Info)
                    errors.push_back(text);
            });
        RuntimeConfig config;
        config.assetsRoot = root_.string();
        runtime = std::make_unique<Runtime>(config);
    }
    void TearDown() override {
        // The runtime goes first, while its messages can still be heard. The listener captures
        // this, so it must be removed before the fixture dies.
        runtime.reset();
        Log::MessageReceived().Remove(token_);
        Log::SetStderrEnabled(true);
        std::filesystem::remove_all(root_);
    }

    void Write(const std::string& file, const std::string& text) {
        const auto path = root_ / file;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk when
        // Write returns.
        std::ofstream(path) << text;
    }
    // True when some collected error contains every one of the parts.
    bool ErrorMentions(std::initializer_list<std::string> parts) const {
        for (const auto& e : errors) {
            bool all = true;
            for (const auto& p : parts) all = all && e.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    std::string AllErrors() const {
        std::string s;
        for (const auto& e : errors) s += e + "\n";
        return s;
    }

    std::filesystem::path root_;
    std::unique_ptr<Runtime> runtime;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    ListenerToken token_;
};

}  // namespace engine::testing
