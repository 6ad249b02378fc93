// The XML settings store's file reader over arbitrary bytes. The first byte chooses the mode (even: the single file,
// odd: the first group's file in split mode), the rest is that file. A file that does not load is a fault that names
// the file and leaves the file and the store as they were; one that loads takes a new element, is saved, and what
// was saved loads again with the same number of elements. Any other fault, and every one the sanitizers see, is a
// finding.

#include "foundation/register.h"
#include "foundation/storage/xml_storage.h"
#include "platform/testing/test_world.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Loads the store as its enable handler does; false when the load faults (the fault must name the file).
bool Load(CXMLStorage& store, const std::filesystem::path& file) {
    try {
        store.CreateLoadXMLFile();
        store.CheckAndCreateRoot();
        return true;
    } catch (const std::runtime_error& e) {
        Check(std::string(e.what()).find(file.string()) != std::string::npos);
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool split = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    platform::testing::TestWorld world(RegisterFoundationTypes);
    const std::filesystem::path file = world.persistentDataPath() / (split ? "scores.xml" : "stashel.xml");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;

    platform::GameObject* go = world.Create("Store");
    go->SetActive(false);
    auto* store = go->AddComponent<CXMLStorage>();
    store->m_SplitGroupsIntoFiles = split;
    for (const char* name : {"scores", "options"}) {
        CXMLStorage::CGroup group;
        group.m_Name = name;
        store->m_Groups.push_back(group);
    }

    if (!Load(*store, file)) {
        Check(!store->IsDataLoaded());
        Check(ReadFile(file) == text);
        return 0;
    }
    Check(store->IsDataLoaded());
    (void)store->FindData(0, "best", true);
    (void)store->GetAttributeValue(0, "best", "value");
    store->AddNodeData(0, "fuzz", {{"value", text.substr(0, 32)}});
    store->SaveLoadData(0);
    const int children = store->ChildCount(0);

    Check(Load(*store, file));
    Check(store->ChildCount(0) == children);
    return 0;
}
