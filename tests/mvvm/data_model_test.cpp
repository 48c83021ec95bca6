// Data models: look-ups, copies, binding, state and its JSON text, and the member-list hash.
#include <stdexcept>
#include <string>
#include <vector>

#include "mvvm/mvvm_hash_utility.h"
#include "mvvm_fixture.h"

namespace brindle::mvvm::testing {
namespace {

// One model with four saved properties of different types and an event, registered in a fixed
// order. Tests rely on that order: exported entries are addressed by index, and the next free
// member slot is 5.
class DataModelTest : public MvvmTest {
  protected:
    void SetUp() override {
        MvvmTest::SetUp();
        model = Model("race");
        level = Member<IntProperty>("level-guid", model, "Level");
        money = Member<LongProperty>("money-guid", model, "Money");
        rate = Member<FloatProperty>("rate-guid", model, "Rate");
        name = Member<StringProperty>("name-guid", model, "Name");
        ended = Member<BoolEvent>("ended-guid", model, "Ended");
        for (GenericDataModelProperty<int32_t>* p :
             {static_cast<GenericDataModelProperty<int32_t>*>(level)})
            p->_saveState = true;
        money->_saveState = rate->_saveState = name->_saveState = true;
        level->_defaultValue = 1;
        money->_defaultValue = 100;
        name->_defaultValue = "rider";
    }
    DataModel* model = nullptr;
    IntProperty* level = nullptr;
    LongProperty* money = nullptr;
    FloatProperty* rate = nullptr;
    StringProperty* name = nullptr;
    BoolEvent* ended = nullptr;
};

TEST_F(DataModelTest, StateExportsSavedMembersInOrderAndImportsWithDefaults) {
    level->SetValue(4);
    // Too large for 32 bits, so a narrowing anywhere on the way to the exported entry would change
    // the number.
    money->SetValue(int64_t{5000000000});
    rate->SetValue(0.5f);
    const std::vector<MemberSave> state = model->GetState();
    // Five members give four entries: the event has no part in the state.
    ASSERT_EQ(state.size(), 4u);
    EXPECT_EQ(state[0].guid, "level-guid");
    EXPECT_EQ(std::any_cast<int32_t>(state[0].data), 4);
    EXPECT_EQ(std::any_cast<int64_t>(state[1].data), 5000000000);

    int levelNotes = 0;
    level->VoidValueChanged().Add([&] { ++levelNotes; });
    // One entry repeats the current level, one names an identifier the model lacks, which is
    // ignored, and the remaining saved members are left out on purpose.
    model->SetState({MemberSave{"level-guid", int32_t{4}}, MemberSave{"unknown", 3.0}});
    EXPECT_EQ(levelNotes, 0);  // unchanged: nobody hears of it
    EXPECT_EQ(level->Value(), 4);
    EXPECT_EQ(money->Value(), 100);  // absent: its default
    EXPECT_EQ(name->Value(), "rider");

    // The level goes from 4 to its default 1, a real change, so this time the listener hears of it
    // once.
    model->SetDefaultState();
    EXPECT_EQ(level->Value(), 1);
    EXPECT_EQ(levelNotes, 1);
}

// An import is not rolled back. Repeated identifiers are checked up front for the whole input, but
// types are checked member by member, so a caller that catches the cast error may hold a
// half-applied state.
TEST_F(DataModelTest, ImportErrorsLeaveTheStateAsFarAsItGot) {
    level->SetValue(4);
    EXPECT_THROW(model->SetState(
                     {MemberSave{"level-guid", int32_t{9}}, MemberSave{"level-guid", int32_t{8}}}),
                 std::invalid_argument);
    EXPECT_EQ(level->Value(), 4);  // duplicates fail before any member is touched
    // The money entry holds a 32-bit integer while the member is 64-bit. Nothing is widened, so
    // the import stops there, after the level has taken 9.
    EXPECT_THROW(model->SetState(
                     {MemberSave{"level-guid", int32_t{9}}, MemberSave{"money-guid", int32_t{1}}}),
                 InvalidCastError);
    EXPECT_EQ(level->Value(), 9);  // members before the bad one keep their new values
}

TEST_F(DataModelTest, EmptyModelAndDuplicateIdentifiers) {
    EXPECT_TRUE(Model()->GetState().empty());
    auto* twin = Member<IntProperty>("level-guid", model, "Twin");
    twin->_saveState = true;
    twin->SetValue(77);
    const auto state = model->GetState();
    EXPECT_EQ(state.size(), 4u);
    // The entry belongs to the first member with the identifier: 0 is the level's untouched value,
    // not the twin's 77. The configured default of 1 does not appear either, since defaults count
    // only once they are applied.
    EXPECT_EQ(std::any_cast<int32_t>(state[0].data), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Duplicate guid for member Twin (brindle.MVVM.Runtime.IntProperty) with guid "
              "level-guid. Its state won't be serialized");
    DataModelMember* found = nullptr;
    EXPECT_TRUE(DataModel::TryGetMember(model, std::string_view("level-guid"), found));
    EXPECT_EQ(found, level);
    EXPECT_EQ(errors.size(), 2u);  // the look-up cache reports the shared hash as well
}

TEST_F(DataModelTest, HashCollisionsKeepTheFirstMember) {
    // "ax6y" and "gxpy" share their identity hash.
    ASSERT_EQ(GUIDField::StringToHash(std::string_view("ax6y")),
              GUIDField::StringToHash(std::string_view("gxpy")));
    auto* first = Member<IntProperty>("ax6y", model);
    Member<IntProperty>("gxpy", model);
    DataModelMember* found = nullptr;
    // The look-up goes by hash and does not compare the text afterwards, so asking for the second
    // identifier succeeds and returns the first member.
    EXPECT_TRUE(DataModel::TryGetMember(model, std::string_view("gxpy"), found));
    EXPECT_EQ(found, first);
    // One clashing pair counts as 2 here but yields a single error, so the count is not the number
    // of reports.
    EXPECT_EQ(model->MembersCache().HashCollisionsCount(), 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Multiple members with HASH 23081222 (GUID: gxpy )in model race "
              "(brindle.MVVM.Runtime.DataModel)");
}

TEST_F(DataModelTest, ClonesCopyValuesNotListenersAndKnowTheirOrigin) {
    level->SetValue(3);
    int notes = 0;
    level->VoidValueChanged().Add([&] { ++notes; });
    auto copy = model->Clone();
    // A copy of a copy gives a chain of origins. It answers yes for its direct source, for the
    // source of that source and for itself, but the relation does not run from the original to a
    // copy.
    auto copyOfCopy = copy->Clone();
    EXPECT_TRUE(copy->Cloned());
    EXPECT_FALSE(model->Cloned());
    EXPECT_TRUE(copyOfCopy->ClonedFrom(copy.get()));
    EXPECT_TRUE(copyOfCopy->ClonedFrom(model));
    EXPECT_TRUE(copyOfCopy->ClonedFrom(copyOfCopy.get()));
    EXPECT_FALSE(model->ClonedFrom(copy.get()));
    // A copy starts with its origin's identifier and can then be given its own.
    EXPECT_EQ(copy->GUID(), model->GUID());
    copy->SetGUID("shop-item");
    EXPECT_EQ(copy->GUID(), "shop-item");

    DataModelProperty<int32_t>* clonedLevel = nullptr;
    ASSERT_TRUE(DataModel::TryGetClone(Property<int32_t>(level), copy.get(), clonedLevel));
    EXPECT_NE(clonedLevel, level);
    EXPECT_EQ(clonedLevel->Value(), 3);
    EXPECT_EQ(clonedLevel->_defaultValue, 1);
    EXPECT_TRUE(clonedLevel->_saveState);
    EXPECT_EQ(clonedLevel->Model(), copy.get());
    // The listener was attached to the original's member, so a write to the copy leaves both the
    // counter and the original value alone.
    clonedLevel->SetValue(8);
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(level->Value(), 3);
    DataModelEvent<int32_t>* wrongKind = nullptr;
    // The reference holds no member, which makes the look-up return false rather than throw.
    EXPECT_FALSE(DataModel::TryGetClone(Event<int32_t>(), copy.get(), wrongKind));
    // These members belong to the original, not to the copy, so the match is by identifier and not
    // by object.
    EXPECT_TRUE(copy->ContainsMembersWithGUIDs({level, money}));
    EXPECT_FALSE(copy->ContainsMembersWithGUIDs({Member<IntProperty>("elsewhere")}));
}

TEST_F(DataModelTest, BindRepointsReferencesAndStopsAtTheFirstError) {
    auto copy = model->Clone();
    Property<int32_t> a(level);
    Event<bool> b(ended);
    Property<int32_t> missing(Member<IntProperty>("not-in-model"));
    Property<int32_t> empty;

    DataModel::MemberReferences refs;
    // Each entry wraps a pointer to a reference owned by the test. Binding changes those
    // references in place, so they must outlive the list.
    refs.push_back(std::make_unique<DataModel::DefualtReference>(&a));
    refs.push_back(std::make_unique<DataModel::DefualtReference>(&b));
    copy->Bind(refs);
    EXPECT_EQ(a.Member()->Model(), copy.get());
    EXPECT_EQ(b.Member()->Model(), copy.get());

    struct Case {
        // A function rather than a ready object, because a unique_ptr cannot be copied out of the
        // constant table.
        std::function<std::unique_ptr<DataModel::IMemberReference>()> make;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[] { return nullptr; }, "Member refernece can't be null"},
        {[&] { return std::make_unique<DataModel::DefualtReference>(&empty); },
         "Member reference can't be null"},
        {[&] { return std::make_unique<DataModel::DefualtReference>(&missing); },
         "Member with guid not-in-model not presented in race (brindle.MVVM.Runtime.DataModel)"},
        {[] { return std::make_unique<DataModel::InvalidReference>(); },
         "Invalid data model member reference exception"},
    };
    for (const Case& c : cases) {
        // A valid reference goes in front of the bad entry to show how far binding gets before it
        // throws.
        Property<int32_t> before(level);
        DataModel::MemberReferences list;
        list.push_back(std::make_unique<DataModel::DefualtReference>(&before));
        list.push_back(c.make());
        try {
            copy->Bind(list);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The earlier reference stays bound to the copy after the failure, so an error can leave
        // references split between two models.
        EXPECT_EQ(before.Member()->Model(), copy.get());
    }
}

TEST_F(DataModelTest, JsonStateReadsNumbersBackIntoEachMembersType) {
    level->SetValue(12);
    // 1 << 40 is 1099511627776, beyond 32 bits, and 0.1f must be written as 0.1, not as the longer
    // decimal it becomes when widened to double.
    money->SetValue(int64_t{1} << 40);
    rate->SetValue(0.1f);
    name->SetValue("Ann");
    const std::string text = model->SerializeAsJSON(false);
    EXPECT_EQ(text,
              R"([{"data":12,"guid":"level-guid"},{"data":1099511627776,"guid":"money-guid"},)"
              R"({"data":0.1,"guid":"rate-guid"},{"data":"Ann","guid":"name-guid"}])");
    auto copy = model->Clone();
    // The clone already carries the same values. Resetting it first means that the equality below
    // can come only from reading the text.
    copy->SetDefaultState();
    copy->DeserializedAsJSON(text);
    EXPECT_EQ(copy->SerializeAsJSON(true), model->SerializeAsJSON(true));

    // A well-formed text with an unsuitable value fails as a cast error, whether the value is a
    // string for an integer or 5000000000, above the 32-bit maximum of 2147483647. Text that is
    // not valid JSON fails with a different exception type.
    EXPECT_THROW(model->DeserializedAsJSON(R"([{"guid":"level-guid","data":"x"}])"),
                 InvalidCastError);
    EXPECT_THROW(model->DeserializedAsJSON(R"([{"guid":"level-guid","data":5000000000}])"),
                 InvalidCastError);
    EXPECT_THROW(model->DeserializedAsJSON("{"), std::invalid_argument);
}

TEST_F(DataModelTest, GenerationHashFollowsIdentifiersNamesAndOrder) {
    const Hash128 before = MVVMHashUtility::ScriptGenerationSensitiveHash(*model);
    EXPECT_EQ(before, MVVMHashUtility::ScriptGenerationSensitiveHash(*model));
    level->set_name("LevelNumber");
    const Hash128 renamed = MVVMHashUtility::ScriptGenerationSensitiveHash(*model);
    EXPECT_NE(renamed, before);
    // Swapping two members changes neither a name nor an identifier, so only their order can
    // account for the new hash.
    std::swap(model->_members[0], model->_members[1]);
    EXPECT_NE(MVVMHashUtility::ScriptGenerationSensitiveHash(*model), renamed);
    // An empty slot is reported with its index and does not throw. It follows the five members of
    // the fixture, hence index 5.
    model->_members.emplace_back();
    MVVMHashUtility::ScriptGenerationSensitiveHash(*model);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Member on index 5 is missing in model race (brindle.MVVM.Runtime.DataModel)");
}

}  // namespace
}  // namespace brindle::mvvm::testing
