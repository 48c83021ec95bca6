#include "engine/core/template.h"

namespace engine {

void Template::set_content(Json content, std::string file) {
    content_ = std::move(content);
    file_ = std::move(file);
}

}  // namespace engine
