#include "interaction/lists/register_lists.h"

#include "interaction/lists/swiper.h"

void RegisterListTypes(platform::TypeRegistry& registry) {
    RegisterSwiperTypes(registry);
}
