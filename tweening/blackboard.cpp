/*
 * Matches marked module fields to blackboard fields by name and copies values between them through
 * registered type information. GetUsages turns each marker into a usage, and Apply takes such a
 * usage to write one value into a module instance. Both rely on one shared list of blackboard
 * fields, filled on demand, and the index in a usage is a position in that list. The visible-usage
 * functions filter the same usages by a property read from a live module.
 */
#include "tweening/blackboard.h"

#include <map>
#include <stdexcept>
#include <typeindex>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

namespace {

using Convert = void (*)(void* dst, const void* src);

// The untyped pointers must really refer to a Ref<From> and a Ref<To>. Apply ensures this by
// choosing the function by the two registered field types.
template <class From, class To>
void ConvertRef(void* dst, const void* src) {
    *static_cast<engine::Ref<To>*>(dst) =
        engine::Ref<To>(dynamic_cast<To*>(static_cast<const engine::Ref<From>*>(src)->get()));
}

// Bound fields whose type is narrower than the blackboard's: the blackboard holds a renderer,
// the blend-shape module wants a skinned mesh renderer. A value of another kind becomes null.
const std::map<std::pair<std::type_index, std::type_index>, Convert>& Conversions() {
    // The key is source type first, then destination type. A module field of another narrower type
    // needs its own entry here, or Apply throws for it. The table is never destroyed, so it stays
    // usable during shutdown.
    static const auto* table = new std::map<std::pair<std::type_index, std::type_index>, Convert>{
        {{typeid(engine::Ref<engine::Renderer>), typeid(engine::Ref<engine::SkinnedMeshRenderer>)},
         &ConvertRef<engine::Renderer, engine::SkinnedMeshRenderer>},
        {{typeid(engine::Ref<engine::Renderer>), typeid(engine::Ref<engine::MeshRenderer>)},
         &ConvertRef<engine::Renderer, engine::MeshRenderer>},
    };
    return *table;
}

const engine::TypeInfo& BlackboardType() {
    const engine::TypeInfo* t = engine::TypeRegistry::Instance().Of<Blackboard>();
    if (!t) throw std::logic_error("The Blackboard type is not registered");
    return *t;
}

}  // namespace

std::vector<const engine::FieldInfo*>& Blackboard::fields() {
    static auto* list = new std::vector<const engine::FieldInfo*>();
    return *list;
}

void Blackboard::CacheFields() {
    // Assigns into the one shared vector, so references returned earlier see the new list, but
    // iterators into it may become invalid.
    fields() = BlackboardType().fields();
}

const std::vector<const engine::FieldInfo*>& Blackboard::GetBlackboardFields() {
    // An empty list counts as not yet cached. The Blackboard type must be registered by then, or
    // the lookup throws.
    if (fields().empty()) CacheFields();
    return fields();
}

std::vector<BlackboardUsage> Blackboard::GetUsages(const engine::TypeInfo& moduleType) {
    std::vector<BlackboardUsage> out;
    const auto& board = GetBlackboardFields();
    for (const engine::FieldInfo* f : moduleType.fields()) {
        const engine::Attribute* a = f->attribute(kBindAttribute);
        if (!a) continue;
        const std::string path = a->GetString("FieldPath");
        int index = -1;
        for (size_t i = 0; i < board.size(); ++i)
            if (board[i]->name == path) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) {
            engine::Log::Error("Field " + f->name + " in type " + moduleType.fullName() +
                               " refrencing non-existing blackboard field \"" + path + "\"");
            // Only this field is dropped; the type's other markers are still collected.
            continue;
        }
        out.push_back(BlackboardUsage{a, board[static_cast<size_t>(index)], f, index});
    }
    return out;
}

std::vector<BlackboardUsage> Blackboard::GetUsages(
    const std::vector<const engine::TypeInfo*>& moduleTypes) {
    std::vector<BlackboardUsage> out;
    for (const engine::TypeInfo* t : moduleTypes) {
        if (!t) continue;
        std::vector<BlackboardUsage> u = GetUsages(*t);
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

std::vector<BlackboardUsage> Blackboard::GetOnlyVisibleUsages(const ITweenModule* module) {
    std::vector<BlackboardUsage> out;
    if (!module) return out;
    // typeid on the dereferenced pointer gives the module's actual class, not the interface, so
    // the fields of the concrete type are found. An unregistered class yields an empty result.
    const engine::TypeInfo* type =
        engine::TypeRegistry::Instance().Find(std::type_index(typeid(*module)));
    if (!type) return out;
    // dynamic_cast to void gives the start of the complete object, which can differ from the
    // interface pointer under multiple inheritance. UpcastTo needs that start, since it works from
    // the concrete type.
    void* instance = const_cast<void*>(dynamic_cast<const void*>(module));
    for (const BlackboardUsage& u : GetUsages(*type)) {
        const std::string condition = u.attribute->GetString("DisplayIf");
        if (condition.empty()) {
            out.push_back(u);
            continue;
        }
        const engine::PropertyInfo* p = type->FindProperty(condition);
        // A condition naming an unknown property hides the field without logging anything.
        if (!p) continue;
        const std::any v = p->get(type->UpcastTo(instance, p->declaringType));
        // The pointer form of any_cast returns null for a value that is not a bool instead of
        // throwing, so such a condition also hides the field.
        if (const bool* b = std::any_cast<bool>(&v); b && *b) out.push_back(u);
    }
    return out;
}

std::vector<BlackboardUsage> Blackboard::GetOnlyVisibleUsages(
    const std::vector<const ITweenModule*>& modules) {
    std::vector<BlackboardUsage> out;
    for (const ITweenModule* m : modules) {
        std::vector<BlackboardUsage> u = GetOnlyVisibleUsages(m);
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

std::vector<engine::Object*> Blackboard::GetUndoObjects(const Blackboard& b) {
    std::vector<engine::Object*> out;
    engine::Object* candidates[] = {b.transformTarget.get(), b.rigidbodyTarget.get(),
                                    b.graphicTarget.get(), b.canvasGroupTarget.get(),
                                    b.rendererTarget.get()};
    for (engine::Object* o : candidates)
        if (o) out.push_back(o);
    return out;
}

void Blackboard::Apply(const BlackboardUsage& usage, const engine::TypeInfo& moduleType,
                       void* module) const {
    const engine::FieldInfo& from = *usage.blackboardField;
    const engine::FieldInfo& to = *usage.targetField;
    const void* src = from.AddressIn(static_cast<const void*>(this));
    // The field may be declared in a base class, so the module pointer is first moved to the part
    // of the object that owns it.
    void* dst = to.AddressIn(moduleType.FieldOwner(to, module));
    if (from.type == to.type) {
        to.copy(dst, src);
        return;
    }
    // Reached only when the types differ. The lookup is exact, so a pair missing from the table
    // throws before anything is written to the module.
    const auto& table = Conversions();
    const auto it = table.find({from.type, to.type});
    if (it == table.end())
        throw std::logic_error("Blackboard field " + from.name + " cannot be written to field " +
                               to.name + " of " + moduleType.fullName() +
                               ": the field types differ");
    it->second(dst, src);
}

}  // namespace brindle::tweening
