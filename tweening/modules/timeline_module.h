/*
 * Keeps an authored timeline and a working queue copied from it at activation. Updates compare the
 * queued marks with the tween's raw progress, then remove and invoke those reached. The timeline
 * itself is not consumed, so it can be copied to another module or queued again.
 */
#pragma once
// Fires callbacks at raw-progress marks of a tween, each at most once per activation.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/callback_list.h"
#include "tweening/tween.h"
#include "tweening/tween_module.h"

namespace brindle::tweening {

struct EventDefinition {
    float time = 0;  // raw progress 0..1
    // Shared, so copying a definition copies the pointer: the queue, the timeline and copied
    // modules all invoke the same callback list.
    std::shared_ptr<engine::CallbackList<void()>> response;

    EventDefinition() : response(std::make_shared<engine::CallbackList<void()>>()) {}
    EventDefinition(float t, std::function<void()> fn)
        : time(t), response(std::make_shared<engine::CallbackList<void()>>()) {
        if (fn) response->Add(std::move(fn));
    }
};

struct Timeline {
    std::vector<EventDefinition> _events;
};

class TimelineModule final : public TweenModule<TimelineModule> {
  public:
    static TimelineModule* Get(const std::vector<EventDefinition>& timelineEvents) {
        TimelineModule* m = GetInstance();
        m->_timeline = Timeline{timelineEvents};
        return m;
    }
    static TimelineModule* Get(const Timeline& timeline) {
        TimelineModule* m = GetInstance();
        m->_timeline = timeline;
        return m;
    }
    // False also means that the tween does not activate the module again between loops, so marks
    // fired in the first pass stay fired.
    bool RelativeValues() const override { return false; }
    // The eased progress is ignored: marks are raw progress.
    void OnUpdate(float) override {
        // Without a tween, progress counts as 0 and only marks at or below 0 fire.
        const float raw = tween() ? tween()->RawProgress() : 0;
        // Walking backwards keeps the unvisited indexes valid after an erase. Marks reached in one
        // update therefore fire from the end of the list: with 0.2 and 0.5 listed in that order
        // and progress 0.6, 0.5 fires first.
        for (size_t i = _eventsQueue.size(); i-- > 0;) {
            if (_eventsQueue[i].time <= raw) {
                // The copy keeps the callback list alive once the queue entry is erased.
                EventDefinition e = _eventsQueue[i];
                _eventsQueue.erase(_eventsQueue.begin() + static_cast<long>(i));
                e.response->Invoke();
            }
        }
    }
    void CopyValuesTo(TimelineModule& to) const override { to._timeline = _timeline; }

    Timeline _timeline;

  protected:
    void Activate() override {
        // Entries that never fired may remain from an earlier activation and would otherwise be
        // queued twice.
        _eventsQueue.clear();
        _eventsQueue.insert(_eventsQueue.end(), _timeline._events.begin(), _timeline._events.end());
    }

  private:
    std::vector<EventDefinition> _eventsQueue;
};

}  // namespace brindle::tweening
