/*
 * Gathers the storage registrations in one call: preference registry first, then XML storage.
 */
#include "foundation/storage/meta_data.h"
#include "foundation/storage/xml_storage.h"
#include "platform/reflection.h"

void RegisterStorageTypes(platform::TypeRegistry& registry) {
    RegisterMetaDataTypes(registry);
    RegisterXMLStorageTypes(registry);
}
