/*
 * Builds a list by cloning templates and lays the clones out one after another, then passes the
 * resulting extent to a swiper as its limits. A build runs StartToAddContent, AddContentItem for
 * each entry, then UpdateScrollViewItems; adding alone places nothing. The layout adds
 * m_OffsetPosition to each item it places and leaves the content length in m_MaxScrollViewArea,
 * which both the swiper limits and the snap-back read. While no touch is down, FixedUpdate eases
 * the offset back into range and runs the whole layout again for each correction. The part
 * functions share one search by name, which passes over destroyed items and parts without an
 * object.
 */
#include "interaction/lists/scroll_viewer.h"

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "interaction/lists/swiper.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "presentation/graphics/sprite.h"
#include "presentation/text/bitmap_font.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace UI {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using Item = CScrollViewItem;
using Part = CScrollViewItem::CDataItem;

namespace {

/// The parts of a live item whose name equals `name` (already lower-cased where the caller compares so) and whose
/// object exists; a destroyed item has none.
template <class F> void ForEachPart(const Ref<Item>& item, const std::string& name, F&& f) {
    // The callback returns true to go on to the next match and false to stop. Part names are
    // compared as stored, so a name holding a capital is not found by callers that lower-case
    // theirs.
    Item* live = item.get();
    if (!live) return;
    // Read the list again at each turn: a label's messages may change it.
    for (std::size_t i = 0; i < live->m_Items.size(); ++i) {
        // This reference points into m_Items of the item and may dangle once the callback changes
        // that list, so a callback should make the call that can change it its last use of the
        // part.
        Part& part = live->m_Items[i];
        if (part.m_Name != name || !part.m_Object) continue;
        if (!f(part)) return;
    }
}

/// Whether no finger is down: the touch controller has no current touch (or there is no controller).
bool NoCurrentTouch() {
    // A missing controller counts as no touch here, so the snap-back still runs without one;
    // Update decides the other way and keeps the drag.
    const CGame_Controller* controller = CGame_Controller::Instance();
    return !controller || !controller->Touch();
}

/// Sends a single message of the list with an argument text. A message that names no receiver and no action is
/// left unset by the designer and sends nothing; a fault in the send ends the send only, so that the list's own work
/// around it goes on.
void SendSingle(ComponentMessenger::MessageData& message, const std::string& arguments) {
    // Either a receiver or an action is enough to send; both must be absent for the message to be
    // skipped.
    if (!message.m_Script && message.m_Type == _ObjectFunction::None) return;
    try {
        message.SendWithArguments(arguments);
    } catch (const std::exception& fault) {
        platform::CountDroppedFault(fault);
    }
}

} // namespace

// --- engine moments -------------------------------------------------------------------------------------------------

void CScrollViewer::Start() {
    // This position serves only a build started before the first layout, because
    // UpdateScrollViewItems sets m_StartPosition to zero.
    if (m_ParentItem) m_StartPosition = m_ParentItem->transform().position();
    // The offset set in the designer becomes the resting place to which the snap-back returns.
    m_StoredScrollPosition = m_OffsetPosition;
}

void CScrollViewer::Update() {
    // The drag ends when the finger lifts, whether or not the swiper moved with it.
    if (m_ItemBeingDragged.handle() == platform::ObjectHandle{}) return;
    if (!CGame_Controller::Instance() || CGame_Controller::Instance()->Touch()) return;
    // Cleared before the send, so that a handler can start a new drag and a fault in the send
    // cannot make the release repeat at each frame.
    m_ItemBeingDragged = Ref<Item>();
    try {
        m_Messages.m_OnItemDragRelease.Send(Ref<platform::Component>(), Ref<GameObject>());
    } catch (const std::exception& fault) {
        platform::CountDroppedFault(fault);
    }
}

void CScrollViewer::FixedUpdate() {
    if (m_SnapSettings.m_SnapBack && NoCurrentTouch()) {
        if (m_ScrollDirection == enums::_DIRECTION::Vertical)
            SnapBackVertical();
        else if (m_ScrollDirection == enums::_DIRECTION::Horizontal)
            SnapBackHorizontal();
    }
    // The count limits the attempts: a camera or texture assigned after it has run out is not
    // picked up. Once m_InternalCamera is set, the remaining steps only count down.
    if (m_HaveWeOffsetTouchArea > 0) {
        --m_HaveWeOffsetTouchArea;
        if (!m_InternalCamera) SetUpCamera();
    }
}

