/*
 * Holds the one generator shared by draws that name none.
 */
#include "core/ext/collection_ext.h"

namespace brindle {

RandomGenerator& CollectionExt::Generator() {
    static RandomGenerator generator = RandomExt::MakeGenerator();
    return generator;
}

}  // namespace brindle
