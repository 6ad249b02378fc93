#pragma once
// UI::CScrollViewer: a scrolling list built from item templates. Code adds items by template id, fills their named
// parts (texts, images, objects) by name and asks the list to lay them out one after another along its scroll
// direction; the list then sets the limits of its swiper so that the content scrolls through its display area.
// Items collapse by a click (hiding the items after them), are selected by showing a named marker part, dragged, and
// removed by the text of a part. With its camera settings the list gives itself a camera that renders its layer into
// a texture.
//
// Item ids count up from StartToAddContent, so they stay unique among the items added since then.
//
// Units: positions, sizes and extents are world units.

#include "foundation/messages/message_data.h"
#include "foundation/util/enums.h"
#include "interaction/lists/scroll_view_item.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marlint::UI {
class CSprite;
namespace Widgets {
class CSwiper;
}
} // namespace marlint::UI

namespace UI {

enum class _SelectionType { None = 0, Single = 1, Multi = 2 };
BOOST_DESCRIBE_ENUM(_SelectionType, None, Single, Multi)

/// The snap-back switch of a list.
class CSnap {
public:
    bool m_SnapBack = true;
    /// Not read.
    float m_SnapSize = 0;
};

/// Render-to-texture settings of a list.
class CScrollViewCameraData {
public:
    /// Give the list a camera of its own that draws into m_ScrollViewTexture.
    bool m_UseRenderToTexture = true;
    /// The single layer (0 to 31) the list's camera draws.
    std::int32_t m_CameraLayerID = 25;
    /// Half the height of the camera's view, world units.
    float m_OrthoSize = 512;
    std::shared_ptr<platform::RenderTexture> m_ScrollViewTexture;
    /// A camera to use instead of a new one; it gets m_ScrollViewTexture as its target.
    platform::Ref<platform::Camera> m_Camera;
};

/// The messages of a list.
class CMessages {
public:
    /// Sent with the text "<item id>,<previous item id>".
    ComponentMessenger::MessageData m_OnItemClicked;
    /// Sent with the item id as text.
    ComponentMessenger::MessageData m_OnItemDragStart;
    ComponentMessenger::MessageData m_OnItemDragRelease;
    /// Run after every layout.
    std::vector<ComponentMessenger::MessageData> m_OnItemsUpdates;
    std::vector<ComponentMessenger::MessageData> m_OnItemSelectedMessages;
    std::vector<ComponentMessenger::MessageData> m_OnItemDeSelectedMessages;
};

class CScrollViewer : public platform::Behaviour {
public:
    /// Approach factor of the snap-back per fixed step.
    static constexpr float kSnapBackFactor = 0.4f;
    /// Fixed steps in which the camera set-up is tried after the list is made.
    static constexpr int kCameraSetUpSteps = 5;

    // --- designer fields, in declaration order ----------------------------------------------------------------------
    /// Parent of the items; its world position is the start position.
    platform::Ref<platform::GameObject> m_ParentItem;
    /// The visible window; its renderer's bounds are m_DisplayBounds.
    platform::Ref<marlint::UI::CSprite> m_DisplayArea;
    /// The swiper whose limits the list sets.
    platform::Ref<marlint::UI::Widgets::CSwiper> m_Swiper;
    /// Horizontal or Vertical.
    enums::_DIRECTION m_ScrollDirection = enums::_DIRECTION::Vertical;
    _SelectionType m_SelectionType = _SelectionType::None;
    /// Move the list to the top of the screen at each layout.
    bool m_AnchorToTop = true;
    /// Added to every item's position.
    platform::Vector3 m_OffsetPosition{0, 0, 0};
    /// Designer extent used by the snap-back.
    platform::Vector2 m_ActualScrollArea{0, 0};
    CSnap m_SnapSettings;
    CScrollViewCameraData m_CameraData;
    /// The item templates, each with its template id in m_ID.
    std::vector<platform::Ref<CScrollViewItem>> m_ContentTypes;
    CMessages m_Messages;
    /// Snap window of the snap-back, world units.
    float m_BiasCheck = 0.05f;

    // --- run-time ---------------------------------------------------------------------------------------------------
    /// The items, in order.
    std::vector<platform::Ref<CScrollViewItem>> m_Items;
    platform::Ref<CScrollViewItem> m_LastClickedItem;
    platform::Ref<CScrollViewItem> m_ItemBeingDragged;
    /// The content extent.
    platform::Vector2 m_MaxScrollViewArea{0, 0};
    platform::Vector3 m_StartPosition{0, 0, 0};
    /// The layout cursor.
    platform::Vector3 m_CurrentPosition{0, 0, 0};
    platform::Vector3 m_StoredScrollPosition{0, 0, 0};
    platform::Bounds m_DisplayBounds;
    /// Item sizes along x of a horizontal list, by index.
    std::vector<float> m_VariableItemSizes;
    std::int32_t m_InternalColumnCount = 0;
    /// Fixed steps left in which the camera set-up is tried.
    std::int32_t m_HaveWeOffsetTouchArea = kCameraSetUpSteps;
    platform::Ref<platform::Camera> m_InternalCamera;
    /// The next item id.
    std::int32_t m_AssetID = 0;