void CScrollViewer::SnapBackVertical() {
    const float M = m_MaxScrollViewArea.y;
    const float A = m_ActualScrollArea.y;
    const float S = m_StoredScrollPosition.y;
    float p = m_OffsetPosition.y;
    // The far end of the scroll range when the content is longer than the area. With M = 1000, A =
    // 600 and S = 0 it is 400.
    const float a = std::fabs(A - M) + S;
    if (M > A && p > a) {
        const float d = a - p;
        if (d != 0 && std::fabs(d) <= m_BiasCheck) p = a;
        // Each step covers 0.4 of the remaining distance: with a = 400, an offset of 450 goes to
        // 430, then 418. Inside the bias window p is first put on a, so the result lands just
        // within the limit and this branch stops applying.
        m_OffsetPosition.y = p + kSnapBackFactor * d;
        UpdateScrollViewItems();
    } else if (p < S || (p > S && M < A)) {
        const float d = S - p;
        // Within the window the resting position moves to the offset, not the reverse. With S = 0
        // and p = -0.04, S becomes -0.04 and the offset -0.024, so S can drift by small amounts
        // over time.
        if (d != 0 && std::fabs(d) <= m_BiasCheck) m_StoredScrollPosition.y = p;
        m_OffsetPosition.y = p + kSnapBackFactor * d;
        UpdateScrollViewItems();
    }
}

void CScrollViewer::SnapBackHorizontal() {
    const float M = m_MaxScrollViewArea.x;
    const float A = m_ActualScrollArea.x;
    const float S = m_StoredScrollPosition.x;
    float p = m_OffsetPosition.x;
    const float a = std::fabs(A - M) + std::fabs(S);
    if (M > A && std::fabs(p) > a) {
        // The distance is taken from magnitudes because scrolling to the left makes the offset
        // negative. With a = 400 and p = -450, d is 50 and the offset becomes -430.
        const float d = std::fabs(p) - a;
        if (d != 0 && std::fabs(d) <= m_BiasCheck) p = -a;
        m_OffsetPosition.x = p + kSnapBackFactor * d;
        UpdateScrollViewItems();
    } else if (p > S || (p < S && M < A)) {
        const float d = S - p;
        if (d != 0 && std::fabs(d) <= m_BiasCheck) m_StoredScrollPosition.x = p;
        m_OffsetPosition.x = p + kSnapBackFactor * d;
        UpdateScrollViewItems();
    }
}

void CScrollViewer::SetUpCamera() {
    // An assigned camera wins whatever m_UseRenderToTexture says, and keeps its own layer mask,
    // size and clear settings; only its target changes.
    if (m_CameraData.m_Camera) {
        m_InternalCamera = m_CameraData.m_Camera;
        platform::RenderModule::SetTargetTexture(*m_InternalCamera, m_CameraData.m_ScrollViewTexture);
        return;
    }
    if (!m_CameraData.m_UseRenderToTexture) return;
    const int layer = m_CameraData.m_CameraLayerID;
    if (layer < 0 || layer > 31) {
        // The set-up is tried again on the following fixed steps, so the warning is limited to
        // one.
        platform::LogWarningOnce("CScrollViewer: camera layer out of range",
                                 std::string("[ CScrollViewer: the camera layer ") + std::to_string(layer) +
                                     " is not a layer from 0 to 31; the list makes no camera ]",
                                 this);
        return;
    }
    // Without a texture the camera would draw over the screen, cleared to transparent white.
    if (!m_CameraData.m_ScrollViewTexture) {
        platform::LogWarningOnce("CScrollViewer: no render texture",
                                 "[ CScrollViewer: render to texture without a texture; the list makes no camera ]",
                                 this);
        return;
    }
    // The camera sits on the list's own object, so it moves along when the layout anchors the list
    // to the top.
    platform::Camera* camera = gameObject().AddComponent<platform::Camera>();
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    camera->backgroundColor = platform::Color(1, 1, 1, 0);
    camera->orthographic = true;
    camera->orthographicSize = m_CameraData.m_OrthoSize;
    camera->depth = 2;
    // The mask has one bit per layer: layer 25 gives 33554432. The shift is done unsigned because
    // layer 31 reaches the sign bit of an int.
    camera->cullingMask = static_cast<int>(1u << static_cast<unsigned>(layer));
    camera->farClipPlane = 500;
    // A negative near plane puts the camera in the middle of its depth range, so content at the
    // same depth as the list, or up to 500 units in front or behind, is drawn.
    camera->nearClipPlane = -500;
    platform::RenderModule::SetTargetTexture(*camera, m_CameraData.m_ScrollViewTexture);
    m_InternalCamera = Ref<platform::Camera>(camera);
}

