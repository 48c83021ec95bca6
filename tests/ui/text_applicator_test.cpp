// Text applicators: the two number formats, cutting a label at its wildcards, the count towards a
// new value, and labels bound to models in a running scene, including labels that are refused.
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "mvvm/data_model_binder.h"
#include "mvvm/dynamic_text.h"
#include "mvvm/errors.h"
#include "mvvm/mvvm_fixture.h"
#include "ui/text_applicator.h"
#include "ui/ui_module.h"

namespace brindle::mvvm::testing {
namespace {

// The second argument is a maximum number of decimals, not a fixed one: 7 and 0.1 get no padding
// zeros. A tie goes to the even last digit, so 2.5 gives 2 but 3.5 gives 4, and -12.75 with one
// digit gives -12.8. The table also fixes that -0.4 loses its minus sign when it rounds to zero,
// and that 1e15 switches to exponent form while 123456789 stays in plain digits.
TEST(NumbersFormatter, PlainFormatRoundsTiesToEven) {
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {1.25, 1, "1.2"},
        {7, 0, "7"},
        {0.1, 2, "0.1"},
        {1234.5678, 2, "1234.57"},
        {-0.4, 0, "0"},
        {-12.75, 1, "-12.8"},
        {199.999, 0, "200"},
        {1e15, 0, "1E+15"},
        {123456789, 0, "123456789"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumbersFormatter::FormatDefault(c.value, c.digits), c.text)
            << c.value << " with " << c.digits;
}

// The limit is tested on the unrounded value: 9999.5 is still below 10 000, so it takes the plain
// path and rounds to 10000 instead of 10K. Negative numbers stay below the limit too and are never
// shortened, as -50000 shows. A unit is kept past its first thousand: 1234567 reads 1,235K, and
// millions appear by 12345678.
TEST(NumbersFormatter, BigNumbersShortenFromTenThousand) {
    BigNumbersFormatter f;
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {9999, "9999"},      {10000, "10K"},         {12345, "12.3K"},       {99999, "100K"},
        {10050, "10.1K"},    {123456, "123K"},       {1234567, "1,235K"},    {12345678, "12.3M"},
        {100000000, "100M"}, {1234567890, "1,235M"}, {12345678901, "12.3B"}, {123456789012, "123B"},
        {-50000, "-50000"},  {9999.5, "10000"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Format(c.value, 0), c.text) << c.value;
    EXPECT_EQ(f.Format(12.3456, 2), "12.35");  // digits matter only below 10 000
}

using Definition = DynamicText::TextBlockDefenition;

// Values are matched to entries by their index in the definition list, not by where the wildcards
// stand in the text. Here {a} is entry 0 although {b} comes first in the string.
TEST(DynamicText, EachEntryShowsInItsOwnPlaceWhateverTheOrderInTheText) {
    DataModelApplicator::LerpSettings settings;
    auto formatter = std::make_shared<NumbersFormatter>();
    DynamicText text("{b} then {a}!", {{"{a}", true, 0, false}, {"{b}", false, 0, false}}, settings,
                     formatter);
    // Entry 0 takes the 7 and entry 1 takes the string, which gives "first then 7!".
    text.SetBlocksValues({std::any(int32_t{7}), std::any(std::string("first"))});
    EXPECT_EQ(text.Output(), "first then 7!");
    // With zero digits 2.5 is a tie and rounds to the even 2. Entry 1 is not sent again and keeps
    // "first".
    text.SetBlockValue(0, std::any(2.5), true);  // immediate
    text.Update();
    EXPECT_EQ(text.Output(), "first then 2!");
    // Entry 0 is declared numeric, so a string that is no number raises FormatError even though
    // entry 1 accepts any string.
    EXPECT_THROW(text.SetBlockValue(0, std::any(std::string("many")), true), FormatError);
    // Caught by hand because EXPECT_THROW checks only the type, and here the two counts in the
    // message matter as well.
    try {
        text.SetBlocksValues({std::any(int32_t{1})});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DynamicText initialized with 2 dynamic blocks, but updated with 1");
    }

    // A wildcard may cover the entire text, leaving no fixed part around it. The bool shows as
    // "True" with a capital letter.
    DynamicText whole("anything", {{"anything", false, 0, false}}, settings, formatter);
    whole.SetBlocksValues({std::any(true)});
    EXPECT_EQ(whole.Output(), "True");
}

// Two entries with the same wildcard do not claim successive occurrences: in "{n} of {n}" both
// find the first one and collide. In "{nn}" the second entry starts inside the first, at offset 2.
// An empty wildcard is refused as well when another entry already covers its place.
TEST(DynamicText, MissingOrOverlappingWildcardsAreRefused) {
    DataModelApplicator::LerpSettings settings;
    auto formatter = std::make_shared<NumbersFormatter>();
    struct Case {
        const char* text;
        std::vector<Definition> definitions;
        const char* error;
    } cases[] = {
        {"level {n}", {{"{m}"}}, "Wildcart {m} not defined"},
        {"{n} of {n}", {{"{n}"}, {"{n}"}}, "Wildcart {n} overlaps wildcart {n}"},
        {"{nn}", {{"{nn}"}, {"n}"}}, "Wildcart n} overlaps wildcart {nn}"},
        {"x", {{"x"}, {""}}, "Wildcart  overlaps wildcart x"},
    };
    for (const Case& c : cases) {
        try {
            DynamicText t(c.text, c.definitions, settings, formatter);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << c.text << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.text;
        }
    }
}

TEST(DynamicText, SmoothNumberMovesOnlyByVisibleStepsAndLandsOnTheTarget) {
    DataModelApplicator::LerpSettings settings;  // 0.5 s, linear
    auto formatter = std::make_shared<NumbersFormatter>();
    DynamicText text("{v}", {{"{v}", true, 0, true}}, settings, formatter);
    // Set immediately so that the count starts from a settled 100. The Changed handler is added
    // only after this rebuild, so the rebuild is not counted.
    text.SetBlockValue(0, std::any(int32_t{100}), true);
    text.Update();
    double last = 100;
    int rebuilds = 0;
    text.Changed.Add([&] {
        const double shown = std::stod(text.Output());
        // At 60 updates a second the linear count from 100 to 200 in half a second moves about 3.3
        // per update, so each rebuild should show a number more than 1 away from the last one.
        EXPECT_GT(std::fabs(shown - last), 1.0) << "at " << text.Output();
        last = shown;
        ++rebuilds;
    });
    text.SetBlockValue(0, std::any(int32_t{200}), false);
    float elapsed = 0;
    // Forty updates are about 0.67 s, enough to pass the half-second count and show that it stops
    // on the target.
    for (int frame = 0; frame < 40; ++frame) {
        text.Update(1.0f / 60);
        elapsed += 1.0f / 60;
        // Halfway in time the linear value is at most 150. The bound of 151 leaves room for
        // rounding in the shown text.
        if (elapsed < 0.25f) {
            EXPECT_LT(last, 151);
        }
    }
    EXPECT_EQ(text.Output(), "200");
    EXPECT_GT(rebuilds, 10);
    const int before = rebuilds;
    text.Update(1.0f / 60);  // nothing animates any more: no rebuild
    EXPECT_EQ(rebuilds, before);
}

// Fixture with a running scene and a "wallet" model holding money 7 and name "Ann", which are the
// values the tests expect to see before they change anything. TearDown destroys the runtime before
// the base fixture cleans up, in the reverse order of SetUp.
class TextApplicatorTest : public MvvmTest {
  protected:
    void SetUp() override {
        MvvmTest::SetUp();
        brindle::ui::RegisterTypes(engine::TypeRegistry::Instance());
        runtime = std::make_unique<engine::Runtime>();
        runtime->CreateScene("test");
        model = Model("wallet");
        money = Member<IntProperty>("money", model);
        name = Member<StringProperty>("name", model);
        money->SetValue(7);
        name->SetValue("Ann");
    }
    void TearDown() override {
        runtime.reset();
        MvvmTest::TearDown();
    }
    // A label with an applicator, configured before it is created (as a scene file would).
    TextApplicator* Label(const std::string& authored, std::vector<TextApplicator::Entry> entries,
                          engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = parent ? engine::SceneObject::CreateChild("label", parent)
                                        : engine::SceneObject::Create("label");
        // The object is inactive while its components are added and filled in, so the applicator
        // first becomes active with its text and entries already set.
        o->SetActive(false);
        // The member is overwritten on every call and points to the latest label, so a test with
        // two labels has to save the first pointer itself.
        label = o->AddComponent<engine::Text>();
        label->set_text(authored);
        auto* applicator = o->AddComponent<TextApplicator>();
        applicator->_text = engine::Ref<engine::Text>(label);
        applicator->_textParts = std::move(entries);
        o->SetActive(true);
        return applicator;
    }
    static TextApplicator::Entry Bound(DataModelProperty<>* p, std::string wildcard,
                                       bool smooth = false) {
        TextApplicator::Entry e;
        e.property = Property<>(p);
        e.wildcard = std::move(wildcard);
        e.smooth = smooth;
        return e;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame();
    }

