#pragma once
// The optional hook that maps the class names read from a save file to the types the program
// knows (for files written before a type was renamed or moved).
#include <string>

#include "engine/core/data_asset.h"

namespace brindle::saving {

class SerializationBinder {
  public:
    virtual ~SerializationBinder() = default;
    // The full name of the type to read a record of `typeName` from `assemblyName` as; empty to
    // keep the name the file gives. Only names the program knows are ever instantiated.
    virtual std::string BindToType(const std::string& assemblyName,
                                   const std::string& typeName) const = 0;
};

class SerializationBinderObject : public engine::DataAsset {
  public:
    virtual SerializationBinder* Binder() const = 0;
};

}  // namespace brindle::saving
