#pragma once
// Objects composed of modules. A module owner finds the components implementing its module
// interface on its own scene object and below it (switched-off ones included) and initialises them
// in three stages: Init with the owner, LateInit once every module has had Init, DelayedInit one
// frame later. Modules added or registered later go through the same three stages. The container
// gives typed look-ups over the owner's current modules.
#include <algorithm>
#include <vector>

#include "core/delayed_call.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace brindle {

template <class OwnerType = void>
class IModule;

template <>
class IModule<void> {
  public:
    virtual ~IModule() = default;
    virtual void LateInit() = 0;
    virtual void DelayedInit() = 0;
};

template <class OwnerType>
class IModule : public IModule<void> {
  public:
    virtual OwnerType* Owner() const = 0;
    virtual void Init(OwnerType* owner) = 0;
};

template <class OwnerType>
class ModulesContainer;

template <class OwnerType = void>
class IModulesOwner;

template <>
class IModulesOwner<void> {
  public:
    virtual ~IModulesOwner() = default;
};

template <class OwnerType>
class IModulesOwner : public IModulesOwner<void> {
  public:
    virtual ModulesContainer<OwnerType>& Modules() = 0;
    // Every module of the owner now. The list is reused by the next query: copy it to keep it.
    virtual const std::vector<IModule<OwnerType>*>& FindAllModules() = 0;
    virtual void RegisterModule(IModule<OwnerType>* module) = 0;
};

template <class OwnerType>
class ModulesContainer {
  public:
    explicit ModulesContainer(IModulesOwner<OwnerType>* owner) : _owner(owner) {}

    // The owner's modules, queried anew.
    const std::vector<IModule<OwnerType>*>& EnumerateAll() const {
        return _owner->FindAllModules();
    }
    auto begin() const { return EnumerateAll().begin(); }
    auto end() const { return EnumerateAll().end(); }

    template <class T>
    T* Get() const {
        for (IModule<OwnerType>* m : EnumerateAll())
            if (T* t = dynamic_cast<T*>(m)) return t;
        return nullptr;
    }
    template <class T>
    bool TryGet(T*& result) const {
        result = Get<T>();
        return result != nullptr;
    }
    // A copy of the modules that are a T, in the owner's order: queries made while walking it
    // (which refill the owner's shared list) do not change it.
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (IModule<OwnerType>* m : EnumerateAll())
            if (T* t = dynamic_cast<T*>(m)) out.push_back(t);
        return out;
    }

  private:
    IModulesOwner<OwnerType>* _owner;
};

// A module component of owners of type OwnerType.
template <class OwnerType>
class ModuleBehaviour : public engine::Component, public IModule<OwnerType> {
  public:
    OwnerType* Owner() const override { return _owner; }
    void Init(OwnerType* owner) override {
        _owner = owner;
        Init();
    }

  protected:
    virtual void Init() = 0;

  private:
    OwnerType* _owner = nullptr;
};

// A module owner component; OwnerType is the concrete owner class deriving from this one.
template <class OwnerType>
class ModulesOwnerBehaviour : public engine::Component, public IModulesOwner<OwnerType> {
  public:
    ModulesContainer<OwnerType>& Modules() override { return _modules; }

    // Attaches a new T to the owner's object and registers it.
    template <class T>
    T* AddNewModule() {
        T* module = sceneObject()->template AddComponent<T>();
        RegisterModule(module);
        return module;
    }

    // Init and LateInit at once, DelayedInit one frame later. A module registered before the
    // owner's first frame is not initialised again by it.
    void RegisterModule(IModule<OwnerType>* module) override {
        if (!module) return;
        Remember(module);
        module->Init(Self());
        module->LateInit();
        DelayDelayedInit({module});
    }

    const std::vector<IModule<OwnerType>*>& FindAllModules() override {
        _modulesQueryCache.clear();
        sceneObject()->ForEachInTree([this](engine::SceneObject* o) {
            for (const auto& c : o->components())
                if (!c->destroyRequested())
                    if (auto* m = dynamic_cast<IModule<OwnerType>*>(c.get()))
                        _modulesQueryCache.push_back(m);
        });
        return _modulesQueryCache;
    }

    void Start() override { InitModules(); }

  protected:
    void InitModules() {
        std::vector<IModule<OwnerType>*> snapshot;
        for (IModule<OwnerType>* m : FindAllModules())
            if (!Initialised(m)) snapshot.push_back(m);
        for (IModule<OwnerType>* m : snapshot) Remember(m);
        for (IModule<OwnerType>* m : snapshot) m->Init(Self());
        for (IModule<OwnerType>* m : snapshot) m->LateInit();
        DelayDelayedInit(snapshot);
    }

  private:
    OwnerType* Self() { return static_cast<OwnerType*>(this); }
    // Held by handle, so that a new module at a destroyed one's address is not taken for it.
    bool Initialised(IModule<OwnerType>* m) const {
        auto* c = dynamic_cast<engine::Component*>(m);
        return c && std::find(_initialised.begin(), _initialised.end(),
                              engine::Ref<engine::Component>(c)) != _initialised.end();
    }
    void Remember(IModule<OwnerType>* m) {
        if (auto* c = dynamic_cast<engine::Component*>(m)) _initialised.emplace_back(c);
    }
    // Next frame, on this owner (the stage is dropped if the owner goes before). Modules are held
    // by handle: one destroyed in the meantime is skipped.
    void DelayDelayedInit(const std::vector<IModule<OwnerType>*>& modules) {
        std::vector<engine::Ref<engine::Component>> handles;
        for (IModule<OwnerType>* m : modules)
            if (auto* c = dynamic_cast<engine::Component*>(m)) handles.emplace_back(c);
        DelayedCall::WaitForFrame(this, [handles] {
            for (const auto& h : handles)
                if (auto* m = dynamic_cast<IModule<OwnerType>*>(h.get())) m->DelayedInit();
        });
    }

    ModulesContainer<OwnerType> _modules{this};
    std::vector<IModule<OwnerType>*> _modulesQueryCache;
    std::vector<engine::Ref<engine::Component>> _initialised;
};

}  // namespace brindle
