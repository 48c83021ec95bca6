/*
 * Checks how JSON content becomes live objects and how those are copied. Each test writes its
 * files through the fixture, or builds a small tree by hand, then loads, clones or instantiates it
 * and follows the references in the result. Pointers are compared as well as values, because the
 * main rule is that a reference leads to the right instance: the shared asset, the object of the
 * same scene, or the counterpart inside the same copy. Faulty input has to be logged with its
 * file, object and field while the rest still loads, so tests either search the collected errors
 * or expect none.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/core/asset_database.h"
#include "engine/core/template.h"
#include "test_types.h"

using namespace engine;
using namespace engine::testing;

namespace {

class ContentFilesTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The files name their types by strings such as "test.Mover", so the types have to be
        // registered before anything is loaded.
        RegisterTestTypes();
    }
    // Loads `scene` (written under scenes/) as the only scene of the build.
    Scene* LoadScene(const std::string& text) {
        // A layer's number is its place in this list, so "Rider" is layer 8.
        Write("build.json", R"({"scenes": ["scenes/level.json"],
                                "layers": ["Default", "", "", "", "", "", "", "", "Rider"]})");
        Write("scenes/level.json", text);
        // The build settings come first because they bring the scene list and the layer names that
        // the scene file uses. These are EXPECTs because ASSERT works only in functions that
        // return void.
        EXPECT_TRUE(runtime->LoadBuildSettings());
        EXPECT_TRUE(runtime->LoadScene("scenes/level.json"));
        // Finishes the load. Components have been created after this frame but have not had an
        // Update yet, so tests count updates from the next frame on.
        runtime->Frame();
        return runtime->GetSceneByPath("scenes/level.json");
    }
    AssetDatabase& assets() { return runtime->assets(); }
};

// "#slow" without a file means the same file, and the main asset is addressed by the path alone.
// The references form a ring through both files: race to slow, slow to "back" in other.json, back
// to fast, and fast to race again.
const char* kRates = R"({
  "type": "test.RateAsset", "name": "race", "fields": {"_rate": 2, "_other": {"asset": "#slow"}},
  "subAssets": [
    {"id": "slow", "type": "test.RateAsset", "fields": {"_rate": 0.5, "_raw": {"asset": "other.json#back"}}},
    {"id": "fast", "type": "test.RateAsset", "name": "Fast", "fields": {"_list": [{"asset": "models/rates.json"}, {"asset": "#slow"}]}}
  ]})";
// A file can also be a plain list. Its entry without an id is then the main asset.
const char* kOther = R"([
  {"type": "test.BaseAsset", "fields": {"_baseValue": 3}},
  {"id": "back", "type": "test.RateAsset", "fields": {"_rate": 9, "_other": {"asset": "models/rates.json#fast"}}}
])";

TEST_F(ContentFilesTest, AssetsWithSubAssetsAndReferencesAcrossFiles) {
    Write("models/rates.json", kRates);
    Write("other.json", kOther);
    // This one load pulls in other.json, whose "back" asks for an asset of the file that is still
    // being read. The loader has to hand out the unfinished asset and not start over.
    auto* race = assets().Load<RateAsset>("models/rates.json");
    ASSERT_NE(race, nullptr) << AllErrors();
    auto* slow = assets().Load<RateAsset>("models/rates.json#slow");
    auto* fast = assets().Load<RateAsset>("models/rates.json#fast");
    auto* back = assets().Load<RateAsset>("other.json#back");
    ASSERT_TRUE(slow && fast && back);
    EXPECT_EQ(race->name(), "race");
    // The entry has an id but no name, so the id serves as its name. "fast" has both, and there
    // the name wins.
    EXPECT_EQ(slow->name(), "slow");
    EXPECT_EQ(fast->name(), "Fast");
    EXPECT_EQ(race->assetPath(), "models/rates.json");
    EXPECT_EQ(slow->assetPath(), "models/rates.json#slow");
    EXPECT_EQ(race->_other.get(), slow);
    EXPECT_EQ(slow->_raw, back);
    EXPECT_EQ(back->_other.get(), fast);  // a reference back into the file being loaded
    ASSERT_EQ(fast->_list.size(), 2u);
    EXPECT_EQ(fast->_list[0].get(), race);
    EXPECT_EQ(fast->_list[1].get(), slow);
    EXPECT_EQ(assets().Load<BaseAsset>("other.json")->_baseValue, 3);
    // OnLoaded once per asset, after its fields were read.
    EXPECT_EQ(race->loadedCalls, 1);
    // The hook already sees the rate from the file, not the default.
    EXPECT_EQ(race->rateSeenOnLoad, 2);
    EXPECT_EQ(back->loadedCalls, 1);
    // The main asset comes first and the others follow in file order. They are the same instances
    // as before, so the file is not loaded a second time.
    const auto files = assets().LoadFile("models/rates.json");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], race);
    EXPECT_EQ(files[1], slow);
    EXPECT_EQ(files[2], fast);
    EXPECT_TRUE(errors.empty()) << AllErrors();
}

TEST_F(ContentFilesTest, BadAssetFilesLogAndLoadWhatTheyCan) {
    Write("broken.json", R"({"type": "test.RateAsset", "fields": {"_rate": )");
    EXPECT_EQ(assets().Load("broken.json"), nullptr);
    EXPECT_TRUE(ErrorMentions({"broken.json", "not valid JSON"})) << AllErrors();

    EXPECT_EQ(assets().Load("missing.json"), nullptr);
    EXPECT_TRUE(ErrorMentions({"missing.json", "cannot read"})) << AllErrors();

    // Three separate faults in one file: a field of the wrong type, an unknown type and a repeated
    // id.
    Write("mixed.json", R"({"type": "test.RateAsset", "fields": {"_rate": "fast", "_baseValue": 4},
        "subAssets": [{"id": "ghost", "type": "no.Such"}, {"id": "ok", "type": "test.RateAsset"},
                      {"id": "ok", "type": "test.RateAsset"}]})");
    auto* main = assets().Load<RateAsset>("mixed.json");
    ASSERT_NE(main, nullptr);
    // The bad _rate comes before this field in the same asset, so a field that fails must not stop
    // the ones after it.
    EXPECT_EQ(main->_baseValue, 4);
    EXPECT_TRUE(ErrorMentions({"mixed.json", "main asset", "field '_rate'", "expected a number"}))
        << AllErrors();
    EXPECT_TRUE(ErrorMentions({"mixed.json", "asset 'ghost'", "unknown type 'no.Such'"}));
    EXPECT_TRUE(ErrorMentions({"mixed.json", "asset 'ok'", "used twice"}));
    // A repeated id is an error, but one asset stays reachable under it.
    EXPECT_NE(assets().Load("mixed.json#ok"), nullptr);
    EXPECT_EQ(assets().Load("mixed.json#ghost"), nullptr);
    // Here the file is known and only the part after "#" is wrong, so the error names that part.
    EXPECT_EQ(assets().Load("mixed.json#nothing"), nullptr);
    EXPECT_TRUE(ErrorMentions({"mixed.json", "no asset 'nothing'"}));
}

TEST_F(ContentFilesTest, CloneCopiesFieldsShallowForReferences) {
    Write("models/rates.json", kRates);
    Write("other.json", kOther);
    auto* fast = assets().Load<RateAsset>("models/rates.json#fast");
    auto* race = assets().Load<RateAsset>("models/rates.json");
    // Changed in memory after loading, so the copy shows whether Clone takes the current values or
    // those of the file.
    race->_baseValue = 12;
    // The caller owns the copy. It is not an asset of the database, so its path is empty, yet it
    // keeps the name and remembers its source.
    std::unique_ptr<DataAsset> copy = race->Clone();
    auto* c = dynamic_cast<RateAsset*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->_rate, 2);
    EXPECT_EQ(c->_baseValue, 12);
    EXPECT_EQ(c->_other.get(), race->_other.get());  // shallow: the same referenced asset
    EXPECT_EQ(c->clonedFrom(), race);
    EXPECT_EQ(c->clonedFromSeen, race);
    EXPECT_EQ(c->name(), "race");
    EXPECT_TRUE(c->assetPath().empty());
    // The source was loaded once and has a count of 1. The copy has 0, so OnLoaded is not called
    // for it and the counter is not carried over.
    EXPECT_EQ(c->loadedCalls, 0);
    auto fastCopy = fast->Clone();
    EXPECT_EQ(static_cast<RateAsset*>(fastCopy.get())->_list.size(), 2u);

    AllKinds kinds;
    // The field holds a MoveModule that the object owns. The copy must own another one of the same
    // type, because two owners of one module would both delete it.
    kinds._module = std::make_unique<MoveModule>();
    static_cast<MoveModule*>(kinds._module.get())->to = Vector3(1, 2, 3);
    kinds._outer.list = {{1, 1}};
    auto kc = kinds.Clone();
    auto* k = static_cast<AllKinds*>(kc.get());
    auto* move = dynamic_cast<MoveModule*>(k->_module.get());
    ASSERT_NE(move, nullptr);  // owned values are copied deeply, with their own type
    EXPECT_NE(move, kinds._module.get());
    EXPECT_EQ(move->to, Vector3(1, 2, 3));
    EXPECT_EQ(k->_outer, kinds._outer);
}

// Ids may be used before they are declared: the Mover of object 1 points at object 3 and component
// 41 further down. Links can therefore be resolved only once all objects of the file exist.
// Component 10 gives the player's transform an id that others can refer to.
const char* kScene = R"({"objects": [
  {"id": 1, "name": "Player", "layer": "Rider", "tag": "Player", "position": [1, 2, 3],
   "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [
     {"id": 10, "type": "engine.Transform"},
     {"id": 40, "type": "test.Mover", "fields": {"_speed": 5, "_target": {"object": 3},
       "_peer": {"component": 41}, "_anchor": {"object": 2}, "_rate": {"asset": "models/rates.json#slow"}}}]},
  {"id": 2, "name": "Wheel", "parent": 1, "position": [0, 1, 0],
   "components": [{"id": 41, "type": "test.Mover", "enabled": false,
                   "fields": {"_peer": {"component": 40}, "_anchor": {"component": 10}}}]},
  {"id": 3, "name": "Finish", "active": false, "layer": 3,
   "components": [{"id": 42, "type": "test.Holder",
                   "fields": {"_items": [{"component": 40}, {"object": 2}, null]}}]}
]})";

TEST_F(ContentFilesTest, SceneFileBuildsObjectsWithReferences) {
    Write("models/rates.json", kRates);
    Write("other.json", kOther);
    Scene* scene = LoadScene(kScene);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(errors.empty()) << AllErrors();
    // Wheel names object 1 as its parent, so it is no root.
    ASSERT_EQ(scene->rootCount(), 2);
    SceneObject* player = scene->GetRootObjects()[0];
    SceneObject* finish = scene->GetRootObjects()[1];
    ASSERT_EQ(player->children().size(), 1u);
    SceneObject* wheel = player->children()[0].get();
    EXPECT_EQ(player->name(), "Player");
    EXPECT_EQ(player->layer(), 8);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(player->transform()->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(player->transform()->localScale(), Vector3(2));
    EXPECT_FALSE(finish->activeSelf());
    // A layer given as a number is taken as it stands, without a name in the build settings.
    EXPECT_EQ(finish->layer(), 3);

    auto* mover = player->GetComponent<Mover>();
    auto* wheelMover = wheel->GetComponent<Mover>();
    ASSERT_TRUE(mover && wheelMover);
    EXPECT_EQ(mover->_speed, 5);
    // Finish is inactive, and a reference to it is still resolved.
    EXPECT_EQ(mover->_target.get(), finish);
    EXPECT_EQ(mover->_peer.get(), wheelMover);
    EXPECT_EQ(mover->_anchor.get(), wheel->transform());  // an object given for a component
    EXPECT_EQ(mover->_rate.get(), assets().Find("models/rates.json#slow"));
    EXPECT_EQ(wheelMover->_anchor.get(), player->transform());
    EXPECT_FALSE(wheelMover->enabled());
    // Fields were set before the first lifecycle call.
    EXPECT_EQ(mover->speedSeenOnCreate, 5);
    // The peer belongs to an object that comes later in the file, so all links must be in place
    // before the first component is told of its creation.
    EXPECT_TRUE(mover->peerSetOnCreate);
    EXPECT_EQ(mover->updates, 0);  // the load completed at the end of the frame
    runtime->Frame();
    EXPECT_EQ(mover->updates, 1);
    // Disabled in the file, so it gets no updates.
    EXPECT_EQ(wheelMover->updates, 0);
    auto* holder = finish->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->_items.size(), 3u);
    EXPECT_EQ(holder->_items[0].get(), mover);
    EXPECT_EQ(holder->_items[1].get(), wheel->transform());
    // The null entry keeps its place as an unassigned reference, so the positions of the others
    // stay as written.
    EXPECT_FALSE(holder->_items[2].assigned());
}

TEST_F(ContentFilesTest, SceneErrorsNameFileObjectAndFieldAndTheRestLoads) {
    // Every entry carries a different fault: an unknown component type, a field of the wrong type,
    // a link to nothing, a repeated id, an unknown parent and layer, and an entry that is no
    // object.
    Scene* scene = LoadScene(R"({"objects": [
      {"id": 1, "name": "A", "components": [
        {"id": 40, "type": "test.Nope"},
        {"id": 41, "type": "test.Mover", "fields": {"_speed": "quick", "_peer": {"component": 99},
                                                     "_bogus": 1}}]},
      {"id": 1, "name": "Twin"},
      {"id": 2, "name": "B", "parent": 7, "layer": "Sky"},
      "junk"
    ]})");
    ASSERT_NE(scene, nullptr);
    const std::string f = "scenes/level.json";
    EXPECT_TRUE(ErrorMentions({f, "object 1", "unknown component type 'test.Nope'"}))
        << AllErrors();
    EXPECT_TRUE(ErrorMentions({f, "object 1: component 41", "field '_speed'"}));
    EXPECT_TRUE(ErrorMentions({f, "object 1: component 41", "field '_peer'", "component 99"}));
    EXPECT_TRUE(ErrorMentions({f, "object 1", "used twice"}));
    EXPECT_TRUE(ErrorMentions({f, "object 2", "field 'parent'", "object 7"}));
    EXPECT_TRUE(ErrorMentions({f, "object 2", "field 'layer'", "unknown layer 'Sky'"}));
    // An entry without a readable id is named by its place, counted from zero: "junk" is the
    // fourth entry and so #3.
    EXPECT_TRUE(ErrorMentions({f, "object #3"}));
    bool warned = false;
    // A field that the type does not know is a warning only, so it is not among the errors.
    for (const auto& w : warnings) warned = warned || w.find("field '_bogus'") != std::string::npos;
    EXPECT_TRUE(warned);
    // Two of the four entries become roots, so a bad entry does not cost the whole scene.
    ASSERT_EQ(scene->rootCount(), 2);
    auto* mover = scene->GetRootObjects()[0]->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);  // the bad component was skipped, the good one loaded
    // "quick" is no number, so the field keeps its default.
    EXPECT_EQ(mover->_speed, 0);
}

TEST_F(ContentFilesTest, EmptyRequiredReferencesAreReportedAndUsingOneStopsOnlyItsComponent) {
    Scene* scene = LoadScene(R"({"objects": [
      {"id": 1, "name": "Lead", "components": [{"id": 40, "type": "test.Mover"}]},
      {"id": 2, "name": "Lost", "components": [{"id": 41, "type": "test.Follower",
                                                "fields": {"_leader": null}}]},
      {"id": 3, "name": "Found", "components": [{"id": 42, "type": "test.Follower",
                                                 "fields": {"_leader": {"component": 40}}}]}
    ]})");
    ASSERT_NE(scene, nullptr);
    const auto roots = scene->GetRootObjects();
    auto* mover = roots[0]->GetComponent<Mover>();
    auto* lost = roots[1]->GetComponent<Follower>();
    auto* found = roots[2]->GetComponent<Follower>();
    // The loader names the file, the component and the field; the optional spare is not asked for.
    EXPECT_TRUE(ErrorMentions(
        {"scenes/level.json", "object 2: component 41", "field '_leader'", "required and empty"}))
        << AllErrors();
    // The third object has its leader set and must not be reported.
    EXPECT_FALSE(ErrorMentions({"object 3"})) << AllErrors();
    EXPECT_FALSE(ErrorMentions({"_spare"})) << AllErrors();
    // Its first frame uses the empty reference: one error naming the object, the component and the
    // empty field, the component disabled, and the frame goes on for the others.
    runtime->Frame();
    EXPECT_TRUE(ErrorMentions({"'Lost' (Follower)", "never set", "_leader", "disabled"}))
        << AllErrors();
    EXPECT_FALSE(lost->enabled());
    // Cleared so that the next check sees only what later frames report. A disabled component is
    // not updated, so the error must not come again.
    errors.clear();
    for (int i = 0; i < 3; ++i) runtime->Frame();
    EXPECT_TRUE(errors.empty()) << AllErrors();
    // One frame above and three here. The frame inside LoadScene gives no update.
    EXPECT_EQ(found->updates, 4);
    EXPECT_EQ(mover->updates, 4);
    // A reference whose object is destroyed reads the same way.
    Object::Destroy(roots[0]);
    // Two frames leave time for the destruction to take effect and for the follower to use its
    // lost leader afterwards.
    runtime->Frame();
    runtime->Frame();
    EXPECT_TRUE(ErrorMentions({"'Found' (Follower)", "destroyed", "_leader", "disabled"}))
        << AllErrors();
    // The list was cleared above, so one entry means that the loss was reported once.
    EXPECT_EQ(errors.size(), 1u) << AllErrors();
    EXPECT_FALSE(found->enabled());
}

TEST_F(ContentFilesTest, CorruptedSceneFileIsAnErrorNotACrash) {
    Scene* scene = LoadScene(R"({"objects": [{"id": 1, "name": )");
    ASSERT_NE(scene, nullptr);
    // The scene still exists after a failed read, but it is empty.
    EXPECT_EQ(scene->rootCount(), 0);
    EXPECT_TRUE(ErrorMentions({"scenes/level.json", "not valid JSON"})) << AllErrors();
    errors.clear();
    // The same path is written again, this time with valid JSON of the wrong shape, which gets an
    // error of its own.
    Scene* other = LoadScene(R"([1, 2, 3])");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(ErrorMentions({"scenes/level.json", "expected {\"objects\""})) << AllErrors();
}

// A template is written like a scene. Its references run both ways between Rider and Bike, which
// lets the tests see whether each instance is closed in itself.
const char* kRider = R"({"objects": [
  {"id": 1, "name": "Rider", "components": [
     {"id": 40, "type": "test.Mover", "fields": {"_speed": 3, "_peer": {"component": 41},
       "_target": {"object": 2}, "_rate": {"asset": "models/rates.json"}}}]},
  {"id": 2, "name": "Bike", "parent": 1, "components": [
     {"id": 41, "type": "test.Mover", "fields": {"_peer": {"component": 40}}}]}
]})";

TEST_F(ContentFilesTest, TemplateInstancesPointAtTheirOwnObjects) {
    Write("models/rates.json", kRates);
    Write("other.json", kOther);
    Write("templates/rider.json", kRider);
    Scene* scene = runtime->CreateScene("level");
    SceneObject* group = SceneObject::Create("Riders", scene);
    auto* tmpl = assets().Load<Template>("templates/rider.json");
    ASSERT_NE(tmpl, nullptr) << AllErrors();
    // The template is named after its file, without folder and extension. Its instances take the
    // name of the root object in it, "Rider".
    EXPECT_EQ(tmpl->name(), "rider");

    SceneObject* a = Instantiate(tmpl, group);
    // Without a parent the instance becomes a root of the scene.
    SceneObject* b = Instantiate(tmpl, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parent(), group);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(b->scene(), scene);
    // Each instance is compared with its own child, so a link that led into the other instance, or
    // back to the template, would fail.
    for (SceneObject* root : {a, b}) {
        auto* m = root->GetComponent<Mover>();
        ASSERT_EQ(root->children().size(), 1u);
        SceneObject* bike = root->children()[0].get();
        auto* bm = bike->GetComponent<Mover>();
        EXPECT_EQ(m->_target.get(), bike);
        EXPECT_EQ(m->_peer.get(), bm);
        EXPECT_EQ(bm->_peer.get(), m);
        // Assets lie outside the template and are shared by all instances.
        EXPECT_EQ(m->_rate.get(), assets().Find("models/rates.json"));
        EXPECT_TRUE(m->peerSetOnCreate);  // lifecycle after the whole copy existed
        EXPECT_EQ(m->speedSeenOnCreate, 3);
        EXPECT_TRUE(root->activeInHierarchy());
    }
    EXPECT_NE(a->GetComponent<Mover>(), b->GetComponent<Mover>());
    // A clone of the template, which was not loaded from the database, must be able to make
    // instances as well.
    auto copy = tmpl->Clone();
    SceneObject* c = Instantiate(static_cast<const Template*>(copy.get()));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Rider");
    // Instantiate has several overloads that take pointers, so a bare nullptr needs the cast to
    // select this one.
    EXPECT_EQ(Instantiate(static_cast<const Template*>(nullptr)), nullptr);
    EXPECT_TRUE(errors.empty() || ErrorMentions({"template is null"})) << AllErrors();
}

TEST_F(ContentFilesTest, InstantiatingALiveTreeRepointsInternalReferences) {
    Scene* scene = runtime->CreateScene("level");
    // Not part of the tree that is copied. References to it must stay as they are, while those
    // within the tree must move to the copies.
    SceneObject* outside = SceneObject::Create("Outside", scene);
    SceneObject* root = SceneObject::Create("Root", scene);
    SceneObject* child = SceneObject::CreateChild("Child", root);
    child->set_layer(5);
    child->transform()->set_localPosition(Vector3(0, 0, 4));
    auto* m = root->AddComponent<Mover>();
    auto* cm = child->AddComponent<Mover>();
    m->_speed = 7;
    m->_peer = cm;
    // The tree gets links of both sorts: peer, anchor and the child's target stay inside it, and
    // this one leads out. The Holder's list mixes the two.
    m->_target = outside;
    m->_anchor = child->transform();
    cm->_peer = m;
    cm->_target = root;
    cm->set_enabled(false);
    auto* h = child->AddComponent<Holder>();
    h->_items = {Ref<Component>(m), Ref<Component>(outside->transform())};

    // The copy is placed under the same object that the outward links name, so being the new
    // parent must not change how they are treated.
    SceneObject* copy = Instantiate(root, outside);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), outside);
    SceneObject* copyChild = copy->children()[0].get();
    auto* m2 = copy->GetComponent<Mover>();
    auto* cm2 = copyChild->GetComponent<Mover>();
    ASSERT_TRUE(m2 && cm2 && m2 != m);
    EXPECT_EQ(m2->_speed, 7);
    // Field values are copied before the first lifecycle call, as they are for loaded objects.
    EXPECT_EQ(m2->speedSeenOnCreate, 7);
    EXPECT_EQ(m2->_peer.get(), cm2);
    EXPECT_EQ(m2->_target.get(), outside);  // outside the tree: unchanged
    EXPECT_EQ(m2->_anchor.get(), copyChild->transform());
    EXPECT_EQ(cm2->_peer.get(), m2);
    EXPECT_EQ(cm2->_target.get(), copy);
    // The disabled state belongs to the component and is copied with it, like the layer and
    // position of its object below.
    EXPECT_FALSE(cm2->enabled());
    EXPECT_EQ(copyChild->layer(), 5);
    EXPECT_EQ(copyChild->transform()->localPosition(), Vector3(0, 0, 4));
    auto* h2 = copyChild->GetComponent<Holder>();
    ASSERT_EQ(h2->_items.size(), 2u);
    EXPECT_EQ(h2->_items[0].get(), m2);
    EXPECT_EQ(h2->_items[1].get(), outside->transform());
    // The original is untouched.
    EXPECT_EQ(m->_peer.get(), cm);
    // Copying from a component copies its object and hands back the matching component.
    Mover* cm3 = Instantiate(cm);
    ASSERT_NE(cm3, nullptr);
    EXPECT_NE(cm3, cm);
    EXPECT_FALSE(cm3->enabled());
    EXPECT_EQ(cm3->_target.get(), root);  // its parent is outside the copied tree
    // Holder sits beside the Mover on the child. Whichever component is passed in, the whole
    // object is copied and the result has the type that was asked for.
    Holder* h3 = Instantiate(h);
    ASSERT_NE(h3, nullptr);
    EXPECT_EQ(h3->sceneObject()->GetComponent<Mover>(), h3->GetComponent<Mover>());
    EXPECT_NE(h3, h);
}

}  // namespace
