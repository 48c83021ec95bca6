#pragma once
// A headless runtime with a presentation, an element document laid out like the game's debug
// panel (a tab row and a content area) and helpers to click elements by their laid-out place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "debug/content_provider.h"
#include "debug/debug_module.h"
#include "debug/debug_panel.h"
#include "debug/logger.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/elements/ui_document.h"
#include "engine/ui/presentation.h"

namespace debug_test {

// Fills the panel through a function the test gives.
class FnProvider : public brindle::debug::ContentProvider {
  public:
    std::function<void(brindle::debug::DebugPanel&)> fill;
    void PopulateContent(brindle::debug::DebugPanel& panel) override {
        if (fill) fill(panel);
    }
};

class DebugFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderrEnabled(false);
        engine::Input::Reset();
        runtime = std::make_unique<engine::Runtime>();
        runtime->CreateScene("debug");
        presentation = engine::Presentation::Create(*runtime, engine::PresentationConfig{});
        logToken = engine::Log::MessageReceived().Add(
            [this](const std::string& text, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Error) errors.push_back(text);
            });
    }
    void TearDown() override {
        engine::Log::MessageReceived().Remove(logToken);
        presentation.reset();
        runtime.reset();
        engine::Input::Reset();
    }

    // An object with a document holding "TabsContainer" and "ContentContainer", a logger and a
    // provider; the panel itself is added by the caller (its first enable builds the panel).
    engine::SceneObject* MakePanelObject(std::function<void(brindle::debug::DebugPanel&)> fill,
                                         bool withContainers = true) {
        engine::SceneObject* o = engine::SceneObject::Create("DebugPanel");
        doc = o->AddComponent<engine::elements::UIDocument>();
        if (withContainers) {
            auto tabs = std::make_unique<engine::elements::VisualElement>();
            tabs->set_name("TabsContainer");
            doc->rootVisualElement()->Add(std::move(tabs));
            auto content = std::make_unique<engine::elements::VisualElement>();
            content->set_name("ContentContainer");
            doc->rootVisualElement()->Add(std::move(content));
        }
        logger = o->AddComponent<brindle::debug::Logger>();
        o->AddComponent<FnProvider>()->fill = std::move(fill);
        return o;
    }

    static engine::Vector2 Centre(const engine::elements::VisualElement* e) {
        const engine::Rect& r = e->layout();
        return {r.x + r.width / 2, engine::Screen::height() - (r.y + r.height / 2)};
    }
    void Click(const engine::elements::VisualElement* e) {
        runtime->Frame();  // lay out first
        const engine::Vector2 p = Centre(e);
        engine::InputInjector::PointerDown(p);
        runtime->Frame();
        engine::InputInjector::PointerUp(p);
        runtime->Frame();
    }
    bool HasError(const std::string& text) const {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::Presentation> presentation;
    engine::elements::UIDocument* doc = nullptr;
    brindle::debug::Logger* logger = nullptr;
    engine::ListenerToken logToken;
    std::vector<std::string> errors;
};

}  // namespace debug_test
