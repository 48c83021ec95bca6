/*
 * Puts a TextMesh in the shared instance list on enable and takes it out on disable and on
 * destruction; the label itself stores its slot number.
 */
#include "engine/render/text_mesh.h"

#include "engine/render/instance_list.h"

namespace engine {

struct TextMeshSlot {
    static int& Of(TextMesh* t) { return t->listSlot_; }
};

const std::vector<TextMesh*>& TextMesh::enabledLabels() {
    return InstanceList<TextMesh>::items();
}
void TextMesh::OnEnable() {
    InstanceList<TextMesh>::Add(this, listSlot_);
}
void TextMesh::OnDisable() {
    InstanceList<TextMesh>::Remove(listSlot_, TextMeshSlot::Of);
}
TextMesh::~TextMesh() {
    InstanceList<TextMesh>::Remove(listSlot_, TextMeshSlot::Of);
}

}  // namespace engine