    // --- properties -------------------------------------------------------------------------------------------------
    std::vector<float>& VariableItemSizes() noexcept { return m_VariableItemSizes; }
    int ItemCount() const noexcept { return static_cast<int>(m_Items.size()); }

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// The start position from m_ParentItem; the stored scroll position from m_OffsetPosition.
    void Start() override;
    /// Releases a dragged item when the finger lifts.
    void Update() override;
    /// The snap-back, then the camera set-up.
    void FixedUpdate() override;

    // --- building
    // -----------------------------------------------------------------------------------------------------
    /// Column count and item ids back to 0, the cursor to the start position.
    void StartToAddContent();
    /// Adds a copy of the template of that id as the last item; none when no template has that id.
    platform::Ref<CScrollViewItem> AddContentItem(int templateId);
    /// Lays the items out along the scroll direction and sets the swiper's limits.
    void UpdateScrollViewItems();
    /// Destroys every item's object and empties m_Items.
    void ClearAssetObjects();

    // --- parts of an item (a destroyed item has none) ---------------------------------------------------------------
    /// Shows the text (not forced) on every label part of that name.
    void ModifyScrollViewText(const platform::Ref<CScrollViewItem>& item, const std::string& name,
                              const std::string& text);
    /// The same; the pixel width is always 0.
    void ModifyScrollViewText(const platform::Ref<CScrollViewItem>& item, const std::string& name,
                              const std::string& text, float& pixelWidth);
    /// The atlas image `resource` on every sprite part of that name.
    void ModifyScrollViewGraphic(const platform::Ref<CScrollViewItem>& item, const std::string& name,
                                 const std::string& resource);
    /// The texture (when it is a texture image, else none) as the own texture of every sprite part of that name,
    /// which is then refreshed from its settings.
    void ModifyScrollViewGraphicUsingUniqueTexture(const platform::Ref<CScrollViewItem>& item, const std::string& name,
                                                   const std::shared_ptr<platform::Texture>& texture);
    /// Activates or deactivates every part of that name.
    void EnableObjectWithinScrollViewItem(const platform::Ref<CScrollViewItem>& item, const std::string& name,
                                          bool value);
    /// The first part of that name, or none.
    platform::Ref<platform::GameObject> GetObjectViaName(const platform::Ref<CScrollViewItem>& item,
                                                         const std::string& name);
    /// The sprite of the first sprite part of that name that has one, or none.
    platform::Ref<marlint::UI::CSprite> GetScrollViewGraphic(const platform::Ref<CScrollViewItem>& item,
                                                             const std::string& name);
    /// The displayed text of the first label part of that name, or "".
    std::string GetValueFromText(const platform::Ref<CScrollViewItem>& item, const std::string& name);

    // --- finding items
    // --------------------------------------------------------------------------------------------------
    /// The item of that id, or none.
    platform::Ref<CScrollViewItem> GetItemViaID(int id);
    /// The first item with a part named exactly `name` whose label's first line equals `text`, both lower-cased.
    platform::Ref<CScrollViewItem> GetContentItem(const std::string& name, const std::string& text);

    // --- selection, removal, dragging -----------------------------------------------------------------------------
    /// Shows (value true) or hides the item's first part of that name and runs the selected or deselected messages;
    /// with Single selection every other item's part of that name is hidden first. Nothing with selection None.
    void SelectScrollViewItem(const platform::Ref<CScrollViewItem>& item, const std::string& name, bool value);
    /// Hides every part of that name in every item.
    void DeselectAllScrollViewItems(const std::string& name);
    /// Appends each item once for every part of that name that is active in the hierarchy.
    void GetSelectedItems(std::vector<platform::Ref<CScrollViewItem>>& list, const std::string& name);
    /// The index of the first item with an active part of that name, or -1.
    int GetSelectedId(const std::string& name);
    /// Removes the first item with a label part of that name whose text as set equals `value` exactly, and lays the
    /// list out again.
    void RemoveListViewItem(const std::string& name, const std::string& value);
    /// Starts dragging the item when none is being dragged, and sends m_OnItemDragStart with its id.
    void StartItemDrag(const platform::Ref<CScrollViewItem>& item);
    /// Remembers the item as the last clicked and sends m_OnItemClicked with "<its id>,<the previous id or -1>".
    void SetLastClickItem(const platform::Ref<CScrollViewItem>& item);

private:
    void SnapBackVertical();
    void SnapBackHorizontal();
    /// Sets the swiper's limits from the content extent and the display area.
    void SetSwiperLimits();
    void SetUpCamera();
};

} // namespace UI

/// "UI.CScrollViewer" with its records "UI.CSnap", "UI.CScrollViewCameraData" and "UI.CMessages".
void RegisterScrollViewerTypes(platform::TypeRegistry& registry);
