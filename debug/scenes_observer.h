#pragma once
// A developer overlay that reports the loaded scenes and the build's scene list, as text for the
// log. Only the first live observer draws; the others say so through its overlay.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Scene;
}

namespace brindle::debug {

class ScenesObserver : public engine::Component {
  public:
    struct SceneData {
        int BuildIndex = -1;
        std::string Path;
        bool Loaded = false;
        std::string Name;
        SceneData() = default;
        explicit SceneData(const engine::Scene& scene);
        SceneData(int buildIndex, std::string path, bool loaded, std::string name);
        std::string ToString() const;
        static std::string FormReport(const std::vector<SceneData>& datas);
    };

    static std::vector<SceneData> CollectActiveScenes();
    static std::vector<SceneData> CollectBuildScenes();
    static std::string FormReportFromScenes(bool useBuildScenes);
    std::string LogHeader() const;
    static const std::vector<ScenesObserver*>& observers() { return _scenesObservers; }

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

  private:
    static inline std::vector<ScenesObserver*> _scenesObservers;
};

}  // namespace brindle::debug
