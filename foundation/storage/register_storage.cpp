#include "foundation/storage/meta_data.h"
#include "platform/reflection.h"

void RegisterStorageTypes(platform::TypeRegistry& registry) {
    RegisterMetaDataTypes(registry);
}