// --- building -------------------------------------------------------------------------------------------------------

void CScrollViewer::StartToAddContent() {
    // Items already in m_Items stay there. Unless ClearAssetObjects has run, the new ids start at
    // 0 again beside the old ones and GetItemViaID finds the older item first.
    m_InternalColumnCount = 0;
    m_AssetID = 0;
    m_CurrentPosition = m_StartPosition;
}

Ref<Item> CScrollViewer::AddContentItem(int templateId) {
    // The first template with the id wins, and an empty or destroyed template entry is passed
    // over.
    Item* source = nullptr;
    for (const Ref<Item>& content : m_ContentTypes)
        if (Item* t = content.get(); t && t->m_ID == templateId) {
            source = t;
            break;
        }
    if (!source) return Ref<Item>();

    GameObject& original = source->gameObject();
    // An object may carry several components of the item type, so the template is located by its
    // place among the components and the copy's item is taken from the same place.
    std::size_t index = 0;
    for (platform::Component* c : original.components()) {
        if (c == source) break;
        ++index;
    }
    // The origin is only a temporary place; the next UpdateScrollViewItems gives the copy its real
    // position.
    GameObject* copy = platform::Instantiate(original, Vector3::zero(), platform::Quaternion::identity());
    copy->SetActive(true);
    Ref<Item> item(dynamic_cast<Item*>(copy->components().at(index)));
    m_Items.push_back(item);
    if (m_ParentItem) copy->transform().SetParent(&m_ParentItem->transform(), true);
    item->m_ActualObject = Ref<GameObject>(copy);
    item->m_ScrollViewer = Ref<CScrollViewer>(this);
    // The copy arrives with the template's id, which is replaced by the running item id: the first
    // copy of template 7 becomes item 0. From here on the item no longer tells which template it
    // came from.
    item->m_ID = m_AssetID;
    m_AssetID += 1;
    return item;
}

// Recomputes everything from m_Items, so it can be called again after each change of the items,
// their sizes or the offset. With m_AnchorToTop and no application shell it throws before an item
// is moved.
void CScrollViewer::UpdateScrollViewItems() {
    // Item ids run on from StartToAddContent: items added after a layout get ids of their own.
    m_InternalColumnCount = 0;
    m_StartPosition = Vector3::zero();
    m_CurrentPosition = Vector3::zero();
    platform::Vector2 total{0, 0};
    if (m_AnchorToTop) {
        const Game* shell = Game::Instance();
        if (!shell) throw platform::MissingReference("CScrollViewer: no application shell is registered");
        transform().setPosition(Vector3(0, shell->m_UIData.m_CalcPixelHeight / 2, -m_OffsetPosition.z));
    }

    const bool horizontal = m_ScrollDirection == enums::_DIRECTION::Horizontal;
    bool collapsed = false;
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        Item* item = m_Items[i].get();
        if (!item) continue;
        // Sizes go by slot in m_Items, and a destroyed item still uses up its slot. Whoever
        // removes an item from a horizontal list has to remove its size entry as well to keep the
        // rest aligned.
        if (horizontal && i < m_VariableItemSizes.size()) item->m_Size.x = m_VariableItemSizes[i];
        GameObject& object = item->gameObject();
        object.SetActive(true);
        // Set by the first item that is not expanded. That item stays active where it stands and
        // adds nothing to the extent, while the live items after it are hidden.
        if (collapsed) {
            object.SetActive(false);
            continue;
        }
        if (item->m_Expanded) {
            object.transform().setLocalPosition(m_CurrentPosition + m_OffsetPosition);
            // An invisible item is switched off but still advances the cursor below, so it leaves
            // a gap of its own size.
            object.SetActive(item->m_Visible);
            // Both axes advance whatever the scroll direction. Items of size (0, 50) land at y 0,
            // -50 and -100 plus the offset; a vertical item with a width would also push the next
            // one to the right.
            const platform::Vector2 step(item->m_Size.x, -item->m_Size.y);
            m_CurrentPosition += Vector3(step.x, step.y, 0);
            total += step;
        } else {
            collapsed = true;
        }
    }
    // The signs differ by axis: three items 50 high give a vertical extent of 150, while three
    // items 100 wide give a horizontal extent of -300. The limits and the snap-back rely on this,
    // and the other axis keeps its old value.
    if (horizontal)
        m_MaxScrollViewArea.x = -total.x;
    else if (m_ScrollDirection == enums::_DIRECTION::Vertical)
        m_MaxScrollViewArea.y = -total.y;

    if (m_Swiper) SetSwiperLimits();
    // Runs after the extent and the limits are set, so handlers see the finished layout.
    Util::ProcessMessages(m_Messages.m_OnItemsUpdates, static_cast<platform::Component*>(nullptr));
    m_CurrentPosition.y = 0;
}

