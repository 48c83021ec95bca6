#pragma once
// Showing and hiding a canvas group the way the interface's screens do: alpha and input together.
namespace engine {
class CanvasGroup;
}  // namespace engine

namespace gravelrun {

// Alpha 1 and receiving input, or alpha 0 and letting every press through.
void SetShown(engine::CanvasGroup* group, bool shown);

}  // namespace gravelrun
