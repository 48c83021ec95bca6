// Collection members and their references.
#include <stdexcept>
#include <string>
#include <vector>

#include "mvvm_fixture.h"

namespace brindle::mvvm::testing {
namespace {

using Log = std::vector<std::string>;
using List = std::vector<int32_t>;

// Listens to four events of one int list and writes what arrives to a single log, so each test can
// compare the exact order of notifications across events.
class CollectionTest : public MvvmTest {
  protected:
    void SetUp() override {
        MvvmTest::SetUp();
        list = Member<IntCollectionProperty>("list");
        list->ItemAdded().Add([this](int v) { log.push_back("added " + std::to_string(v)); });
        list->ItemRemoved().Add([this](int v) { log.push_back("removed " + std::to_string(v)); });
        list->VoidValueChanged().Add([this] { log.push_back("void"); });
        list->ValueChanged().Add([this](const List& o, const List& n) {
            // Compares addresses, not contents: an edit in place passes the one list as both old
            // and new, so a listener cannot see there what the list held before. A replacement
            // passes two separate lists.
            log.push_back(&o == &n ? "whole same" : "whole different");
            lastOld = o;
        });
    }
    IntCollectionProperty* list = nullptr;
    Log log;
    List lastOld;
};

TEST_F(CollectionTest, ItemOperationsAnnounceTheItemThenTheWholeList) {
    list->Add(5);
    EXPECT_EQ(log, (Log{"added 5", "void", "whole same"}));
    log.clear();
    // The list goes from {5} to {4, 5}, then to {4, 6}. Overwriting an item announces neither a
    // removal of 5 nor an addition of 6, only the whole list.
    list->Insert(0, 4);
    list->SetItem(1, 6);
    EXPECT_EQ(log, (Log{"added 4", "void", "whole same", "void", "whole same"}));
    EXPECT_EQ(list->Value(), (List{4, 6}));
    log.clear();
    // Removing an absent item is no error: it returns false and no listener is called.
    EXPECT_FALSE(list->Remove(99));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(list->Remove(6));
    list->RemoveAt(0);
    EXPECT_EQ(log, (Log{"removed 6", "void", "whole same", "removed 4", "void", "whole same"}));
}

TEST_F(CollectionTest, ClearRemovesFromTheLastAndNotifiesTheWholeListOnce) {
    list->SetValueWithoutNotify({1, 2, 3});
    list->Clear();
    EXPECT_EQ(log, (Log{"removed 3", "removed 2", "removed 1", "void", "whole same"}));
    log.clear();
    // Clearing an already empty list removes nothing, yet still sends the two whole-list
    // notifications.
    list->Clear();
    EXPECT_EQ(log, (Log{"void", "whole same"}));
}

TEST_F(CollectionTest, WritingTheValueNotifiesOnlyWhenItemsDiffer) {
    list->SetValueWithoutNotify({1, 2});
    // A separate list with equal items counts as no change, so the comparison is by contents. Then
    // {1, 3} replaces {1, 2} without any per-item announcement, even though 2 left and 3 came in.
    const List given{1, 2};
    list->SetValue(given);
    EXPECT_TRUE(log.empty());
    list->SetValue({1, 3});
    EXPECT_EQ(log, (Log{"void", "whole different"}));
    EXPECT_EQ(lastOld, (List{1, 2}));
    EXPECT_EQ(list->Value(), (List{1, 3}));
}

TEST_F(CollectionTest, IndexErrorsComeBeforeAnyNotification) {
    // The list is empty here, so index 0 is already out of range for reading and removing, and 2
    // lies past the end for an insertion.
    EXPECT_THROW(list->RemoveAt(0), std::out_of_range);
    EXPECT_THROW(list->Insert(2, 1), std::out_of_range);
    EXPECT_THROW(list->SetItem(-1, 1), std::out_of_range);
    EXPECT_THROW(list->Item(0), std::out_of_range);
    EXPECT_TRUE(log.empty());
}

TEST_F(CollectionTest, StateIsAListOfTheElementType) {
    list->_saveState = true;
    list->_defaultValue = {7};
    list->SetState(std::any(List{1, 2}));
    EXPECT_EQ(std::any_cast<List>(list->State()), (List{1, 2}));
    EXPECT_EQ(std::any_cast<List>(list->DefaultState()), (List{7}));
    // The held type must match exactly: a list of 64-bit integers is refused although its value
    // would fit, and so is a bare integer.
    EXPECT_THROW(list->SetState(std::any(std::vector<int64_t>{1})), InvalidCastError);
    EXPECT_THROW(list->SetState(std::any(int32_t{1})), InvalidCastError);
}

TEST_F(CollectionTest, ReferenceForwardsAndAnswersEmptyWithoutAMember) {
    CollectionProperty<int32_t> ref(list);
    ref.Add(3);
    EXPECT_EQ(ref.Count(), 1);
    EXPECT_TRUE(ref.Contains(3));
    std::vector<int32_t> out(3, 0);
    // The second argument is the position in the target where copying begins, so the single item 3
    // lands at index 2 and the zeros before it stay.
    ref.CopyTo(out, 2);
    EXPECT_EQ(out, (List{0, 0, 3}));
    // Without a member, the queries shown answer as an empty, writable list would, but a write
    // throws instead of being dropped.
    CollectionProperty<int32_t> empty;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_FALSE(empty.IsReadOnly());
    EXPECT_THROW(empty.Add(1), NullReferenceError);
}

TEST_F(CollectionTest, BooleanAndTextCollections) {
    auto* flags = Member<BoolCollectionProperty>("flags");
    flags->Add(true);
    flags->Add(false);
    EXPECT_EQ(flags->IndexOf(false), 1);
    EXPECT_TRUE(flags->Item(0));
    auto* names = Member<StringCollectionProperty>("names");
    std::string removed;
    names->ItemRemoved().Add([&](const std::string& s) { removed = s; });
    names->SetValueWithoutNotify({"a", "b"});
    EXPECT_TRUE(names->Remove("b"));
    EXPECT_EQ(removed, "b");
}

// The argument is a reference into the list being changed, so the insertion itself can alter or
// destroy what it refers to. The text must be secured before the items move, for the stored item
// and the announcement alike.
TEST_F(CollectionTest, AnItemOfTheSameListIsAnnouncedAsGiven) {
    using Names = std::vector<std::string>;
    auto* names = Member<StringCollectionProperty>("names");
    Names added;
    names->ItemAdded().Add([&](const std::string& s) { added.push_back(s); });
    // Too long for the usual inline buffer of a string, so its characters live on the heap and a
    // stale reference is less likely to read the right text by luck.
    const std::string first = "the first name, longer than a short string";
    names->SetValueWithoutNotify({first, "second"});
    names->_value.reserve(8);  // room left: the insertion shifts the items in place
    // Slot 1 holds "second" when the call starts. Shifting moves the first name into that slot, so
    // reading the reference afterwards would insert and announce the wrong name.
    names->Insert(0, names->Value()[1]);
    names->_value.shrink_to_fit();  // full: the append moves every item to new storage
    names->Add(names->Value()[1]);
    EXPECT_EQ(added, (Names{"second", first}));
    EXPECT_EQ(names->Value(), (Names{"second", first, "second", first}));
}

}  // namespace
}  // namespace brindle::mvvm::testing