void CScrollViewer::SetSwiperLimits() {
    marlint::UI::Widgets::CSwiper& swiper = *m_Swiper;
    // Without a display area, quad data or renderer the bounds of the last successful read stay in
    // use.
    if (marlint::UI::CSprite* area = m_DisplayArea.get(); area && area->m_InternalQuadData) {
        if (platform::Renderer* renderer = area->gameObject().GetComponent<platform::Renderer>())
            m_DisplayBounds = renderer->bounds();
    }
    // The locked axes are bit flags. A locked axis counts as having no extent, so a list locked
    // along its own scroll direction gets zero limits and cannot scroll.
    const int locked = static_cast<int>(swiper.m_LockedAxis);
    const float ax = (locked & static_cast<int>(enums::_LockAxis::X)) ? 0 : m_MaxScrollViewArea.x;
    const float ay = (locked & static_cast<int>(enums::_LockAxis::Y)) ? 0 : m_MaxScrollViewArea.y;
    // Extents are half sizes, so they are doubled to get the full width and height of the window.
    const float W = m_DisplayBounds.extents.x * 2;
    const float H = m_DisplayBounds.extents.y * 2;
    if (m_ScrollDirection == enums::_DIRECTION::Vertical) {
        if (std::fabs(ay) > H) {
            float halfFirst = 0;
            if (!m_ContentTypes.empty() && m_ContentTypes.front()) halfFirst = m_ContentTypes.front()->m_Size.y / 2;
            swiper.SetMinLimits(Vector3::zero());
            // The vertical range runs from 0 up to the content beyond the window plus half the
            // height of the first template. An extent of 1000 in a window of 600 with a first
            // template 50 high gives 1000 - 600 + 25 = 425.
            swiper.SetMaxLimits(Vector3(ax, ay - H + halfFirst, 0));
        } else {
            swiper.m_MinPosition = Vector3::zero();
            swiper.m_MaxPosition = Vector3::zero();
        }
    } else if (m_ScrollDirection == enums::_DIRECTION::Horizontal) {
        // The horizontal extent is negative, so the range lies below zero: -1000 with a window of
        // 600 gives a minimum of -400 and a maximum of 0. Content that fits in the window gets no
        // range.
        swiper.m_MinPosition = std::fabs(ax) > W ? Vector3(ax + W, ay, 0) : Vector3::zero();
        swiper.m_MaxPosition = Vector3::zero();
    }
}

void CScrollViewer::ClearAssetObjects() {
    // The objects must be destroyed while the references still lead to them. No layout follows, so
    // the extent and the swiper limits keep their old values until the next UpdateScrollViewItems.
    for (const Ref<Item>& item : m_Items)
        if (item && item->m_ActualObject) platform::Object::Destroy(item->m_ActualObject.get());
    m_Items.clear();
}

// --- parts of an item -----------------------------------------------------------------------------------------------

