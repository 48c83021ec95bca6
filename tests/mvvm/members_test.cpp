// Property and event members and the references that reach them.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "mvvm/local_property.h"
#include "mvvm_fixture.h"

namespace brindle::mvvm::testing {
namespace {

using Log = std::vector<std::string>;

class PropertyTest : public MvvmTest {};

TEST_F(PropertyTest, WritingNotifiesUntypedListenersFirstAndOnlyOnChange) {
    auto* p = Member<IntProperty>("p");
    Log log;
    // Untyped listeners get no arguments and read the property themselves, so the new value must
    // be stored before they are called.
    p->VoidValueChanged().Add([&] { log.push_back("void " + std::to_string(p->Value())); });
    p->ValueChanged().Add([&](int o, int n) {
        log.push_back("typed " + std::to_string(o) + "->" + std::to_string(n));
    });
    // The property already holds 0, and writing an equal value is no change, so neither kind of
    // listener runs.
    p->SetValue(0);
    EXPECT_TRUE(log.empty());
    p->SetValue(3);
    EXPECT_EQ(log, (Log{"void 3", "typed 0->3"}));

    log.clear();
    p->SetValueWithoutNotify(9);
    EXPECT_TRUE(log.empty());
    // InvokeUpdate notifies without a change. It has no earlier value to offer, so typed listeners
    // get the current one as both old and new: 9->9.
    p->InvokeUpdate();
    EXPECT_EQ(log, (Log{"void 9", "typed 9->9"}));
}

TEST_F(PropertyTest, NotANumberEqualsNotANumber) {
    auto* f = Member<FloatProperty>("f");
    auto* d = Member<DoubleProperty>("d");
    int calls = 0;
    f->VoidValueChanged().Add([&] { ++calls; });
    d->VoidValueChanged().Add([&] { ++calls; });
    f->SetValue(std::numeric_limits<float>::quiet_NaN());
    d->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(calls, 2);
    // By the usual comparison a NaN differs from itself, so each such write would notify again.
    // The property treats any two NaNs as equal, here even ones built with another tag, and the
    // count stays at one call per property.
    f->SetValue(std::nanf("1"));
    d->SetValue(std::nan("2"));
    EXPECT_EQ(calls, 2);
}

TEST_F(PropertyTest, ObjectValuesCompareByIdentityAndDestroyedIsNull) {
    auto* p = Member<ObjectProperty>("o");
    auto* target = Member<IntProperty>("target");
    int calls = 0;
    p->VoidValueChanged().Add([&] { ++calls; });
    p->SetValue(ObjectRef(target));
    // The second reference is a separate object with the same target. Identity of the target is
    // what counts, so this write changes nothing.
    p->SetValue(ObjectRef(target));
    EXPECT_EQ(calls, 1);
    p->SetValue(ObjectRef());
    EXPECT_EQ(calls, 2);
}

TEST_F(PropertyTest, NestedWriteFromUntypedListenerReachesOuterTypedListeners) {
    auto* p = Member<IntProperty>("p");
    Log log;
    p->VoidValueChanged().Add([&] {
        log.push_back("void " + std::to_string(p->Value()));
        // The condition ends the recursion: the nested write of 2 calls this listener again, and
        // that call writes nothing.
        if (p->Value() == 1) p->SetValue(2);
    });
    p->ValueChanged().Add([&](int o, int n) {
        log.push_back("typed " + std::to_string(o) + "->" + std::to_string(n));
    });
    p->SetValue(1);
    // The nested write runs to its end inside the outer one, giving "void 2" and "typed 1->2". The
    // outer write then calls its typed listeners with the old value it kept, 0, and the value the
    // property holds by now, 2, not the 1 it was given.
    EXPECT_EQ(log, (Log{"void 1", "void 2", "typed 1->2", "typed 0->2"}));
}

TEST_F(PropertyTest, InvokeUpdateKeepsTheOldValueWhenAnUntypedListenerWrites) {
    auto* i = Member<IntProperty>("i");
    auto* s = Member<StringProperty>("s");
    Log log;
    i->SetValueWithoutNotify(4);
    s->SetValueWithoutNotify("four");
    // The nested call of this listener writes 5 once more, which is no change, so the recursion
    // stops by itself.
    i->VoidValueChanged().Add([&] { i->SetValue(5); });
    // The string case matters because the old value must be a copy: a reference to the stored text
    // would already read "five" when the outer typed listeners run.
    s->VoidValueChanged().Add([&] { s->SetValue("five"); });
    i->ValueChanged().Add(
        [&](int o, int n) { log.push_back(std::to_string(o) + "->" + std::to_string(n)); });
    s->ValueChanged().Add(
        [&](const std::string& o, const std::string& n) { log.push_back(o + "->" + n); });
    i->InvokeUpdate();
    s->InvokeUpdate();
    // The nested write notifies first; the outer typed listeners then get the value from before.
    EXPECT_EQ(log, (Log{"4->5", "4->5", "four->five", "four->five"}));
}

TEST_F(PropertyTest, ListenerExceptionStopsTheRestAndKeepsTheValue) {
    auto* p = Member<StringProperty>("s");
    bool secondCalled = false;
    p->ValueChanged().Add(
        [](const std::string&, const std::string&) { throw std::runtime_error("boom"); });
    p->ValueChanged().Add([&](const std::string&, const std::string&) { secondCalled = true; });
    // The exception passes through SetValue to the caller. The value was stored before the
    // listeners ran and is not rolled back, so the caller sees "new" although the second listener
    // missed it.
    EXPECT_THROW(p->SetValue("new"), std::runtime_error);
    EXPECT_FALSE(secondCalled);
    EXPECT_EQ(p->Value(), "new");
}

TEST_F(PropertyTest, ListenersChangedDuringANotificationApplyFromTheNextOne) {
    auto* e = Member<VoidEvent>("e");
    Log log;
    engine::ListenerToken self;
    // The lambda captures the token by reference, since it gets its value only after Add returns,
    // and by the time the listener runs it is set.
    self = e->Invoked().Add([&] {
        log.push_back("self");
        e->Invoked().Remove(self);
        e->Invoked().Add([&] { log.push_back("late"); });
    });
    // This round calls the listeners registered when it began: the one added during it waits. The
    // next round runs "late" and no longer "self", which has removed itself.
    e->Invoke();
    EXPECT_EQ(log, (Log{"self"}));
    e->Invoke();
    EXPECT_EQ(log, (Log{"self", "late"}));
}

TEST_F(PropertyTest, StateConvertsOnlyFromTheExactType) {
    auto* i = Member<IntProperty>("i");
    auto* l = Member<LongProperty>("l");
    auto* b = Member<BoolProperty>("b");
    int calls = 0;
    i->VoidValueChanged().Add([&] { ++calls; });
    // The stored type must match exactly, even when the number would fit: a 64-bit 5 is refused by
    // the 32-bit property, and a 32-bit 5 by the 64-bit one. A refused write leaves the listeners
    // uncalled.
    EXPECT_THROW(i->SetState(std::any(int64_t{5})), InvalidCastError);
    EXPECT_THROW(i->SetObjectValue(std::any(5.0)), InvalidCastError);
    EXPECT_THROW(l->SetState(std::any(int32_t{5})), InvalidCastError);
    EXPECT_THROW(b->SetState(std::any(int32_t{1})), InvalidCastError);
    EXPECT_EQ(calls, 0);
    i->SetState(std::any(int32_t{5}));
    l->SetState(std::any(int64_t{6}));
    // One call, not two, because the listener is registered on the int property alone.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::any_cast<int32_t>(i->State()), 5);
    EXPECT_EQ(std::any_cast<int64_t>(l->ObjectValue()), 6);
    i->_defaultValue = 42;
    EXPECT_EQ(std::any_cast<int32_t>(i->DefaultState()), 42);
}

TEST_F(PropertyTest, SaveStateNeedsTheFlagAndAStorableType) {
    auto* i = Member<IntProperty>("i");
    auto* s = Member<StringProperty>("s");
    auto* o = Member<ObjectProperty>("o");
    auto* c = Member<AnimationCurveProperty>("c");
    auto* list = Member<IntCollectionProperty>("list");
    auto* objects = Member<ObjectCollectionProperty>("objects");
    auto* e = Member<BoolEvent>("e");
    // The casts bring the plain and the collection property to their common base, so one loop can
    // check both: without the flag neither is saved, with it both are.
    for (GenericDataModelProperty<int32_t>* p :
         {static_cast<GenericDataModelProperty<int32_t>*>(i),
          static_cast<GenericDataModelProperty<int32_t>*>(list)}) {
        EXPECT_FALSE(p->SaveState());
        p->_saveState = true;
        EXPECT_TRUE(p->SaveState());
    }
    // All four carry the flag, so what differs below is the value type: the string can be stored,
    // while the object, the curve and the object collection are refused in spite of it.
    s->_saveState = o->_saveState = c->_saveState = objects->_saveState = true;
    EXPECT_TRUE(s->SaveState());
    EXPECT_FALSE(o->SaveState());
    EXPECT_FALSE(c->SaveState());
    EXPECT_FALSE(objects->SaveState());
    EXPECT_FALSE(e->SaveState());
    // An event holds no value, so asking for its state is an error and not an empty result.
    EXPECT_THROW(e->State(), NotSupportedError);
    EXPECT_THROW(e->DefaultState(), NotSupportedError);
}

class EventTest : public MvvmTest {};

TEST_F(EventTest, PayloadListenersRunBeforePayloadLessOnes) {
    auto* member = Member<BoolEvent>("e");
    // Both references lead to the same member, one with the payload and one without, so an event
    // sent through either can reach listeners added through the other.
    Event<bool> typed(member);
    Event<> plain(member);
    Log log;
    typed.GenericInvoked().Add(
        [&](bool v) { log.push_back(v ? "payload true" : "payload false"); });
    plain.Invoked().Add([&] { log.push_back("plain"); });
    typed.Invoke(true);
    EXPECT_EQ(log, (Log{"payload true", "plain"}));
    log.clear();
    // Sent without a payload, the event has nothing to hand to the payload listeners and skips
    // them.
    plain.Invoke();
    EXPECT_EQ(log, (Log{"plain"}));
}

TEST_F(EventTest, GetGenericTypeNamesThePayload) {
    EXPECT_EQ(Member<VoidEvent>("v")->GetGenericType(), ValueType::Of<void>());
    EXPECT_EQ(Member<StringEvent>("s")->GetGenericType().Name(), "System.String");
    // A collection names its element type here, not a list type.
    EXPECT_EQ(Member<IntCollectionProperty>("c")->GetGenericType(), ValueType::Of<int32_t>());
}

class ReferenceTest : public MvvmTest {};

TEST_F(ReferenceTest, ForwardsToTheMember) {
    auto* member = Member<IntProperty>("p");
    Property<int32_t> ref(member);
    int seen = -1;
    ref.ValueChanged().Add([&](int, int n) { seen = n; });
    ref.SetValue(4);
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(static_cast<const int&>(ref), 4);
    // The untyped reference gives the value boxed in std::any, so the reader has to name the exact
    // type to get it out.
    EXPECT_EQ(std::any_cast<int32_t>(Property<>(member).ObjectValue()), 4);
    EXPECT_TRUE(ref.HasReference());
    EXPECT_FALSE(Property<int32_t>().HasReference());
    // An unset reference can be asked whether it is set; reading through it throws.
    EXPECT_THROW(Property<int32_t>().Value(), NullReferenceError);
}

TEST_F(ReferenceTest, ValidationAfterLoadClearsMembersOfTheWrongKind) {
    struct Case {
        std::function<bool(DataModelMember*)> validate;  // true when the reference was kept
        DataModelMember* member;
        bool kept;
        std::string message;
    };
    // Each lambda does what loading does: the member is put in without a check of its value type,
    // then OnAfterDeserialize drops it if it does not fit.
    auto property = [](DataModelMember* m) {
        Property<int32_t> r;
        r.SetReference(m);
        r.OnAfterDeserialize();
        return r.HasReference();
    };
    auto event = [](DataModelMember* m) {
        Event<int32_t> r;
        r.SetReference(m);
        r.OnAfterDeserialize();
        return r.HasReference();
    };
    auto collection = [](DataModelMember* m) {
        CollectionProperty<int32_t> r;
        r.SetReference(m);
        r.OnAfterDeserialize();
        return r.HasReference();
    };
    const std::string prefix = "DataModelFieldValidator: invalid type reference, actual type was ";
    // An int collection is refused by the plain reference and an int property by the collection
    // reference, although both hold int32 values: the kind of member has to match as well as the
    // type. A null member is simply an unset reference and logs nothing.
    const std::vector<Case> cases = {
        {event, Member<IntEvent>("a"), true, ""},
        {event, Member<BoolEvent>("b"), false,
         prefix + "brindle.MVVM.Runtime.BoolEvent, and target type is System.Int32"},
        {property, Member<IntProperty>("c"), true, ""},
        {property, Member<LongProperty>("d"), false,
         prefix + "brindle.MVVM.Runtime.LongProperty, and target type is System.Int32"},
        {property, Member<IntCollectionProperty>("e"), false,
         prefix + "brindle.MVVM.Runtime.IntCollectionProperty, and target type is System.Int32"},
        {collection, Member<IntCollectionProperty>("f"), true, ""},
        {collection, Member<IntProperty>("g"), false,
         prefix + "brindle.MVVM.Runtime.IntProperty, and target type is System.Int32"},
        {property, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        // The log is shared by all the cases, so it is emptied before each one.
        errors.clear();
        EXPECT_EQ(c.validate(c.member), c.kept) << c.message;
        if (c.message.empty())
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_EQ(errors, (std::vector<std::string>{c.message}));
    }
}

TEST_F(ReferenceTest, TypedAccessToAMemberSetLaterOfAnotherKindIsAnInvalidCast) {
    Property<int32_t> ref;
    ref.SetReference(Member<FloatProperty>("f"));
    // The float member is still a property, so the reference counts as set and the mismatch shows
    // when the value is read. An event is no property at all, so below it reads as no reference.
    EXPECT_TRUE(ref.HasReference());
    EXPECT_THROW(ref.Value(), InvalidCastError);
    ref.SetReference(Member<BoolEvent>("not a property"));
    EXPECT_FALSE(ref.HasReference());
    Event<> ev;
    ev.SetReference(Member<IntProperty>("not an event"));
    EXPECT_FALSE(ev.HasReference());
}

TEST_F(ReferenceTest, DestroyedMemberReadsAsNoReference) {
    // Created directly and not through Member(), because the test destroys it itself while the
    // reference still points to it.
    auto* m = new IntProperty();
    Property<int32_t> ref(m);
    EXPECT_TRUE(ref.HasReference());
    engine::Object::DestroyImmediate(m);
    EXPECT_FALSE(ref.HasReference());
}

// The callback list shared by every member.
class CallbackListTest : public MvvmTest {};

struct Listener {
    int calls = 0;
    void OnValue(int) { ++calls; }
};
// A plain function cannot capture a counter, so its calls are counted in a global, which the test
// resets before using it.
int g_freeCalls = 0;
void FreeListener(int) {
    ++g_freeCalls;
}

TEST_F(CallbackListTest, RegistrationsAreCountedAndRemovedOneAtATime) {
    CallbackList<void(int)> list;
    Listener a, b;
    list.Add(&a, &Listener::OnValue);
    list.Add(&a, &Listener::OnValue);
    list.Add(&b, &Listener::OnValue);
    list.Add(&FreeListener);
    const auto token = list.Add([](int) {});  // a lambda without captures gets a token too
    g_freeCalls = 0;
    list.Invoke(1);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(g_freeCalls, 1);

    // Registering the same listener twice makes two entries, and one Remove takes away one of
    // them. Of the five entries, the three successful removals leave one for a and one for b, so
    // the second Invoke brings a to 2 + 1 = 3 calls and b to 2.
    EXPECT_TRUE(list.Remove(&a, &Listener::OnValue));
    EXPECT_TRUE(list.Remove(&FreeListener));
    EXPECT_FALSE(list.Remove(&FreeListener));
    EXPECT_TRUE(list.Remove(token));
    EXPECT_FALSE(list.Remove(token));
    list.Invoke(1);
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 2);
    EXPECT_EQ(g_freeCalls, 1);
    EXPECT_EQ(list.Count(), 2u);
}

TEST_F(CallbackListTest, ConcurrentRegistrationLosesNothing) {
    // The second template argument selects the list that may be used from several threads at once;
    // the lists in the test above use the default.
    engine::CallbackList<void(), engine::ListenerThreads::Any> list;
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            std::vector<engine::ListenerToken> tokens;
            for (int i = 0; i < kEach; ++i) tokens.push_back(list.Add([] {}));
            // Each thread removes half of its own entries while the others are still adding. A
            // lost entry or a token given out twice would show as a failed removal or a wrong
            // total; 4 threads keeping 250 each leave 1000.
            for (int i = 0; i < kEach / 2; ++i) EXPECT_TRUE(list.Remove(tokens[i]));
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(list.Count(), static_cast<size_t>(kThreads * kEach / 2));
}

TEST(LocalPropertyTest, FollowsThePropertyRules) {
    Log log;
    LocalProperty<std::string> p("start");
    EXPECT_EQ(p.Value(), "start");
    p.VoidValueChanged().Add([&] { log.push_back("void"); });
    p.ValueChanged().Add(
        [&](const std::string& o, const std::string& n) { log.push_back(o + "->" + n); });
    p.SetValue("start");
    EXPECT_TRUE(log.empty());
    p.SetValue("next");
    EXPECT_EQ(log, (Log{"void", "start->next"}));
    // An int is refused by the string property, as with the model members. The write below wraps a
    // std::string explicitly, because a bare literal would be boxed as a character pointer and
    // refused too.
    EXPECT_THROW(p.SetObjectValue(std::any(3)), InvalidCastError);
    p.SetObjectValue(std::any(std::string("last")));
    EXPECT_EQ(static_cast<const std::string&>(p), "last");

    int seen = 0;
    // The listener can also be given at construction, and it is then called on the first change
    // like one added later.
    LocalProperty<int> withListener([&](int, int n) { seen = n; });
    withListener.SetValue(7);
    EXPECT_EQ(seen, 7);
}

}  // namespace
}  // namespace brindle::mvvm::testing
