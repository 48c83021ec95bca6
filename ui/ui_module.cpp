/*
 * One call registers the UI components along with the binding and scene modules they build on.
 * Each component is described by a full type name, an assembly, a base type and the fields or
 * methods exposed to the registry. Two helpers add the name prefixes, because the world graph
 * button belongs to the scene assembly and the other components to the MVVM one. The registered
 * strings are separate from the C++ names, so renaming a member leaves its registered name as it
 * was until the string is edited.
 */
#include "ui/ui_module.h"

#include <string>

#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "mvvm/mvvm_module.h"
#include "scenes/scenes_module.h"
#include "ui/event_invoke_button.h"
#include "ui/progress_bar_applicator.h"
#include "ui/text_applicator.h"
#include "ui/world_graph_event_invoke_button.h"

namespace brindle::ui {
namespace {

using namespace brindle::mvvm;

// Name("TextApplicator+Entry") gives "brindle.MVVM.Runtime.TextApplicator+Entry"; the plus sign
// marks a type nested in another.
std::string Name(const std::string& shortName) {
    return std::string("brindle.MVVM.Runtime.") + shortName;
}
std::string Scenes(const char* name) {
    return std::string("brindle.SceneManagement.Runtime.") + name;
}

}  // namespace

void RegisterTypes(engine::TypeRegistry& registry) {
    // These calls register the other two modules in full, so a caller of this function should not
    // register them again itself.
    mvvm::RegisterTypes(registry);
    scenes::RegisterTypes(registry);
    registry
        .Register<MVVMEventInvokeButton, engine::Component>(Name("MVVMEventInvokeButton"),
                                                            kMVVMAssembly)
        .Field("_events", &MVVMEventInvokeButton::_events, {engine::Attribute("AcceptAllEvents")})
        .Method("Invoke", &MVVMEventInvokeButton::Invoke);

    // The numbers have to match the Mode declaration. A new mode needs an entry here and a case in
    // Redraw, which throws on a mode it does not know.
    registry.Enum<ProgressBarApplicator::Mode>(Name("ProgressBarApplicator+Mode"), kMVVMAssembly,
                                               {{"Slider", 0}, {"ImageFill", 1}});
    // Lists the authored fields. The Lerper and the listened members are left out, as OnCreate and
    // Subscribe build them at run time.
    registry
        .Register<ProgressBarApplicator, DataModelApplicator>(Name("ProgressBarApplicator"),
                                                              kMVVMAssembly)
        .Field("_mode", &ProgressBarApplicator::_mode)
        .Field("_slider", &ProgressBarApplicator::_slider)
        .Field("_image", &ProgressBarApplicator::_image)
        .Field("_value", &ProgressBarApplicator::_value)
        .Field("_minValue", &ProgressBarApplicator::_minValue)
        .Field("_maxValue", &ProgressBarApplicator::_maxValue)
        .Field("_lerpColor", &ProgressBarApplicator::_lerpColor)
        .Field("_targetGraphic", &ProgressBarApplicator::_targetGraphic)
        .Field("_gradient", &ProgressBarApplicator::_gradient)
        .Field("_lerpSettings", &ProgressBarApplicator::_lerpSettings);
    // A plain struct with no base type, registered ahead of TextApplicator, whose _textParts holds
    // a list of them.
    registry.Register<TextApplicator::Entry>(Name("TextApplicator+Entry"), kMVVMAssembly)
        .Field("property", &TextApplicator::Entry::property)
        .Field("wildcard", &TextApplicator::Entry::wildcard)
        .Field("smooth", &TextApplicator::Entry::smooth)
        .Field("maxDigitsAfterPoint", &TextApplicator::Entry::maxDigitsAfterPoint);
    registry.Register<TextApplicator, DataModelApplicator>(Name("TextApplicator"), kMVVMAssembly)
        .Field("_textParts", &TextApplicator::_textParts)
        .Field("_text", &TextApplicator::_text)
        .Field("_textDuplicate", &TextApplicator::_textDuplicate)
        .Field("_lerpSettings", &TextApplicator::_lerpSettings)
        .Field("_useBigNumbersFormatter", &TextApplicator::_useBigNumbersFormatter);

    // Complete has number 2, so LoadPrevious is 3 and does not directly follow LoadNext.
    registry.Enum<WorldGraphEventInvokeButton::Type>(
        Scenes("WorldGraphEventInvokeButton+Type"), scenes::kScenesAssembly,
        {{"Reload", 0}, {"LoadNext", 1}, {"Complete", 2}, {"LoadPrevious", 3}});
    registry
        .Register<WorldGraphEventInvokeButton, engine::Component>(
            Scenes("WorldGraphEventInvokeButton"), scenes::kScenesAssembly)
        .Field("_type", &WorldGraphEventInvokeButton::_type)
        .Field("_disabledAlpha", &WorldGraphEventInvokeButton::_disabledAlpha)
        .Method("Call", &WorldGraphEventInvokeButton::Call);
}

}  // namespace brindle::ui