void CScrollViewer::ModifyScrollViewText(const Ref<Item>& item, const std::string& name, const std::string& text) {
    ForEachPart(item, platform::ToLowerInvariant(name), [&](Part& part) {
        if (part.m_Type != Item::_Type::Font) return true;
        // A text part whose object lacks a label is skipped without notice, and the search goes on
        // so that parts sharing the name all get the text.
        if (auto* label = part.m_Object->GetComponent<marlint::UI::CBaseBitmapFont>()) label->SetText(text, false);
        return true;
    });
}

void CScrollViewer::ModifyScrollViewText(const Ref<Item>& item, const std::string& name, const std::string& text,
                                         float& pixelWidth) {
    pixelWidth = 0;
    ModifyScrollViewText(item, name, text);
}

void CScrollViewer::ModifyScrollViewGraphic(const Ref<Item>& item, const std::string& name,
                                            const std::string& resource) {
    ForEachPart(item, platform::ToLowerInvariant(name), [&](Part& part) {
        if (part.m_Type != Item::_Type::Graphic) return true;
        if (auto* sprite = part.m_Object->GetComponent<marlint::UI::CSprite>()) sprite->UpdateResource(resource);
        return true;
    });
}

void CScrollViewer::ModifyScrollViewGraphicUsingUniqueTexture(const Ref<Item>& item, const std::string& name,
                                                              const std::shared_ptr<platform::Texture>& texture) {
    ForEachPart(item, platform::ToLowerInvariant(name), [&](Part& part) {
        if (part.m_Type != Item::_Type::Graphic) return true;
        if (auto* sprite = part.m_Object->GetComponent<marlint::UI::CSprite>()) {
            // A texture of another kind casts to null, which clears the sprite's own texture
            // instead of leaving the old one.
            sprite->m_Misc.m_Texture = std::dynamic_pointer_cast<platform::Texture2D>(texture);
            sprite->UpdateObjectFromInspector(true);
        }
        return true;
    });
}

void CScrollViewer::EnableObjectWithinScrollViewItem(const Ref<Item>& item, const std::string& name, bool value) {
    // The part type is not checked, so text parts, images and plain objects that share the name
    // are switched together.
    ForEachPart(item, platform::ToLowerInvariant(name), [&](Part& part) {
        part.m_Object->SetActive(value);
        return true;
    });
}

Ref<GameObject> CScrollViewer::GetObjectViaName(const Ref<Item>& item, const std::string& name) {
    Ref<GameObject> found;
    ForEachPart(item, platform::ToLowerInvariant(name), [&](Part& part) {
        found = part.m_Object;
        return false;
    });
    return found;
}

Ref<marlint::UI::CSprite> CScrollViewer::GetScrollViewGraphic(const Ref<Item>& item, const std::string& name) {
    Ref<marlint::UI::CSprite> found;
    ForEachPart(item, platform::ToLowerInvariant(name), [&](Part& part) {
        if (part.m_Type != Item::_Type::Graphic) return true;
        auto* sprite = part.m_Object->GetComponent<marlint::UI::CSprite>();
        // A graphic part without a sprite does not end the search; a later part of the same name
        // may still supply one.
        if (!sprite) return true;
        found = Ref<marlint::UI::CSprite>(sprite);
        return false;
    });
    return found;
}

std::string CScrollViewer::GetValueFromText(const Ref<Item>& item, const std::string& name) {
    std::string found;
    ForEachPart(item, platform::ToLowerInvariant(name), [&](Part& part) {
        if (part.m_Type != Item::_Type::Font) return true;
        auto* label = part.m_Object->GetComponent<marlint::UI::CBaseBitmapFont>();
        if (!label) return true;
        // An empty result can mean either that no label was found or that the label's text is
        // empty.
        found = label->DefaultText();
        return false;
    });
    return found;
}

// --- finding items --------------------------------------------------------------------------------------------------

Ref<Item> CScrollViewer::GetItemViaID(int id) {
    for (const Ref<Item>& item : m_Items)
        if (item && item->m_ID == id) return item;
    return Ref<Item>();
}

