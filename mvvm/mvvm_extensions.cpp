/*
 * Casts a bindable to its component at run time, null when it is none.
 */
#include "mvvm/mvvm_extensions.h"

#include "mvvm/data_model_bindable.h"

namespace brindle::mvvm {

engine::Component* MVVMExtensions::GetComponent(IDataModelBindable& bindable) {
    return dynamic_cast<engine::Component*>(&bindable);
}

}  // namespace brindle::mvvm
