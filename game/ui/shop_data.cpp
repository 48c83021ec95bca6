/*
 * Turns a template model and two curves into a live shop item. BuildInterface makes the copy on
 * demand, Init publishes it, and publishing is what wakes waiting buttons.
 */
#include "game/ui/shop_data.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace gravelrun {

void ShopData::Init() {
    _interface.SetValue(BuildInterface());
}

ShopInterface* ShopData::BuildInterface() {
    // Also builds anew when the kept interface no longer has a model.
    if (!interface_ || !interface_->Model()) interface_ = CloneModel();
    return interface_.get();
}

std::unique_ptr<ShopInterface> ShopData::CloneModel() {
    brindle::mvvm::DataModel* source = _modelSource.Model();
    if (!source) throw std::runtime_error("ShopData '" + name() + "': _modelSource has no model");
    std::unique_ptr<brindle::mvvm::DataModel> copy = source->Clone();
    copy->set_name(name());
    copy->SetGUID(ID());
    auto result = std::make_unique<ShopInterface>(copy.get());
    // The interface gets only a plain pointer; the list owns the model, and its address survives
    // the list growing.
    models_.push_back(std::move(copy));
    return result;
}

// A curve value of 12.9 costs 12. NaN fails the first comparison too and is singled out there to
// cost 0.
int ShopData::Price(int level) const {
    const double v =
        std::trunc(static_cast<double>(PriceCurve.Evaluate(static_cast<float>(level))));
    // A curve authored past the integer range costs the most money there is, never wraps around.
    if (!(v < static_cast<double>(std::numeric_limits<int>::max())))
        return std::isnan(v) ? 0 : std::numeric_limits<int>::max();
    if (v < static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double ShopData::Booster(int level) const {
    return BoosterCurve.Evaluate(static_cast<float>(level));
}

}  // namespace gravelrun