Ref<Item> CScrollViewer::GetContentItem(const std::string& name, const std::string& text) {
    const std::string wanted = platform::ToLowerInvariant(text);
    for (const Ref<Item>& item : m_Items) {
        bool match = false;
        // The name is passed on unchanged, unlike in the other searches, so the caller must give
        // it exactly as stored. The part type is not checked either; having a label is enough.
        ForEachPart(item, name, [&](Part& part) {
            auto* label = part.m_Object->GetComponent<marlint::UI::CBaseBitmapFont>();
            // A label without strings never matches, not even when the wanted text is empty.
            if (!label || label->Strings().empty()) return true;
            match = platform::ToLowerInvariant(label->Strings().front().m_Text) == wanted;
            return !match;
        });
        if (match) return item;
    }
    return Ref<Item>();
}

// --- selection, removal, dragging -----------------------------------------------------------------------------------

void CScrollViewer::SelectScrollViewItem(const Ref<Item>& item, const std::string& name, bool value) {
    if (m_SelectionType == _SelectionType::None) return;
    // This also hides the marker of the item itself and happens for value false too. It sends no
    // deselected messages, so handlers are not told about the item that loses its selection here.
    if (m_SelectionType == _SelectionType::Single) DeselectAllScrollViewItems(name);
    ForEachPart(item, platform::ToLowerInvariant(name), [&](Part& part) {
        part.m_Object->SetActive(value);
        return false;
    });
    // Sent after the marker has changed, so a handler that asks for the selection sees the new
    // state. The messages run even when the item has no part of that name.
    Util::ProcessMessages(value ? m_Messages.m_OnItemSelectedMessages : m_Messages.m_OnItemDeSelectedMessages,
                          static_cast<platform::Component*>(nullptr));
}

void CScrollViewer::DeselectAllScrollViewItems(const std::string& name) {
    const std::string lower = platform::ToLowerInvariant(name);
    for (const Ref<Item>& item : m_Items)
        ForEachPart(item, lower, [](Part& part) {
            part.m_Object->SetActive(false);
            return true;
        });
}

void CScrollViewer::GetSelectedItems(std::vector<Ref<Item>>& list, const std::string& name) {
    const std::string lower = platform::ToLowerInvariant(name);
    for (const Ref<Item>& item : m_Items)
        ForEachPart(item, lower, [&](Part& part) {
            // The hierarchy state is what counts: a marker that is switched on inside an item
            // hidden by the layout is not reported as selected. The list is not emptied first, so
            // results add to what the caller passed in.
            if (part.m_Object->activeInHierarchy()) list.push_back(item);
            return true;
        });
}

int CScrollViewer::GetSelectedId(const std::string& name) {
    const std::string lower = platform::ToLowerInvariant(name);
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        bool active = false;
        ForEachPart(m_Items[i], lower, [&](Part& part) {
            active = part.m_Object->activeInHierarchy();
            return !active;
        });
        // This is a position in m_Items, not an item id. After the first of the items 0, 1 and 2
        // is removed, position 0 holds item 1, so the result must not be passed to GetItemViaID.
        if (active) return static_cast<int>(i);
    }
    return -1;
}

void CScrollViewer::RemoveListViewItem(const std::string& name, const std::string& value) {
    const std::string lower = platform::ToLowerInvariant(name);
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        bool match = false;
        ForEachPart(m_Items[i], lower, [&](Part& part) {
            if (part.m_Type != Item::_Type::Font) return true;
            auto* label = part.m_Object->GetComponent<marlint::UI::CBaseBitmapFont>();
            // Compares the text as it was set, with case, which may differ from the displayed text
            // that GetValueFromText returns.
            match = label && label->m_Settings.m_UnmodifiedText == value;
            return !match;
        });
        if (!match) continue;
        // A match proves that the item is alive, so it can be dereferenced. Its object has to be
        // destroyed before the erase drops the reference to it.
        if (m_Items[i]->m_ActualObject) platform::Object::Destroy(m_Items[i]->m_ActualObject.get());
        m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
        UpdateScrollViewItems();
        // Only one item goes per call, and leaving at once avoids going on with an index that the
        // erase and the layout's handlers may have made stale. The remaining items keep their ids.
        return;
    }
}

void CScrollViewer::StartItemDrag(const Ref<Item>& item) {
    // A dragged item that has been destroyed no longer blocks a new drag, since its reference
    // tests as empty.
    if (m_ItemBeingDragged || !item) return;
    m_ItemBeingDragged = item;
    SendSingle(m_Messages.m_OnItemDragStart, std::to_string(item->m_ID));
}

