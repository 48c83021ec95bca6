#pragma once
// An event member with a fixed payload: raising it without data raises it with the preset.
#include "mvvm/data_model_event.h"

namespace brindle::mvvm {

template <class T>
class DataModelEventPreset : public DataModelEvent<T> {
  public:
    using DataModelEvent<T>::Invoke;
    void Invoke() override { DataModelEvent<T>::Invoke(Preset); }

    T Preset{};  // stored as "Preset", and read under its earlier name "preset" too
};

}  // namespace brindle::mvvm
