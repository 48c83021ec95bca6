#include "saving/static_container.h"

namespace brindle::saving {

const std::string& StaticContainer::ID() const {
    static const std::string id = kID;
    return id;
}

}  // namespace brindle::saving
