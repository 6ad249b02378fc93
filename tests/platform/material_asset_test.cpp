// Material assets in scene files: {"asset": "materials/flag"} names a resource file holding a material record; one
// material per world and path, shared by every user, read back as the asset.

#include "platform/render.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;
using platform::testing::TestWorld;

// The record has no name, so the material is named after the last part of its path, "flag".
constexpr const char* kFlag = R"({"shader": "Unlit/Transparent", "color": [1, 0, 0, 0.5], "renderQueue": 3100})";

/// Two renderers naming one material asset and one with an inline record.
constexpr const char* kScene = R"({"objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": {"asset": "materials/flag"}}}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": {"asset": "materials/flag"}}}]},
    {"name": "C", "components": [{"type": "MeshRenderer", "fields": {
        "sharedMaterial": {"material": {"shader": "Unlit/Transparent", "color": [1, 0, 0, 0.5]}}}}]}]})";

// Checks nothing for null, so the scene must hold an object of that name. The pointer belongs to
// the world and must not outlive it.
MeshRenderer* RendererOf(TestWorld& w, const char* name) {
    return w.world().Find(name)->GetComponent<MeshRenderer>();
}

/// The load errors of a scene naming "materials/bad", whose file holds `file`.
std::vector<std::string> ErrorsWithFile(const std::string& file,
                                        const std::string& field = R"({"asset": "materials/bad"})") {
    // A world of its own for each call keeps a material loaded for one case from being reused in
    // the next. The field is pasted into the scene text as it stands, so it must be a complete
    // JSON value. A load that succeeds gives an empty list, which fails the callers' check for
    // exactly one error.
    TestWorld w;
    w.WriteDataFile("resources/materials/bad.json", file);
    try {
        w.LoadScene(R"({"objects": [{"name": "D", "components": [{"type": "MeshRenderer", "fields": {
            "sharedMaterial": )" +
                    field + "}}]}]}");
    } catch (const SceneLoadError& e) {
        return e.errors();
    }
    return {};
}

} // namespace

TEST(MaterialAsset, EveryUserOfAPathSharesOneMaterialOfTheWorld) {
    TestWorld w;
    // The asset path "materials/flag" stands for this file: the resources folder goes in front and
    // ".json" behind. It must be there before the scene loads.
    w.WriteDataFile("resources/materials/flag.json", kFlag);
    w.LoadScene(kScene);
    std::shared_ptr<Material> a = RendererOf(w, "A")->sharedMaterial();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->shader()->name(), "Unlit/Transparent");
    EXPECT_EQ(a->color(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(a->renderQueue(), 3100);
    EXPECT_EQ(a->name, "flag");
    // Shared pointers compare by identity, not by content. That is why C differs below although
    // its shader and colour are the same.
    EXPECT_EQ(RendererOf(w, "B")->sharedMaterial(), a);
    EXPECT_NE(RendererOf(w, "C")->sharedMaterial(), a); // an inline record is a material of its own

    // A texture set on it shows on every user, those of a later load included.
    auto texture = std::make_shared<Texture2D>(2, 2);
    a->setMainTexture(texture);
    EXPECT_EQ(RendererOf(w, "B")->sharedMaterial()->mainTexture(), texture);
    // An additive load keeps the objects already there, so the new renderer must find the material
    // that A and B are using, with its texture.
    w.LoadScene(R"({"objects": [{"name": "E", "components": [{"type": "MeshRenderer", "fields": {
        "sharedMaterial": {"asset": "materials/flag"}}}]}]})",
                LoadSceneMode::Additive);
    EXPECT_EQ(RendererOf(w, "E")->sharedMaterial(), a);
    EXPECT_EQ(RendererOf(w, "E")->sharedMaterial()->mainTexture(), texture);

    // Another world makes its own.
    TestWorld other;
    other.WriteDataFile("resources/materials/flag.json", kFlag);
    other.LoadScene(kScene);
    // The test still holds the first material, so its address cannot have been reused and the
    // comparison is meaningful.
    EXPECT_NE(RendererOf(other, "A")->sharedMaterial(), a);
}

