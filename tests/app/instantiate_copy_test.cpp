// Instantiate copies each field directly. Whatever a shipped template holds, its copy must read back as the same
// template written out as scene text and loaded again does (what a copy through the scene text made): the same
// fields, the same values, references inside pointing at the copy's own objects.

#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "tests/support/all_types.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
using platform::testing::TestWorld;

namespace {

/// `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// `value` without the ids of live materials and textures, which number each world's own.
void DropLiveIds(Json& value) {
    if (value.is_object()) {
        value.erase("$material");
        value.erase("$texture");
    }
    if (value.is_structured())
        for (auto& item : value) DropLiveIds(item);
}

} // namespace

TEST(InstantiateCopy, EveryShippedTemplateCopiesAsItReadsBack) {
    const std::filesystem::path templates = std::filesystem::path(PEGFALL_DATA_DIR) / "templates";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(templates))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().lexically_relative(templates).replace_extension().generic_string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    int compared = 0;
    for (const std::string& name : names) {
        TestWorld w(pegfall::testing::RegisterEverySubsystem);
        w.world().setDataPath(PEGFALL_DATA_DIR);
        GameObject* original = nullptr;
        try {
            original = &LoadTemplate(w.world(), name);
        } catch (const std::exception&) {
            continue; // a template that only loads where a scene places it (it names the placing scene's objects)
        }
        // Under an inactive holder the copy runs no handler, so nothing changes its fields after the copy.
        GameObject* holder = w.Create("Holder");
        holder->SetActive(false);
        GameObject* copy = Instantiate(*original, &holder->transform(), false);
        ASSERT_NE(copy, nullptr) << name;
        copy->name = original->name;
        const std::string root = original->name;
        Json got = SaveObjectJson(w.world(), *copy);
        got.erase("active");
        DropLiveIds(got);

        // The same through the scene text, in a world of its own: references to the template's root become
        // references to the loaded object; loaded inactive, so that nothing runs.
        // A template in a folder is written under its root's name.
        std::string written = SaveObjectJson(w.world(), *original).dump();
        for (const std::string& as : {name, root})
            written = ReplaceAll(written, R"("template":")" + as + R"(")", R"("ref":")" + root + R"(")");
        Json text = Json::parse(written);
        text["active"] = false;
        TestWorld loaded(pegfall::testing::RegisterEverySubsystem);
        loaded.world().setDataPath(PEGFALL_DATA_DIR);
        Scene& scene = loaded.LoadScene(Json{{"objects", Json::array({text})}}.dump());
        ASSERT_EQ(scene.rootObjects().size(), 1u) << name;
        GameObject* reloaded = scene.rootObjects().front();
        Json expected = SaveObjectJson(loaded.world(), *reloaded);
        expected.erase("active");
        DropLiveIds(expected);
        EXPECT_EQ(ReplaceAll(got.dump(1), R"("ref": "Holder/)", R"("ref": ")"), expected.dump(1)) << name;
        ++compared;
    }
    // The ball, pin and bumper templates and the tables at least load on their own.
    EXPECT_GE(compared, 3);
}
