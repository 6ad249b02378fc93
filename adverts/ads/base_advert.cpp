/*
 * Registers the driver base class by name alone, since it has no fields to list.
 */
#include "adverts/ads/base_advert.h"

void RegisterBaseAdvertTypes(platform::TypeRegistry& reg) {
    reg.type<Advertising::CBaseAdvert>("Advertising.CBaseAdvert");
}