TEST(MaterialAsset, ReadsBackAsTheAssetAndCopiesShareIt) {
    TestWorld w;
    // A name in the record wins over the one taken from the path. The texture is an asset
    // reference of its own and is named by its whole path, "textures/dot".
    w.WriteDataFile("resources/materials/flag.json",
                    R"({"shader": "Unlit/Transparent", "texture": {"asset": "textures/dot"}, "name": "Flag sheet"})");
    // The PNG is encoded on the spot. Building the string from iterators keeps its zero bytes, at
    // which a C string would end.
    const std::vector<uint8_t> png = Texture2D(1, 1).EncodeToPNG();
    w.WriteDataFile("resources/textures/dot.png", std::string(png.begin(), png.end()));
    Scene& scene = w.LoadScene(kScene);
    std::shared_ptr<Material> a = RendererOf(w, "A")->sharedMaterial();
    ASSERT_TRUE(a->mainTexture());
    EXPECT_EQ(a->mainTexture()->name, "textures/dot");
    EXPECT_EQ(a->name, "Flag sheet");

    const Json saved = SaveSceneJson(w.world(), scene);
    // The saved objects keep the order of the scene text: 0 is A, 1 is B and 2 is C.
    const Json& fieldA = saved["objects"][0]["components"][0]["fields"]["sharedMaterial"];
    EXPECT_EQ(fieldA["asset"], "materials/flag");
    EXPECT_FALSE(fieldA.contains("material"));
    EXPECT_TRUE(saved["objects"][2]["components"][0]["fields"]["sharedMaterial"].contains("material"));
    // A renderer's own copy is no longer the asset: it reads back as a record.
    std::shared_ptr<Material> own = RendererOf(w, "B")->material();
    EXPECT_NE(own, a);
    const Json again = SaveSceneJson(w.world(), scene);
    EXPECT_TRUE(again["objects"][1]["components"][0]["fields"]["sharedMaterial"].contains("material"));

    // Copying the object does not copy the material: both renderers point at the same one.
    GameObject* copy = Instantiate(*w.world().Find("A"));
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial(), a);

    // The saved text loads into a fresh world as the asset again.
    TestWorld fresh;
    // The file is green here while the saved text came from another record, so a green result
    // shows that the values were read from this file. The text was saved before B got its own
    // copy, so A and B both still name the asset.
    fresh.WriteDataFile("resources/materials/flag.json", R"({"color": [0, 1, 0, 1]})");
    fresh.LoadScene(saved.dump());
    EXPECT_EQ(RendererOf(fresh, "A")->sharedMaterial(), RendererOf(fresh, "B")->sharedMaterial());
    EXPECT_EQ(RendererOf(fresh, "A")->sharedMaterial()->color(), Color(0, 1, 0, 1));
}

TEST(MaterialAsset, ABadFileOrFieldIsAnErrorNamingTheFileAndTheField) {
    // Each case gives the content of bad.json, the value of the scene field and the parts that the
    // one error must contain.
    struct Case {
        const char* what;
        std::string file;
        std::string field;
        std::vector<std::string> expected; // parts of the one error
    };
    const std::string asset = R"({"asset": "materials/bad"})";
    // The first six cases keep a good reference and spoil the file. The other five leave the file
    // an empty record and spoil the reference.
    const std::vector<Case> cases = {
        {"malformed JSON", R"({"color": [1, 0)", asset, {"materials/bad.json:1:", "malformed JSON"}},
        {"a wrong colour", R"({"color": "red"})", asset, {"material file", "materials/bad.json: color:"}},
        {"an unknown key", R"({"colour": [1, 1, 1, 1]})", asset, {"materials/bad.json: colour: unknown key"}},
        {"a shader that is no name", R"({"shader": 7})", asset, {"materials/bad.json: shader: expected a shader"}},
        {"a missing texture",
         R"({"texture": {"asset": "textures/none"}})",
         asset,
         {"materials/bad.json: texture:", "textures/none"}},
        {"no record", R"([1, 2])", asset, {"materials/bad.json: expected a material record"}},
        {"a missing file", "{}", R"({"asset": "materials/none"})", {"sharedMaterial", "materials/none"}},
        {"a path out of the resources", "{}", R"({"asset": "../materials/bad"})", {"refused"}},
        {"a path that is no text", "{}", R"({"asset": 3})", {"expected a material asset"}},
        {"an asset and a record", "{}", R"({"asset": "materials/bad", "material": {}})", {"not both"}},
        {"a key beside the asset",
         "{}",
         R"({"asset": "materials/bad", "color": [1, 1, 1, 1]})",
         {"unknown key \"color\" beside a material asset"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = ErrorsWithFile(c.file, c.field);
        // Must stop the test on a mismatch, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        // Whatever went wrong in the file, the error also names the object, component and field
        // that refer to it.
        EXPECT_NE(errors[0].find("D: MeshRenderer.sharedMaterial"), std::string::npos) << c.what << ": " << errors[0];
        for (const std::string& part : c.expected)
            EXPECT_NE(errors[0].find(part), std::string::npos) << c.what << ": " << errors[0];
    }
}

TEST(MaterialAsset, AFileTooLargeIsRefusedUnread) {
    // 2 << 20 is 2,097,152 letters inside well-formed JSON, so the error must come from the size
    // and not from parsing.
    const std::vector<std::string> errors = ErrorsWithFile(R"({"name": ")" + std::string(2 << 20, 'x') + "\"}");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("materials/bad.json: a material file of"), std::string::npos) << errors[0];
}
