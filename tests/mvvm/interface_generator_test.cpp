// The interface generator: one field per member typed by its kind, hashes as constants, and the
// models it must refuse rather than write a class that cannot bind.
#include <cstdio>
#include <string>

#include "mvvm/interface_generator.h"
#include "mvvm_fixture.h"

namespace brindle::mvvm::testing {
namespace {

// A kind that no member reference reaches.
class LongEvent final : public DataModelEvent<int64_t> {};

// Runs the generator on small models and checks the text it returns. The output is not compiled
// here, so the expected lines are what holds its form in place.
class InterfaceGeneratorTest : public MvvmTest {
  protected:
    // Class name, namespace and the command that is repeated in a comment of the generated header.
    std::string Generate(const DataModel& model, const std::string& nameSpace = "game") {
        return GenerateInterfaceHeader(model, {"RaceInterface", nameSpace, "regen --now"});
    }
    static std::string Hex(const std::string& guid) {
        char buf[16];
        // The hash is signed, and the cast to unsigned makes a negative one print as its plain
        // eight-digit bit pattern. With prefix and terminator that takes 11 of the 16 characters.
        std::snprintf(buf, sizeof buf, "0x%08X",
                      static_cast<uint32_t>(GUIDField::StringToHash(std::string_view(guid))));
        return buf;
    }
};

TEST_F(InterfaceGeneratorTest, FieldsFollowTheMembersInOrderTypedByKind) {
    DataModel* model = Model("race");
    // Sets the model's own identifier, which the generated class must return as a literal at the
    // end of the expected lines.
    model->_guid = GUIDField("race-model", "NO_ID", false);
    Member<StringProperty>("name-guid", model, "PlayerName");
    Member<IntCollectionProperty>("laps-guid", model, "Laps");
    Member<BoolEvent>("ended-guid", model, "Ended");
    Member<ObjectProperty>("target-guid", model, "Target");
    Member<VoidEvent>("start-guid", model, "Start");
    const std::string text = Generate(*model);

    const char* expectedInOrder[] = {
        "//   regen --now\n",
        "#include \"mvvm/collection_property.h\"\n",
        "#include \"mvvm/member_kinds.h\"\n",
        "namespace game {\n",
        "class RaceInterface : public brindle::mvvm::DataModelInterface {\n",
        "    brindle::mvvm::Property<std::string> PlayerName;\n",
        "    brindle::mvvm::CollectionProperty<int32_t> Laps;\n",
        "    brindle::mvvm::Event<bool> Ended;\n",
        "    brindle::mvvm::Property<brindle::mvvm::ObjectRef> Target;\n",
        "    brindle::mvvm::Event<> Start;\n",
        "    explicit RaceInterface(brindle::mvvm::DataModel* model) { SetModel(model); }\n",
        "return \"race-model\"; }\n",
    };
    size_t at = 0;
    for (const char* line : expectedInOrder) {
        // Searching from the previous match rather than from the start makes the order count: a
        // field written too early is not found.
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << text;
        at = found;
    }
    // The member hashes must appear as constants, but this check does not fix their order.
    for (const char* guid : {"name-guid", "laps-guid", "ended-guid", "target-guid", "start-guid"})
        EXPECT_NE(text.find("static_cast<int32_t>(" + Hex(guid) + "));"), std::string::npos)
            << guid;
    // The same model must give identical text each time, so regenerating an unchanged model leaves
    // no difference in the header.
    EXPECT_EQ(Generate(*model), text);
    // With an empty namespace the word may not occur anywhere in the text, comments included.
    EXPECT_EQ(Generate(*model, "").find("namespace"), std::string::npos);
}

TEST_F(InterfaceGeneratorTest, RefusesModelsItCannotExpress) {
    struct Case {
        const char* name;
        const char* guid;
        bool unknownKind;
        const char* expected;
    };
    // Each row adds a second member next to 'Level' with identifier "g1". The names fail for
    // different reasons: a space, a keyword, the name of the generated class itself, or an
    // underscore before a capital, which C++ reserves. 'Other' has a usable name but repeats "g1",
    // so its hash could not tell the two members apart.
    const Case cases[] = {
        {"Buy Event", "g2", false, "member 1 'Buy Event': name is not usable"},
        {"class", "g2", false, "'class': name is not usable"},
        {"Model", "g2", false, "'Model': name is not usable"},
        {"RaceInterface", "g2", false, "'RaceInterface': name is not usable"},
        {"_Hidden", "g2", false, "'_Hidden': name is not usable"},
        {"Level", "g2", false, "another member has the same name"},
        {"Other", "g1", false, "is also the hash of member 'Level'"},
        {"Total", "g2", true, "LongEvent has no member reference"},
    };
    for (const Case& c : cases) {
        // A fresh model per row keeps one bad member from spoiling the next case, and the bad one
        // sits at index 1.
        DataModel* model = Model("race");
        Member<IntProperty>("g1", model, "Level");
        if (c.unknownKind)
            Member<LongEvent>(c.guid, model, c.name);
        else
            Member<VoidEvent>(c.guid, model, c.name);
        try {
            Generate(*model);
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const InterfaceGenerationError& e) {
            // Only a fragment of the message is compared, but every error must also name the
            // model.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("data model 'race'"), std::string::npos);
        }
    }
    // A model without members is acceptable, as the last call shows, so the two errors come from
    // the options alone: a class name with spaces, and a namespace whose trailing "::" leaves an
    // empty part. The nested "game::ui" passes.
    DataModel* empty = Model("empty");
    EXPECT_THROW(GenerateInterfaceHeader(*empty, {"Not A Class", "game", ""}),
                 InterfaceGenerationError);
    EXPECT_THROW(GenerateInterfaceHeader(*empty, {"Fine", "game::", ""}), InterfaceGenerationError);
    EXPECT_NO_THROW(GenerateInterfaceHeader(*empty, {"Fine", "game::ui", ""}));
}

}  // namespace
}  // namespace brindle::mvvm::testing