void CScrollViewer::SetLastClickItem(const Ref<Item>& item) {
    // Read before the reference is replaced. Clicking item 2 after item 5 sends "2,5", and as the
    // first click "2,-1"; a previous item destroyed since then also gives -1. An empty item is
    // accepted and clears the memory.
    const int previous = m_LastClickedItem ? m_LastClickedItem->m_ID : -1;
    m_LastClickedItem = item;
    const int id = item ? item->m_ID : -1;
    SendSingle(m_Messages.m_OnItemClicked, std::to_string(id) + "," + std::to_string(previous));
}

} // namespace UI

// --- registration ----------------------------------------------------------------------------------------------------


void RegisterScrollViewerTypes(platform::TypeRegistry& reg) {
    using namespace UI;
    // Each string must repeat the name of the member beside it; the compiler does not check that
    // the two agree, so a rename has to change both.
    reg.record<CSnap>("UI.CSnap").field("m_SnapBack", &CSnap::m_SnapBack).field("m_SnapSize", &CSnap::m_SnapSize);
    using C = CScrollViewCameraData;
    reg.record<C>("UI.CScrollViewCameraData")
        .field("m_UseRenderToTexture", &C::m_UseRenderToTexture)
        .field("m_CameraLayerID", &C::m_CameraLayerID)
        .field("m_OrthoSize", &C::m_OrthoSize)
        .field("m_ScrollViewTexture", &C::m_ScrollViewTexture)
        .field("m_Camera", &C::m_Camera);
    reg.record<CMessages>("UI.CMessages")
        .field("m_OnItemClicked", &CMessages::m_OnItemClicked)
        .field("m_OnItemDragStart", &CMessages::m_OnItemDragStart)
        .field("m_OnItemDragRelease", &CMessages::m_OnItemDragRelease)
        .field("m_OnItemsUpdates", &CMessages::m_OnItemsUpdates)
        .field("m_OnItemSelectedMessages", &CMessages::m_OnItemSelectedMessages)
        .field("m_OnItemDeSelectedMessages", &CMessages::m_OnItemDeSelectedMessages);
    using S = CScrollViewer;
    // Run-time state such as m_Items, m_AssetID and the camera step count is registered along with
    // the designer fields, so a new member of either kind needs its own entry to be known to the
    // registry.
    reg.type<S>("UI.CScrollViewer")
        .field("m_ParentItem", &S::m_ParentItem)
        .field("m_DisplayArea", &S::m_DisplayArea)
        .field("m_Swiper", &S::m_Swiper)
        .field("m_ScrollDirection", &S::m_ScrollDirection)
        .field("m_SelectionType", &S::m_SelectionType)
        .field("m_AnchorToTop", &S::m_AnchorToTop)
        .field("m_OffsetPosition", &S::m_OffsetPosition)
        .field("m_ActualScrollArea", &S::m_ActualScrollArea)
        .field("m_SnapSettings", &S::m_SnapSettings)
        .field("m_CameraData", &S::m_CameraData)
        .field("m_ContentTypes", &S::m_ContentTypes)
        .field("m_Messages", &S::m_Messages)
        .field("m_BiasCheck", &S::m_BiasCheck)
        .field("m_Items", &S::m_Items)
        .field("m_LastClickedItem", &S::m_LastClickedItem)
        .field("m_ItemBeingDragged", &S::m_ItemBeingDragged)
        .field("m_MaxScrollViewArea", &S::m_MaxScrollViewArea)
        .field("m_StartPosition", &S::m_StartPosition)
        .field("m_CurrentPosition", &S::m_CurrentPosition)
        .field("m_StoredScrollPosition", &S::m_StoredScrollPosition)
        .field("m_DisplayBounds", &S::m_DisplayBounds)
        .field("m_VariableItemSizes", &S::m_VariableItemSizes)
        .field("m_InternalColumnCount", &S::m_InternalColumnCount)
        .field("m_HaveWeOffsetTouchArea", &S::m_HaveWeOffsetTouchArea)
        .field("m_InternalCamera", &S::m_InternalCamera)
        .field("m_AssetID", &S::m_AssetID);
}
