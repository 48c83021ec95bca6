#pragma once
// Pools of data assets: runtime copies of a template asset, or blank instances. The generic pool
// is one shared pool of blank instances per asset type, made on first use.
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/core/data_asset.h"
#include "pooling/engine_object_pool.h"

namespace brindle {

template <class T = engine::DataAsset>
class DataAssetPool : public EngineObjectPool<T> {
    static_assert(std::is_base_of_v<engine::DataAsset, T>, "data asset pools hold data assets");

  public:
    // Blank instances.
    explicit DataAssetPool(PoolConfig config = PoolConfig::Default())
        : EngineObjectPool<T>(nullptr, config), _createClearObject(true) {}
    // Copies of `source`.
    explicit DataAssetPool(T* source, PoolConfig config = PoolConfig::Default())
        : EngineObjectPool<T>(source, config), _createClearObject(false) {}
    // The pool made its waiting instances and nothing else owns them (unlike pooled components,
    // which belong to their scene), so they go with it.
    ~DataAssetPool() override { this->Clear(); }

  protected:
    T* CreateObject() override {
        if (!_createClearObject) return EngineObjectPool<T>::CreateObject();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            return new T();
        } else {
            throw std::logic_error("A pool of blank instances needs a concrete asset type");
        }
    }

  private:
    bool _createClearObject;
};

template <class T>
class GenericDataAssetPool {
  public:
    static T* Get() { return Pool().Get(); }
    [[nodiscard]] static PooledObject<T> Get(T*& value) { return Pool().Get(value); }
    static void Release(T* toRelease) { Pool().Release(toRelease); }

    GenericDataAssetPool() = delete;

  private:
    static DataAssetPool<T>& Pool() {
        if (!_pool) _pool = std::make_unique<DataAssetPool<T>>();
        return *_pool;
    }
    static inline std::unique_ptr<DataAssetPool<T>> _pool;
};

}  // namespace brindle
