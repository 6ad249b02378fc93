#include "presentation/screen/anchor_manager.h"

void RegisterAnchorManagerTypes(platform::TypeRegistry& reg) {
    reg.type<CAnchorManager>("CAnchorManager");
}
