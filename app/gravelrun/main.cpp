// gravelrun: the game executable.
#include <cstdio>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "modules.h"
#include "options.h"

namespace {

std::string AssetsDirectory(const gravelrun::Options& o) {
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("GRAVELRUN_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (std::filesystem::is_directory(GRAVELRUN_ASSETS_DIR, ec)) return GRAVELRUN_ASSETS_DIR;
    return "assets";
}

}  // namespace

int main(int argc, char** argv) {
    gravelrun::Options options;
    if (auto code = gravelrun::ParseOptions(argc, argv, options)) return *code;

    engine::Random::SetProgramSeed(options.seed);
    const std::string dataDir =
        options.dataDir.empty() ? engine::DefaultDataDirectory() : options.dataDir;
    std::string error;
    if (!engine::EnsureDirectory(dataDir, &error)) {
        std::fprintf(stderr, "gravelrun: cannot use the data directory: %s\n", error.c_str());
        return 1;
    }
    engine::Log::SetStderrLevel(engine::LogType::Warning);
    engine::Log::OpenFile(dataDir + "/gravelrun.log");

    engine::RuntimeConfig config;
    config.assetsRoot = AssetsDirectory(options);
    config.dataDir = dataDir;
    config.headless = true;
    config.fixedFrameStep = 1.0f / static_cast<float>(options.fps);
    if (!options.headless)
        std::fprintf(stderr, "gravelrun: no window support in this build; running headless\n");

    int status = 0;
    {
        engine::Runtime runtime(config);
        engine::Time::set_targetFrameRate(options.fps);
        gravelrun::RegisterModules(runtime);
        bool booted = false;
        try {
            booted = runtime.Boot();
        } catch (const std::exception& e) {
            // A start-up hook that fails (bad settings) stops the program like missing content.
            engine::Log::Exception(e.what());
        }
        if (!booted) {
            std::fprintf(stderr,
                         "gravelrun: cannot load the game's content from %s (details in %s)\n",
                         config.assetsRoot.c_str(), (dataDir + "/gravelrun.log").c_str());
            status = 1;
        } else {
            int64_t frames = 0;
            while (!runtime.quitRequested() && (!options.frames || frames < *options.frames)) {
                runtime.Frame();
                ++frames;
            }
            runtime.Shutdown();
        }
    }
    engine::Log::CloseFile();
    return status;
}
