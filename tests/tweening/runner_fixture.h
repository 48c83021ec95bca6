#pragma once
// A headless game run with the tween system registered and started: content is written to the
// harness's assets folder, the first scene of the build list is booted, frames are 0.25 s.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/harness.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tweening/tweening_module.h"

namespace tweentest {

class RunnerTest : public ::testing::Test {
  protected:
    RunnerTest() : h({}, Config()) {
        brindle::tweening::RegisterTypes(engine::TypeRegistry::Instance());
        brindle::tweening::RegisterStartupHooks(h.runtime());
    }
    static engine::RuntimeConfig Config() {
        engine::RuntimeConfig c;
        c.fixedFrameStep = 0.25f;
        return c;
    }
    // Boots with `scene` as the only scene of the build list.
    void BootScene(const std::string& scene) {
        h.WriteBuildList({"scenes/level.json"});
        h.WriteFile("scenes/level.json", scene);
        ASSERT_TRUE(h.Boot());
        ASSERT_EQ(h.CountLogs(engine::LogType::Error), 0) << FirstError();
    }
    std::string FirstError() const {
        for (const auto& l : h.logs())
            if (l.type == engine::LogType::Error) return l.text;
        return {};
    }
    engine::SceneObject* Object(const std::string& name) { return h.runtime().FindObject(name); }
    template <class T>
    T* Find(const std::string& name) {
        engine::SceneObject* o = Object(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    engine::Harness h;
};

}  // namespace tweentest
