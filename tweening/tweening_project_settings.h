#pragma once
// Capacities of the tween engines (settings page "Tweening").
#include "core/project_settings_asset.h"

namespace brindle::tweening {

class TweeningProjectSettings : public ProjectSettingsAsset<TweeningProjectSettings> {
  public:
    static inline const ProjectSettingsAttribute kProjectSettings{"Tweening"};

    int UpdateCapacity() const { return _updateCapacity; }
    int FixedCapacity() const { return _fixedCapacity; }
    int LateCapacity() const { return _lateCapacity; }
    int SegmentedCapacity() const { return _segmentedCapacity; }
    int SegmentSize() const { return _segmentSize; }

    // The loaded settings, or the defaults when no "Tweening" settings asset was loaded (the
    // engines must exist either way).
    static const TweeningProjectSettings& InstanceOrDefaults();

    int _updateCapacity = 500;
    int _fixedCapacity = 500;
    int _lateCapacity = 200;
    int _segmentedCapacity = 100;
    int _segmentSize = 50;
};

}  // namespace brindle::tweening
