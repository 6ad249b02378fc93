/*
 * Switches a list of game objects on or off together and registers the component's fields and its
 * two methods by name. Show and Hide share one helper and differ only in the flag they pass, so
 * running one undoes the other for the objects that still exist.
 */
#include "presentation/atlas/pre_build_process.h"

namespace {
// References whose object is gone are skipped. The index is compared with the current size at each
// turn, so a list that shrinks or reallocates during SetActive leaves no stale iterator behind.
void SetAllActive(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active) {
    // Re-read at every turn: an object's enable or disable handler may change the list.
    for (size_t i = 0; i < objects.size(); ++i)
        if (platform::GameObject* object = objects[i].get()) object->SetActive(active);
}
} // namespace

void CPreBuildProcess::Show() {
    SetAllActive(m_EnableOnPreBuild, true);
}

void CPreBuildProcess::Hide() {
    SetAllActive(m_EnableOnPreBuild, false);
}

void RegisterPreBuildProcessTypes(platform::TypeRegistry& reg) {
    reg.type<CPreBuildProcess>("CPreBuildProcess")
        .field("m_ActualProductName", &CPreBuildProcess::m_ActualProductName)
        .field("m_BundleIdentifier", &CPreBuildProcess::m_BundleIdentifier)
        .field("m_BundleVersion", &CPreBuildProcess::m_BundleVersion)
        .field("m_PreClearFolder", &CPreBuildProcess::m_PreClearFolder)
        .field("m_BuildAsBundle", &CPreBuildProcess::m_BuildAsBundle)
        .field("m_AutoRun", &CPreBuildProcess::m_AutoRun)
        .field("m_BuildAssetBundles", &CPreBuildProcess::m_BuildAssetBundles)
        .field("m_BuildAndroid", &CPreBuildProcess::m_BuildAndroid)
        .field("m_BuildIos", &CPreBuildProcess::m_BuildIos)
        .field("m_BuildFolder", &CPreBuildProcess::m_BuildFolder)
        .field("m_Filename", &CPreBuildProcess::m_Filename)
        .field("m_EnableOnPreBuild", &CPreBuildProcess::m_EnableOnPreBuild)
        .method<&CPreBuildProcess::Show>("Show")
        .method<&CPreBuildProcess::Hide>("Hide");
}
