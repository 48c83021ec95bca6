// The authoring tool's scene operations (finish-generate/-clear, placement-generate/-clear) run as
// an author runs them, on a small scene file: what they add lands in the file with its references
// intact, a second run changes no byte (and does not touch the file), clearing takes away exactly
// what generating added, and a scene they cannot work on is refused with the file named and left
// as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Writes a small scene to disk, runs the authoring tool on it as a separate process and judges the
// outcome from the file left behind, the exit status and the captured stderr. SceneText supplies
// the input, Edit runs one sub-command, and ExpectSettled repeats one to show that nothing moves.
// The results are parsed again and searched with FindByName, ChildrenOf and ComponentOf, whose
// pointers lead into the parsed document, so that document must outlive them.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A finish with a trigger child, a generator over a ground box on the "Terrain" layer with a roof
// on "Default" above half of it (the generator must see through it), a tagged camera and an
// inactive root (both must survive the rewrite), and a second, unnamed-for generator when asked.
std::string SceneText(bool twoGenerators) {
    // Object ids run from 1 to 8 and component ids from 10 to 15, so no number is used twice. The
    // order matters as well: the refusal test edits objects[0] and objects[4] by index, which must
    // stay the camera and the finish.
    Json objects = Json::array();
    objects.push_back({{"id", 1},
                       {"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 7, -16}},
                       {"components", Json::array()}});
    objects.push_back({{"id", 2},
                       {"name", "Hidden"},
                       {"active", false},
                       {"position", {0, 0, 0}},
                       {"components", Json::array()}});
    // The box is 1 high and centred at y -0.5, so its top lies at y 0. It reaches from -50 to 50
    // in x and z.
    objects.push_back({{"id", 3},
                       {"name", "Ground"},
                       {"layer", "Terrain"},
                       {"position", {0, -0.5, 0}},
                       {"components",
                        {{{"id", 10},
                          {"type", "engine.Physics.BoxCollider"},
                          {"fields", {{"size", {100, 1, 100}}}}}}}});
    // Centred at x 25 and 50 wide, the roof covers x from 0 to 50. Its top at y 20.5 lies between
    // the generator's heights of 50 and -10, so a generator that ignored layers could set trees on
    // it.
    objects.push_back({{"id", 4},
                       {"name", "Roof"},
                       {"position", {25, 20, 0}},
                       {"components",
                        {{{"id", 11},
                          {"type", "engine.Physics.BoxCollider"},
                          {"fields", {{"size", {50, 1, 100}}}}}}}});
    // _trigger names component 13, which belongs to the child declared after this object, so the
    // reference points forward in the file. A _matrix of 3 by 2 asks for six blocks.
    objects.push_back({{"id", 5},
                       {"name", "Finish"},
                       {"position", {10, 0, 5}},
                       {"components",
                        {{{"id", 12},
                          {"type", "gravelrun.Race.Finish"},
                          {"fields",
                           {{"_trigger", {{"component", 13}}},
                            {"_finishBlock", {{"asset", "templates/finish_block.json"}}},
                            {"_matrix", {3, 2}},
                            {"_blockDatas",
                             {{{"Booster", 2}, {"BlockColor", "#3cc45a"}},
                              {{"Booster", 5}, {"BlockColor", "#f03c3c"}}}}}}}}}});
    // The braces decide the JSON type: a list made only of pairs that start with a string becomes
    // an object, and the extra pair of braces around it makes an array holding that one object.
    // Dropping a pair would turn components into an object.
    objects.push_back(
        {{"id", 6},
         {"name", "Line"},
         {"parent", 5},
         {"position", {0, 1.5, -20}},
         {"components", {{{"id", 13}, {"type", "gravelrun.Race.CollidableObject"}}}}});
    // Ids are parameters so that two generators in one scene never share one. The x range is twice
    // the ground's width, so tries can miss it, while the z range of -20 to 20 lies wholly on it.
    auto generator = [](int id, int component, const char* name) {
        return Json{{"id", id},
                    {"name", name},
                    {"position", {0, 0, 0}},
                    {"components",
                     {{{"id", component},
                       {"type", "gravelrun.Race.PlacementGenerator"},
                       {"fields",
                        {{"_template", {{"asset", "templates/tree_summer.json"}}},
                         {"GenerationName", name},
                         {"_density", 40},
                         {"_targetLayer", {"Terrain"}},
                         {"_maxHeight", 50},
                         {"_minHeight", -10},
                         {"_xRange", {-100, 100}},
                         {"_zRange", {-20, 20}},
                         {"_rotationRange", {0, 360}},
                         {"_isCube", true},
                         {"_minScaleCube", 0.8},
                         {"_maxScaleCube", 1.2}}}}}}};
    };
    objects.push_back(generator(7, 14, "Trees"));
    if (twoGenerators) objects.push_back(generator(8, 15, "MoreTrees"));
    return Json{{"objects", objects}}.dump(2);
}

// Gives the first match in file order, or null. Names may repeat, as those of generated trees do,
// so it suits unique names only. Each object must have a "name", since operator[] on a const Json
// may not be asked for an absent key.
const Json* FindByName(const Json& doc, const std::string& name) {
    for (const Json& o : doc["objects"])
        if (o["name"] == name) return &o;
    return nullptr;
}

// The file holds a flat list in which a child names its parent's id, so the whole list is scanned.
// Roots have no "parent" key, hence the test before reading it. The result keeps file order, which
// the grid test relies on when it compares block i with expected position i.
std::vector<const Json*> ChildrenOf(const Json& doc, const Json& parent) {
    std::vector<const Json*> out;
    for (const Json& o : doc["objects"])
        if (o.contains("parent") && o["parent"] == parent["id"]) out.push_back(&o);
    return out;
}

// Gives the first component of that type, or null, which callers also use to tell kinds of
// children apart.
const Json* ComponentOf(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// The scene and stderr.txt both live in root_. Every Edit overwrites stderr.txt, so Stderr()
// speaks for the latest run alone and must be read before the next one.
class EditOperationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gravelrun_edit_ops_test_" + UniqueSuffix());
        fs::create_directories(root_);
        scene_ = root_ / "scene.json";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the tool opens it. Binary mode keeps the bytes exact for later comparisons.
    void WriteScene(const std::string& text) { std::ofstream(scene_, std::ios::binary) << text; }
    // One sub-command on the scene with the project's own assets; the exit status.
    int Edit(const std::string& args, const fs::path& scene) {
        const std::string command =
            std::string("'") + GRAVELRUN_EDIT_EXE + "' --project '" + GRAVELRUN_SOURCE_DIR + "' " +
            args + " --scene '" + scene.string() + "' 2>'" + (root_ / "stderr.txt").string() + "'";
        // std::system returns a wait status, which has to be unpacked. A run ended by a signal
        // gives -1 and so matches neither the 0 nor the 1 the tests expect.
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    int Edit(const std::string& args) { return Edit(args, scene_); }
    std::string Stderr() { return ReadAll(root_ / "stderr.txt"); }
    // Runs `args` on a file that already holds its result: no byte changes and the file is not
    // written again.
    void ExpectSettled(const std::string& args) {
        const std::string before = ReadAll(scene_);
        // A time one day back makes any rewrite show, even on a file system with coarse time
        // stamps, where a write just after the last one could carry the same time.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::last_write_time(scene_, old);
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_EQ(Edit(args), 0) << Stderr();
        EXPECT_EQ(ReadAll(scene_), before) << args << " changed a file holding its own result";
        EXPECT_EQ(fs::last_write_time(scene_), old) << args << " rewrote an unchanged file";
    }

    fs::path root_, scene_;
};

TEST_F(EditOperationsTest, FinishGenerateLaysTheGridInTheFileAndClearTakesItAway) {
    WriteScene(SceneText(false));
    // No grid exists yet. This run puts the scene into the form the tool writes, so the last clear
    // can be compared byte for byte without SceneText's own formatting getting in the way.
    ASSERT_EQ(Edit("finish-clear"), 0) << Stderr();
    const std::string cleared = ReadAll(scene_);
    ASSERT_EQ(Edit("finish-generate"), 0) << Stderr();
    const Json doc = Json::parse(ReadAll(scene_));

    const Json* finish = FindByName(doc, "Finish");
    ASSERT_NE(finish, nullptr);
    const Json* finishComponent = ComponentOf(*finish, "gravelrun.Race.Finish");
    ASSERT_NE(finishComponent, nullptr);
    // Three per row, two rows, from the finish's corner plus half a block (4.4 × 2.4 × 1.2).
    std::vector<Json> blockIds;
    std::vector<std::array<double, 3>> positions;
    for (const Json* child : ChildrenOf(doc, *finish)) {
        // The line is a child of the finish too, but has no FinishBlock and is passed over.
        if (const Json* block = ComponentOf(*child, "gravelrun.Race.FinishBlock")) {
            blockIds.push_back(block->at("id"));
            const Json& p = child->at("position");
            positions.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<double>()});
            EXPECT_FALSE(child->contains("rotation"));
        }
    }
    ASSERT_EQ(blockIds.size(), 6u);
    // Column c and row r give x = 2.2 + 4.4c and y = 1.2 + 2.4r, so the fifth block (c 1, r 1)
    // lies at 6.6, 3.6. The finish's own position of 10, 0, 5 does not appear because a child's
    // position is relative to its parent.
    const double expected[6][3] = {{2.2, 1.2, 0.6}, {6.6, 1.2, 0.6}, {11, 1.2, 0.6},
                                   {2.2, 3.6, 0.6}, {6.6, 3.6, 0.6}, {11, 3.6, 0.6}};
    for (size_t i = 0; i < 6; ++i)
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(positions[i][k], expected[i][k], 1e-3) << i;
    // The finish's list names those very blocks, and its trigger still names the line's.
    const Json& fields = finishComponent->at("fields");
    ASSERT_EQ(fields["_finishBlocks"].size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(fields["_finishBlocks"][i]["component"], blockIds[i]);
    const Json* line = FindByName(doc, "Line");
    ASSERT_NE(line, nullptr);
    // The id is looked up in the written file and not compared with 13, so the check holds even if
    // ids were numbered anew.
    EXPECT_EQ(fields["_trigger"]["component"],
              ComponentOf(*line, "gravelrun.Race.CollidableObject")->at("id"));
    // What the operation did not touch is kept as authored.
    EXPECT_EQ(FindByName(doc, "Main Camera")->value("tag", ""), "MainCamera");
    // An absent "active" counts as true here: Hidden passes only if its false was written, while
    // Ground passes with or without the key.
    EXPECT_EQ(FindByName(doc, "Hidden")->value("active", true), false);
    EXPECT_EQ(FindByName(doc, "Ground")->value("active", true), true);

    ExpectSettled("finish-generate");
    ASSERT_EQ(Edit("finish-clear"), 0) << Stderr();
    EXPECT_EQ(ReadAll(scene_), cleared) << "clearing left something of the grid behind";
}

TEST_F(EditOperationsTest, PlacementGenerateScattersOverTheTargetLayerRepeatablyAndClearUndoesIt) {
    WriteScene(SceneText(false));
    ASSERT_EQ(Edit("placement-clear"), 0) << Stderr();
    const std::string cleared = ReadAll(scene_);
    ASSERT_EQ(Edit("placement-generate --seed 11"), 0) << Stderr();
    const std::string first = ReadAll(scene_);
    const Json doc = Json::parse(first);

    const Json* trees = FindByName(doc, "Trees");
    ASSERT_NE(trees, nullptr);
    const std::vector<const Json*> made = ChildrenOf(doc, *trees);
    // Rays from x in -100..100 meet the 100-wide ground about half the time.
    EXPECT_GT(made.size(), 5u);
    // Half of a density of 40 would be about 20 trees. The bounds are wide so that the test does
    // not hang on what one seed happens to draw.
    EXPECT_LT(made.size(), 40u);
    for (const Json* tree : made) {
        EXPECT_EQ(tree->at("name"), "Tree");
        const Json& p = tree->at("position");
        // On the ground's top, never on the roof above it (another layer).
        EXPECT_NEAR(p[1].get<double>(), 0, 0.05);  // the collision margin
        // The generator stands at the origin, so a tree's local x is also its world x, and the
        // ground ends at 50 on either side.
        EXPECT_LE(std::fabs(p[0].get<double>()), 50.001);
        // _isCube asks for one factor on the axes, drawn between 0.8 and 1.2; the 1e-6 allows for
        // rounding.
        const Json& s = tree->at("scale");
        EXPECT_EQ(s[0], s[1]);
        EXPECT_GE(s[0].get<double>(), 0.8 - 1e-6);
        EXPECT_LE(s[0].get<double>(), 1.2 + 1e-6);
        EXPECT_EQ(ChildrenOf(doc, *tree).size(), 4u) << "the template's own children come along";
    }

    ExpectSettled("placement-generate --seed 11");
    ASSERT_EQ(Edit("placement-generate --seed 12"), 0) << Stderr();
    EXPECT_NE(ReadAll(scene_), first) << "the seed does not reach the generator";
    // Going back to seed 11 over the trees of seed 12 shows that generating replaces the earlier
    // result: leftovers or added trees would make the file differ from first.
    ASSERT_EQ(Edit("placement-generate --seed 11"), 0) << Stderr();
    EXPECT_EQ(ReadAll(scene_), first);
    ASSERT_EQ(Edit("placement-clear"), 0) << Stderr();
    EXPECT_EQ(ReadAll(scene_), cleared) << "clearing left decorations behind";
}

TEST_F(EditOperationsTest, SeveralGeneratorsNeedANameAndTheNamedOneAloneChanges) {
    WriteScene(SceneText(true));
    const std::string authored = ReadAll(scene_);
    EXPECT_EQ(Edit("placement-generate"), 1);
    EXPECT_NE(Stderr().find(scene_.string()), std::string::npos) << Stderr();
    EXPECT_NE(Stderr().find("--object"), std::string::npos) << Stderr();
    // The comparison is with the authored text itself, since a refused command may not even
    // reformat the file.
    EXPECT_EQ(ReadAll(scene_), authored);

    ASSERT_EQ(Edit("placement-generate --object MoreTrees"), 0) << Stderr();
    const Json doc = Json::parse(ReadAll(scene_));
    EXPECT_TRUE(ChildrenOf(doc, *FindByName(doc, "Trees")).empty());
    EXPECT_FALSE(ChildrenOf(doc, *FindByName(doc, "MoreTrees")).empty());
}

TEST_F(EditOperationsTest, ASceneTheOperationCannotWorkOnIsRefusedWithTheFileNamedAndLeftAlone) {
    struct Case {
        const char* label;
        std::string text;  // empty: no file at all
        std::string command;
        std::string message;
    };
    Json unknown = Json::parse(SceneText(false));
    unknown["objects"][0]["components"].push_back({{"id", 99}, {"type", "no.Such.Type"}});
    Json noTemplate = Json::parse(SceneText(false));
    // objects[4] is the finish and components[0] its Finish component; losing the one field leaves
    // the rest of the scene valid JSON.
    noTemplate["objects"][4]["components"][0]["fields"].erase("_finishBlock");
    const std::vector<Case> cases = {
        {"missing file", "", "finish-generate", "cannot read"},
        {"not JSON", "{\"objects\": [", "finish-clear", "not a scene file"},
        {"unknown component type", unknown.dump(), "finish-generate", "no.Such.Type"},
        {"no finish", R"({"objects": [{"id": 1, "name": "A", "components": []}]})",
         "finish-generate", "no gravelrun.Race.Finish"},
        {"no generator by that name", SceneText(false), "placement-clear --object Nobody",
         "named \"Nobody\""},
        {"finish without a block template", noTemplate.dump(), "finish-generate", "_finishBlock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        // Without this a case that wants no file would find the scene of the case before it.
        // Removing a file that is not there is no error.
        fs::remove(scene_, ec);
        if (!c.text.empty()) WriteScene(c.text);
        EXPECT_EQ(Edit(c.command), 1);
        const std::string err = Stderr();
        EXPECT_NE(err.find(scene_.string()), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // One newline means the whole complaint is a single, finished line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        if (c.text.empty())
            EXPECT_FALSE(fs::exists(scene_));
        else
            EXPECT_EQ(ReadAll(scene_), c.text);
    }
}

}  // namespace
