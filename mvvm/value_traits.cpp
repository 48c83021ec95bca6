/*
 * Turns run-time types into readable names. Untyped values are first matched against a fixed set
 * of value kinds and lists of them, and whatever is left goes to the type registry and then to the
 * demangler.
 */
#include "mvvm/value_traits.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>

#include "engine/core/type_registry.h"

namespace brindle::mvvm {

std::string EngineTypeName(const std::type_info& type) {
    if (const engine::TypeInfo* t = engine::TypeRegistry::Instance().Find(std::type_index(type)))
        return t->fullName();
    int status = 0;
    // The demangler allocates with malloc, so the buffer must go back through std::free. If it
    // fails, the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

namespace {
template <class T>
bool Holds(const std::any& v, std::string& out) {
    if (v.type() == typeid(T)) {
        out = ValueTypeName<T>();
        return true;
    }
    if (v.type() == typeid(std::vector<T>)) {
        // A vector of int32_t yields "System.Collections.Generic.List`1[System.Int32]".
        out = ValueTypeName<std::vector<T>>();
        return true;
    }
    return false;
}
}  // namespace

std::string UntypedTypeName(const std::any& value) {
    if (!value.has_value()) return "null";
    std::string out;
    if (Holds<bool>(value, out) || Holds<int32_t>(value, out) || Holds<int64_t>(value, out) ||
        Holds<float>(value, out) || Holds<double>(value, out) || Holds<std::string>(value, out))
        return out;
    return EngineTypeName(value.type());
}

}  // namespace brindle::mvvm