    std::unique_ptr<engine::Runtime> runtime;
    DataModel* model = nullptr;
    IntProperty* money = nullptr;
    StringProperty* name = nullptr;
    engine::Text* label = nullptr;
};

// The entries are listed in a different order from their wildcards. No frame runs between a change
// and the check, so a value that is not smooth must reach the label within SetValue itself.
TEST_F(TextApplicatorTest, ShowsBoundValuesAndFollowsTheirChanges) {
    TextApplicator* a = Label("{name} has ${m}", {Bound(money, "{m}"), Bound(name, "{name}")});
    EXPECT_EQ(label->text(), "Ann has $7");
    money->SetValue(8);
    EXPECT_EQ(label->text(), "Ann has $8");
    name->SetValue("Bo");
    EXPECT_EQ(a->Text(), "Bo has $8");

    a->sceneObject()->SetActive(false);  // disabled: no longer listening
    money->SetValue(9);
    EXPECT_EQ(label->text(), "Bo has $8");

    // The new label shows 9, the value set while the first one was disabled, because it reads the
    // property when it becomes active. The `label` member now refers to this second label.
    Label("whole text", {Bound(money, "")});  // an empty wildcard takes the whole text
    EXPECT_EQ(label->text(), "9");
}

TEST_F(TextApplicatorTest, ASmoothNumberCountsUpFromZeroWhenTheGameStarts) {
    money->SetValue(300);
    auto* second = engine::SceneObject::Create("second")->AddComponent<engine::Text>();
    TextApplicator* smooth = Label("{m}", {Bound(money, "{m}", true)});
    // Label() has already activated the object, so it is switched off to set the duplicate text
    // and then on again, which starts the applicator with both targets.
    smooth->sceneObject()->SetActive(false);
    smooth->_textDuplicate = engine::Ref<engine::Text>(second);
    smooth->sceneObject()->SetActive(true);
    engine::Text* smoothLabel = label;
    Label("{m}", {Bound(money, "{m}", false)});
    // Before any frame has run, the smooth label still shows its starting 0, while the plain one
    // bound to the same property already shows 300.
    EXPECT_EQ(smoothLabel->text(), "0");
    EXPECT_EQ(label->text(), "300");
    Frames(15);  // a quarter of a second of the half-second count
    const int halfway = std::stoi(smoothLabel->text());
    // The expected value is about 150. The wide range tolerates a frame more or less.
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 200);
    // Together with the first 15 this makes 35 frames, about 0.58 s, which is past the end of the
    // count.
    Frames(20);
    EXPECT_EQ(smoothLabel->text(), "300");
    EXPECT_EQ(second->text(), "300");
}

TEST_F(TextApplicatorTest, BigNumbersFormatterOnTheLabel) {
    money->SetValue(123456);
    // Built by hand because Label() activates the object before a caller could set
    // _useBigNumbersFormatter.
    engine::SceneObject* o = engine::SceneObject::Create("label");
    o->SetActive(false);
    label = o->AddComponent<engine::Text>();
    label->set_text("${m}");
    auto* a = o->AddComponent<TextApplicator>();
    a->_text = engine::Ref<engine::Text>(label);
    a->_textParts = {Bound(money, "{m}")};
    a->_useBigNumbersFormatter = true;
    o->SetActive(true);
    EXPECT_EQ(label->text(), "$123K");
    // After the formatter is swapped the values are sent again, and the unchanged 123456 is then
    // shown in full.
    a->SetFormatter(std::make_shared<NumbersFormatter>());
    a->SendValuesToDynamicText();
    EXPECT_EQ(label->text(), "$123456");
}

// The first text lacks both wildcards and the second uses one wildcard for two entries. Each label
// must log a single error, even where two entries are wrong.
TEST_F(TextApplicatorTest, ARefusedLabelLogsOnceAndStaysInert) {
    for (const char* authored : {"money: {x}", "{m}{m}"}) {
        errors.clear();
        TextApplicator* a =
            Label(authored, {Bound(money, "{m}"),
                             Bound(name, std::string(authored) == "{m}{m}" ? "{m}" : "{name}")});
        ASSERT_EQ(errors.size(), 1u) << authored;
        EXPECT_NE(errors[0].find("Wildcart"), std::string::npos) << errors[0];
        EXPECT_TRUE(a->IsInert());
        // Tries both ways a value can arrive, through the bound property and through a direct
        // SetValue, then runs frames. The authored text must survive all of them without a further
        // error.
        money->SetValue(money->Value() + 1);
        a->SetValue(std::any(int32_t{5}));
        Frames(3);
        EXPECT_EQ(label->text(), authored);
        EXPECT_EQ(errors.size(), 1u);
    }
}

// The label is a child of the binder's object and its entry names a property of the definition,
// yet it has to follow the property of the same name in the binder's copy.
TEST_F(TextApplicatorTest, FollowsTheRuntimeCopyItsBinderGives) {
    auto* root = engine::SceneObject::Create("binder");
    auto* binder = root->AddComponent<DataModelBinder>();
    binder->_modelDefinition = engine::Ref<DataModel>(model);
    binder->_cloneDefinition = true;
    TextApplicator* a = Label("${m}", {Bound(money, "{m}")}, root);
    runtime->Frame();
    DataModel* copy = a->CurrentDataModel();
    ASSERT_NE(copy, model);
    money->SetValue(1);  // the definition no longer drives the label
    EXPECT_EQ(label->text(), "$7");
    // The `money` pointer belongs to the definition, so the copy's own property has to be looked
    // up by name.
    for (const auto& m : *copy)
        if (m->name() == "money") dynamic_cast<IntProperty*>(m.get())->SetValue(42);
    EXPECT_EQ(label->text(), "$42");
}

}  // namespace
}  // namespace brindle::mvvm::testing
