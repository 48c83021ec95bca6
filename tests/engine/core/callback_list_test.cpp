// The listener list's order and re-entrancy rules, for both kinds of list: a notification calls
// the listeners registered when it began; changes made by listeners show from the next
// notification on (nested ones included); a throwing listener stops the walk.
#include "engine/core/callback_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::ListenerThreads;
using engine::ListenerToken;
using Calls = std::vector<std::string>;

template <class List>
class CallbackListRules : public ::testing::Test {};
using Kinds = ::testing::Types<engine::CallbackList<void(int)>,
                               engine::CallbackList<void(int), ListenerThreads::Any>>;
TYPED_TEST_SUITE(CallbackListRules, Kinds);

struct Recorder {
    Calls* calls;
    void OnValue(int v) { calls->push_back("member " + std::to_string(v)); }
};
Calls* g_calls = nullptr;
void FreeListener(int v) {
    g_calls->push_back("free " + std::to_string(v));
}

TYPED_TEST(CallbackListRules, ChangesDuringANotificationShowFromTheNextOne) {
    struct Case {
        const char* name;
        Calls first;   // the notification during which "a" changes the list
        Calls second;  // the one after
    };
    const std::vector<Case> cases = {
        {"remove later", {"a", "b", "c"}, {"a", "c"}},
        {"remove itself", {"a", "b", "c"}, {"b", "c"}},
        {"add", {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"clear", {"a", "b", "c"}, {}},
        {"remove then add back", {"a", "b", "c"}, {"a", "c", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam list;
        Calls calls;
        const std::string name = c.name;
        bool changed = false;
        ListenerToken a, b;
        a = list.Add([&](int) {
            calls.push_back("a");
            if (changed) return;
            changed = true;
            if (name == "remove later") {
                EXPECT_TRUE(list.Remove(b));
            }
            if (name == "remove itself") {
                EXPECT_TRUE(list.Remove(a));
            }
            if (name == "add") list.Add([&](int) { calls.push_back("d"); });
            if (name == "clear") list.Clear();
            if (name == "remove then add back") {
                EXPECT_TRUE(list.Remove(b));
                EXPECT_FALSE(list.Remove(b));
                b = list.Add([&](int) { calls.push_back("b"); });
            }
        });
        b = list.Add([&](int) { calls.push_back("b"); });
        list.Add([&](int) { calls.push_back("c"); });
        list.Invoke(0);
        EXPECT_EQ(calls, c.first);
        EXPECT_EQ(list.Count(), c.second.size());
        calls.clear();
        list.Invoke(0);
        EXPECT_EQ(calls, c.second);
    }
}

TYPED_TEST(CallbackListRules, NestedNotificationSeesTheChangesMadeBeforeIt) {
    TypeParam list;
    Calls calls;
    int depth = 0;
    ListenerToken b;
    list.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        if (depth++ > 0) return;
        EXPECT_TRUE(list.Remove(b));
        list.Add([&](int w) { calls.push_back("d" + std::to_string(w)); });
        list.Invoke(2);  // without b, with d
    });
    b = list.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    list.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
    list.Invoke(1);
    EXPECT_EQ(calls, (Calls{"a1", "a2", "c2", "d2", "b1", "c1"}));
    calls.clear();
    list.Invoke(3);
    EXPECT_EQ(calls, (Calls{"a3", "c3", "d3"}));
    EXPECT_EQ(list.Count(), 3u);
}

TYPED_TEST(CallbackListRules, ThrowingListenerStopsTheWalkAndLeavesTheListWhole) {
    TypeParam list;
    Calls calls;
    bool fail = true;
    ListenerToken c;
    list.Add([&](int) { calls.push_back("a"); });
    list.Add([&](int) {
        calls.push_back("b");
        if (!fail) return;
        EXPECT_TRUE(list.Remove(c));
        list.Add([&](int) { calls.push_back("d"); });
        throw std::runtime_error("listener failed");
    });
    c = list.Add([&](int) { calls.push_back("c"); });
    EXPECT_THROW(list.Invoke(0), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    fail = false;
    calls.clear();
    list.Invoke(0);
    EXPECT_EQ(calls, (Calls{"a", "b", "d"}));
}

TYPED_TEST(CallbackListRules, ListenerKindsAreIdentifiedAndRemovedOneAtATime) {
    TypeParam list;
    Calls calls;
    g_calls = &calls;
    Recorder r{&calls}, other{&calls};
    list.Add(&r, &Recorder::OnValue);
    list.Add(&FreeListener);
    list.Add(&r, &Recorder::OnValue);
    list.Add(&other, &Recorder::OnValue);
    EXPECT_FALSE(list.Remove(ListenerToken{}));
    EXPECT_TRUE(list.Remove(&r, &Recorder::OnValue));  // the later of the two
    EXPECT_TRUE(list.Remove(&FreeListener));
    EXPECT_FALSE(list.Remove(&FreeListener));
    list.Invoke(4);
    EXPECT_EQ(calls, (Calls{"member 4", "member 4"}));
    EXPECT_TRUE(list.Remove(&other, &Recorder::OnValue));
    EXPECT_TRUE(list.Remove(&r, &Recorder::OnValue));
    EXPECT_TRUE(list.Empty());
    g_calls = nullptr;
}

TYPED_TEST(CallbackListRules, ListDestroyedByItsOwnListenerFinishesTheNotification) {
    auto list = std::make_unique<TypeParam>();
    Calls calls;
    auto held = std::make_shared<int>(1);
    list->Add([&](int) {
        calls.push_back("a");
        list.reset();
    });
    list->Add([&, held](int) { calls.push_back("b " + std::to_string(*held)); });
    list->Invoke(0);
    EXPECT_EQ(calls, (Calls{"a", "b 1"}));
    EXPECT_EQ(held.use_count(), 1);  // the captured copy went with the list
}

// Member functions reach the right object and overrider: one of a base that is not the first, a
// virtual one registered through its base (the overrider runs), and one taking a class by value.
struct First {
    int64_t padding = 7;
    virtual ~First() = default;
};
struct Second {
    Calls* calls = nullptr;
    void OnSecond(int v) { calls->push_back("second " + std::to_string(v)); }
    virtual void OnVirtual(int v) { calls->push_back("base " + std::to_string(v)); }
    void OnText(std::string text) { calls->push_back(text); }
};
struct Both : First, Second {
    void OnVirtual(int v) override { calls->push_back("override " + std::to_string(v)); }
};

TYPED_TEST(CallbackListRules, MemberFunctionsReachTheirObjectAndOverrider) {
    Calls calls;
    Both both;
    both.calls = &calls;
    TypeParam list;
    list.Add(static_cast<Second*>(&both), &Second::OnSecond);
    list.Add(static_cast<Second*>(&both), &Second::OnVirtual);
    list.Invoke(1);
    EXPECT_EQ(calls, (Calls{"second 1", "override 1"}));
    EXPECT_TRUE(list.Remove(static_cast<Second*>(&both), &Second::OnSecond));
    EXPECT_FALSE(list.Remove(static_cast<Second*>(&both), &Second::OnSecond));

    engine::CallbackList<void(std::string)> texts;
    texts.Add(static_cast<Second*>(&both), &Second::OnText);
    texts.Invoke(std::string(40, 'x'));  // longer than a short string
    EXPECT_EQ(calls.back(), std::string(40, 'x'));
}

// A member of a second base registered on the derived object: the member pointer carries the
// adjustment to that base. (The default kind only: GCC's UBSan vptr check takes the call the other
// kind's wrapper makes through such a pointer for one on the wrong type.)
TEST(CallbackListTest, AMemberOfASecondBaseGetsItsOwnPartOfTheObject) {
    Calls calls;
    Both both;
    both.calls = &calls;
    engine::CallbackList<void(int)> list;
    list.Add<Both>(&both, &Both::OnSecond);
    list.Invoke(2);
    EXPECT_EQ(calls, (Calls{"second 2"}));
    EXPECT_TRUE(list.Remove<Both>(&both, &Both::OnSecond));
    EXPECT_TRUE(list.Empty());
}

// Callables of every size keep their state in the list and are destroyed with their registration.
TEST(CallbackListTest, CallablesOwnTheirStateUntilRemoved) {
    engine::CallbackList<void(int)> list;
    auto shared = std::make_shared<int>(0);
    struct Large {
        std::shared_ptr<int> sum;
        char padding[64] = {};
        void operator()(int v) { *sum += v; }
    };
    int counter = 0;
    const ListenerToken small = list.Add([shared](int v) { *shared += v; });
    const ListenerToken large = list.Add(Large{shared});
    const ListenerToken counting = list.Add([counter](int) mutable { ++counter; });
    for (int i = 0; i < 20; ++i) list.Add([](int) {});  // grows the storage under the others
    list.Invoke(2);
    EXPECT_EQ(*shared, 4);
    EXPECT_EQ(shared.use_count(), 3);
    EXPECT_TRUE(list.Remove(small));
    EXPECT_EQ(shared.use_count(), 2);
    list.Invoke(1);
    EXPECT_EQ(*shared, 5);
    EXPECT_TRUE(list.Remove(counting));
    list.Clear();
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_FALSE(list.Remove(large));
    EXPECT_EQ(list.Count(), 0u);
    list.Invoke(1);  // an empty list after a clear
}

}  // namespace

// Emptied lists hand their small blocks to the next lists: a burst of lists larger than what is
// kept, emptied and filled again in another order, on a thread that ends with blocks kept (asan
// sees a block used after it was handed on, or one lost at the thread's end).
TEST(CallbackListTest, ReusedBlocksServeNewListsOnEveryThread) {
    std::thread worker([] {
        constexpr int kLists = 1500;
        std::vector<std::unique_ptr<engine::CallbackList<void(int)>>> lists(kLists);
        std::vector<int> sums(kLists, 0);
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < kLists; ++i) {
                auto& list = lists[(i * 7 + round) % kLists];
                list = std::make_unique<engine::CallbackList<void(int)>>();
                int* sum = &sums[i];
                for (int k = 0; k <= (i + round) % 5; ++k) list->Add([sum](int v) { *sum += v; });
            }
            for (int i = 0; i < kLists; ++i) {
                sums[i] = 0;
            }
            for (auto& list : lists) list->Invoke(1);
            for (int i = 0; i < kLists; ++i) ASSERT_EQ(sums[i], (i + round) % 5 + 1) << i;
            // Emptied by removal and by destruction alike.
            for (int i = 0; i < kLists; i += 2) lists[i]->Clear();
            for (int i = 1; i < kLists; i += 2) lists[i].reset();
        }
    });
    worker.join();
}
