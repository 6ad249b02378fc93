/*
 * Registers the types of the swipe lists with one registry by calling each list header's own
 * registration function in turn, from the swiper to the grid layout.
 */
#include "interaction/lists/register_lists.h"

#include "interaction/lists/grid_layout.h"
#include "interaction/lists/scroll_view_demo.h"
#include "interaction/lists/scroll_view_item.h"
#include "interaction/lists/scroll_viewer.h"
#include "interaction/lists/swiper.h"

void RegisterListTypes(platform::TypeRegistry& registry) {
    RegisterSwiperTypes(registry);
    RegisterScrollViewItemTypes(registry);
    RegisterScrollViewerTypes(registry);
    RegisterScrollViewDemoTypes(registry);
    RegisterGridLayoutTypes(registry);
}
