// The atlas description reader over arbitrary bytes, through the atlas manager's loading pass as the game runs it:
// a description that fails is reported and marked; nothing may escape the pass, and the sanitizers must see no
// fault.

#include "foundation/register.h"
#include "platform/assets.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/register.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void RegisterTypes(platform::TypeRegistry& registry) {
    RegisterFoundationTypes(registry);
    RegisterPresentationTypes(registry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::testing::TestWorld world(RegisterTypes);
    auto atlas = world.Create("Atlas")->AddComponent<ostrik::CAtlasManager>();
    auto description = std::make_shared<platform::TextAsset>();
    description->name = "fuzz";
    description->text.assign(reinterpret_cast<const char*>(data), size);
    atlas->AddSheetData(description, "fuzz");
    atlas->LoadAtlasData();
    for (int id = 0; id < static_cast<int>(atlas->m_MaterialData.size()); ++id)
        (void)atlas->FindImageViaSheetPosition({0, 0}, id);
    for (const std::string& name : atlas->m_Filenames)
        (void)atlas->GetImageIDFromFilename(name);
    return 0;
}
