// The scroll list: adding items from templates, the layout along either direction and the swiper limits it sets,
// collapsing by a click, selection by marker parts, the item drag and its release, removal by a label's text, item
// ids, parts of destroyed items, the snap-back, the render-texture camera, and the demo filler.

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/register.h"
#include "interaction/lists/grid_layout.h"
#include "interaction/lists/scroll_view_demo.h"
#include "interaction/lists/scroll_view_item.h"
#include "interaction/lists/scroll_viewer.h"
#include "interaction/lists/swiper.h"
#include "interaction/register.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/testing/test_world.h"
#include "presentation/graphics/sprite.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/font_manager.h"
#include "tests/presentation/font_fixture.h"

#include "tests/support/pixel_shell.h"
#include "tests/support/recorders.h"
#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CFontManager;
using marlint::UI::CSprite;
using marlint::UI::Widgets::CSwiper;
using pegfall::testing::NoteCall;
using pegfall::testing::NoteTaker;
using platform::testing::TestWorld;
using Item = CScrollViewItem;

namespace {

// The render types may already be in the registry, so the MeshRenderer lookup decides whether they
// still need registering. The fixture's world and the fresh worlds of the later tests are all
// built with this function.
void RegisterAll(TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
    RegisterInteractionTypes(reg);
    pegfall::testing::RegisterRecorders(reg);
}

// Builds one atlas entry: a 64 x 64 image without trim or rotation whose uv covers the whole
// sheet. The 64 matters to the camera test, which works out from it which pixels the icon reaches.
std::string Image(const std::string& file, const std::string& id) {
    return R"(<Image id=")" + id + R"(" size="64,64" trimsize="64,64" trim="0,0,0,0" rotated="0" position="0,0" )" +
           R"(file=")" + file + R"(" sheet="0" area="1" uv="0,0,1,1"/>)";
}

/// The shell at one world unit per screen pixel, an atlas, a font "Rows_10_R" of digits and a few letters, a note
/// taker, and a vertical list on "List": items under "List/Content", moved by a swiper on "List", shown through a
/// 400 x 600 display area. Its template "Row" (id 0, 100 high) holds a label part "title", a marker part "marker"
/// (inactive) and an image part "icon".
class ScrollList : public ::testing::Test {
protected:
    // Declared first and so destroyed last. The raw pointers below refer to objects this world
    // holds, so they must not be used after it.
    TestWorld w{RegisterAll};
    pegfall::testing::PixelShell pixel;
    NoteTaker* notes = nullptr;
    UI::CScrollViewer* list = nullptr;
    CSwiper* swiper = nullptr;
    GameObject* content = nullptr;
    Item* row = nullptr;

    // Runs before each test. The atlas and the font are made before the sprites and labels that
    // name panel.png, icon.png and Rows_10_R, and the note list is emptied last so that a test
    // starts with no notes from the set-up.
    void SetUp() override {
        w.engine().SetScreenSize(1080, 1920);
        pixel = pegfall::testing::MakePixelShell(w);
        pegfall::testing::MakeTestAtlas(
            w, "test", "atlases/test",
            R"(<Settings><Sheets count="1"><Sheet id="0" file="atlases/test_sheet_0.png">)" + Image("panel.png", "0") +
                Image("icon.png", "1") + "</Sheet></Sheets></Settings>");
        std::vector<font_testing::LetterSpec> letters;
        // Row titles such as "Row 2" and the demo's A, B and C need just these characters. Each
        // letter is 6 wide and 10 high and is placed by its index: "R" is at index 11, so its
        // rectangle is "66,0,6,10".
        const std::string characters = "0123456789 RowABC";
        for (std::size_t i = 0; i < characters.size(); ++i)
            letters.push_back({std::string(1, characters[i]), std::to_string(6 * i) + ",0,6,10"});
        auto* fonts = w.Create("Fonts")->AddComponent<CFontManager>();
        // The manager is published as the static instance and given its font record before
        // LoadFontData runs, since that call takes its fonts from the record.
        CFontManager::Instance = Ref<CFontManager>(fonts);
        fonts->m_ScanViaInspector = true;
        fonts->m_InitialFontList = {font_testing::LibraryRecord(
            font_testing::Library({font_testing::FontElement("Rows", "10", "R", letters)}))};
        fonts->LoadFontData();
        notes = w.Create("Notes")->AddComponent<NoteTaker>();

        GameObject* listObject = w.Create("List");
        list = listObject->AddComponent<UI::CScrollViewer>();
        // Keeps the list at the origin. When this is set the list moves itself to the top of the
        // screen, which one test below turns on for itself.
        list->m_AnchorToTop = false;
        // Most tests need no camera, so the render texture is off here and the camera test turns
        // it on again.
        list->m_CameraData.m_UseRenderToTexture = false;
        content = Child(*listObject, "Content");
        list->m_ParentItem = Ref<GameObject>(content);
        swiper = listObject->AddComponent<CSwiper>();
        swiper->m_ObjectToUpdate = Ref<GameObject>(content);
        list->m_Swiper = Ref<CSwiper>(swiper);
        auto* area = Child(*listObject, "Area")->AddComponent<CSprite>();
        area->m_Misc.m_Filename = "panel.png";
        // With this set, m_AddToSize is the size itself and is not added to the 64 x 64 image: the
        // layout test reads a vertical extent of 300, which is half of 600 and not half of 664.
        area->m_Misc.m_SetAsActualSize = true;
        area->m_Misc.m_AddToSize = Vector2(400, 600);
        list->m_DisplayArea = Ref<CSprite>(area);
        row = MakeTemplate("Row", 0, 100);
        list->m_ContentTypes = {Ref<Item>(row)};
        // Call passes on the argument the list sends, so a click is noted as "1,-1" and a drag
        // start as "1". The NoteCall messages below note a fixed word instead.
        list->m_Messages.m_OnItemClicked = pegfall::testing::Call(notes, "Note");
        list->m_Messages.m_OnItemDragStart = pegfall::testing::Call(notes, "Note");
        list->m_Messages.m_OnItemDragRelease = NoteCall(notes, "released");
        list->m_Messages.m_OnItemsUpdates = {NoteCall(notes, "updated")};
        list->m_Messages.m_OnItemSelectedMessages = {NoteCall(notes, "selected")};
        list->m_Messages.m_OnItemDeSelectedMessages = {NoteCall(notes, "deselected")};
        // The display area's sprite builds on its first fixed step.
        pegfall::testing::RunFixedSteps(w, 2);
        // The notes begin empty for each test, whatever the set-up steps sent.
        notes->m_Notes.clear();
    }

    GameObject* Child(GameObject& parent, const std::string& name) {
        GameObject* child = w.Create(name);
        child->transform().SetParent(&parent.transform(), false);
        return child;
    }

    /// An inactive template object with a label part "title", a marker part "marker" and an image part "icon".
    Item* MakeTemplate(const std::string& name, int id, float height) {
        // The parts are named in lower case while their objects are capitalised, "title" on
        // "Title". Tests can therefore tell a search by part name from a search through the
        // transform tree.
        GameObject* go = w.Create(name);
        auto* item = go->AddComponent<Item>();
        item->m_ID = id;
        item->m_Size = Vector3(0, height, 0);
        auto* title = Child(*go, "Title")->AddComponent<CBaseBitmapFont>();
        title->m_Settings.m_FontName = "Rows_10_R";
        GameObject* marker = Child(*go, "Marker");
        // Selecting a row turns its marker on, so an inactive marker in the template means that
        // new copies start unselected.
        marker->SetActive(false);
        auto* icon = Child(*go, "Icon")->AddComponent<CSprite>();
        icon->m_Misc.m_Filename = "icon.png";
        item->m_Items = {{Item::_Type::Font, "title", Ref<GameObject>(&title->gameObject())},
                         {Item::_Type::Data, "marker", Ref<GameObject>(marker)},
                         {Item::_Type::Graphic, "icon", Ref<GameObject>(&icon->gameObject())}};
        // The template itself stays hidden. Its copies are active all the same, which the first
        // test checks.
        go->SetActive(false);
        return item;
    }

    // Adds one row and sets its title without laying the list out, so the caller runs
    // UpdateScrollViewItems when positions matter. The 0 is the template's m_ID and not an index
    // into m_ContentTypes.
    Ref<Item> Add(const std::string& title) {
        Ref<Item> item = list->AddContentItem(0);
        list->ModifyScrollViewText(item, "Title", title);
        return item;
    }

    /// A fresh list of `count` rows titled "Row 0", "Row 1", ..., laid out.
    void Fill(int count) {
        // Starts the ids again from 0. Tests that fill the list a second time call
        // ClearAssetObjects first.
        list->StartToAddContent();
        for (int i = 0; i < count; ++i)
            Add("Row " + std::to_string(i));
        // A single layout after all the rows are in, so one Fill leaves one "updated" note. Tests
        // that compare the whole note list clear it after filling.
        list->UpdateScrollViewItems();
    }

    // The index is the place in m_Items, not the item's id; the two differ once a row has been
    // removed. An index past the end throws from at().
    Item& At(int index) { return *list->m_Items.at(static_cast<std::size_t>(index)); }
    // The position is local to Content, so moving Content with the swiper does not change it.
    float Y(int index) { return At(index).transform().localPosition().y; }
    bool Active(int index) { return At(index).gameObject().activeSelf(); }
    std::string Title(const Ref<Item>& item) { return list->GetValueFromText(item, "title"); }
};

// --- adding and laying out ------------------------------------------------------------------------------------------

TEST_F(ScrollList, AddedItemsAreCopiesUnderTheParentWithIdsAndParts) {
    Fill(3);
    // An assertion that stops the test, because the loop below would index past the end of a
    // shorter list.
    ASSERT_EQ(list->ItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        Item& item = At(i);
        EXPECT_NE(&item, row) << "a copy, not the template";
        EXPECT_EQ(item.m_ID, i);
        EXPECT_EQ(item.transform().parent(), &content->transform());
        EXPECT_TRUE(item.gameObject().activeInHierarchy());
        EXPECT_EQ(item.m_ActualObject.get(), &item.gameObject());
        EXPECT_EQ(item.m_ScrollViewer.get(), list);
        // The parts point into the copy.
        EXPECT_TRUE(item.m_Items.at(0).m_Object->transform().IsChildOf(&item.transform()));
        EXPECT_EQ(Title(list->m_Items[static_cast<std::size_t>(i)]), "Row " + std::to_string(i));
    }
    EXPECT_FALSE(row->gameObject().activeSelf()) << "the template stays as it was";
    // An unknown template id gives an empty reference and adds no item, as the count on the next
    // line confirms.
    EXPECT_FALSE(list->AddContentItem(7)) << "no template has id 7";
    EXPECT_EQ(list->ItemCount(), 3);
}

TEST_F(ScrollList, VerticalLayoutSetsTheSwiperLimitsFromTheDisplayArea) {
    // The y part of the trim is added to the maximum, but just when the content is longer than the
    // display. Three rows (300) and six rows (exactly 600) give 0 without the 40; seven rows give
    // 700 - 600 + 50 + 40 = 190.
    swiper->m_TrimScrollExtents = Vector4(0, 40, 0, 0);
    struct Case {
        int items;
        float maxY;
    };
    // 12 rows of 100 in a display 600 high, first template 100 high: 1200 - 600 + 50, plus the trim.
    const std::vector<Case> cases = {{12, 650 + 40}, {3, 0}, {6, 0}, {7, 190}};
    for (const Case& c : cases) {
        // Values the layout would not produce, so the zero limits expected below prove that it
        // wrote both of them and did not leave them as they were.
        swiper->m_MinPosition = swiper->m_MaxPosition = Vector3(9, 9, 9);
        list->ClearAssetObjects();
        Fill(c.items);
        EXPECT_FLOAT_EQ(list->m_DisplayBounds.extents.y, 300);
        // The full length of the content, positive for a vertical list. The horizontal test below
        // finds the same field negative.
        EXPECT_FLOAT_EQ(list->m_MaxScrollViewArea.y, 100.0f * static_cast<float>(c.items));
        EXPECT_EQ(swiper->m_MaxPosition, Vector3(0, c.maxY, 0)) << c.items << " items";
        EXPECT_EQ(swiper->m_MinPosition, Vector3::zero()) << c.items << " items";
        for (int i = 0; i < c.items; ++i)
            EXPECT_FLOAT_EQ(Y(i), -100.0f * static_cast<float>(i));
    }
    // One note for each filled case: neither clearing the list nor adding a row sends "updated",
    // just the layout does.
    EXPECT_EQ(notes->Count("updated"), static_cast<int>(cases.size()));
}

TEST_F(ScrollList, HorizontalLayoutTakesVariableSizesAndSetsTheMinimum) {
    list->m_ScrollDirection = enums::_DIRECTION::Horizontal;
    list->m_OffsetPosition = Vector3(10, 5, 0);
    // With no size in the template, the spacing below can come just from the variable sizes, one
    // per item in the order they are added.
    row->m_Size = Vector3::zero();
    list->VariableItemSizes() = {200, 300, 400};
    Fill(3);
    // Each item starts where the one before it ends, beginning at the offset: 10, then 10 + 200 =
    // 210, then 210 + 300 = 510. The last size, 400, counts towards the total of 900 but places
    // nothing.
    EXPECT_FLOAT_EQ(At(0).transform().localPosition().x, 10);
    EXPECT_FLOAT_EQ(At(1).transform().localPosition().x, 210);
    EXPECT_FLOAT_EQ(At(2).transform().localPosition().x, 510);
    // The offset's y is kept across the scroll direction, so all the items stay on the line at 5.
    EXPECT_FLOAT_EQ(At(2).transform().localPosition().y, 5);
    EXPECT_FLOAT_EQ(list->m_MaxScrollViewArea.x, -900);
    // 900 of content in a display 400 wide.
    EXPECT_EQ(swiper->m_MinPosition, Vector3(-500, 0, 0));
    // A horizontal list moves left to show its end, so its limit is the minimum, 400 - 900 = -500,
    // and the maximum stays at zero.
    EXPECT_EQ(swiper->m_MaxPosition, Vector3::zero());
}

TEST_F(ScrollList, AnchoredToTheTopOfTheScreen) {
    list->m_AnchorToTop = true;
    list->m_OffsetPosition = Vector3(0, 0, 3);
    Fill(2);
    // The y is half of the shell's calculated pixel height, and the offset's z comes out negated,
    // 3 as -3.
    EXPECT_EQ(list->transform().position(), Vector3(0, pixel.shell->m_UIData.m_CalcPixelHeight / 2, -3));
}

// --- clicks, ids, selection -----------------------------------------------------------------------------------------

TEST_F(ScrollList, ClickingAnItemCollapsesTheItemsAfterItAndAgainShowsThem) {
    Fill(5);
    // Drops the "updated" note that Fill left, since the whole list of notes is compared at the
    // end.
    notes->m_Notes.clear();
    // Through the item's message target, as a sprite's click list reaches it.
    At(1).gameObject().SendMessage("Clicked", Arg(std::string()));
    EXPECT_FALSE(At(1).m_Expanded);
    EXPECT_TRUE(Active(0));
    EXPECT_TRUE(Active(1)) << "the clicked item stays";
    EXPECT_FLOAT_EQ(Y(1), -100);
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(Active(i)) << i;

    // A second click on the same item flips m_Expanded back, so the items after it return to the
    // places they had.
    At(1).Clicked("");
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Active(i)) << i;
        EXPECT_FLOAT_EQ(Y(i), -100.0f * static_cast<float>(i));
    }
    At(3).Clicked("");
    // "<item id>,<previous item id>".
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"1,-1", "updated", "1,1", "updated", "3,1", "updated"}));
}

TEST_F(ScrollList, AClickLaysTheListOutWhetherTheClickMessageIsUnsetOrFails) {
    Fill(3);
    list->m_Messages.m_OnItemClicked = ComponentMessenger::MessageData();
    // Item 0 is clicked three times in this test and flips each time, so item 1 must be hidden,
    // shown and hidden again. A click that skipped its layout would leave the state of the step
    // before and fail the check.
    At(0).Clicked("");
    EXPECT_FALSE(Active(1)) << "no click message set";
    EXPECT_EQ(DroppedFaultCount(), 0);

    // A receiver that is gone sends nothing either.
    auto* gone = w.Create("Gone")->AddComponent<NoteTaker>();
    list->m_Messages.m_OnItemClicked = pegfall::testing::Call(gone, "Note");
    // Destroyed immediately, so that the reference in the message is already dead at the click
    // below.
    Object::DestroyImmediate(&gone->gameObject());
    At(0).Clicked("");
    EXPECT_TRUE(Active(1));
    EXPECT_EQ(DroppedFaultCount(), 0);

    // An enable action without its object fails: the fault ends the send, and the layout still runs.
    list->m_Messages.m_OnItemClicked = ComponentMessenger::MessageData();
    list->m_Messages.m_OnItemClicked.m_Type = _ObjectFunction::Enable;
    At(0).Clicked("");
    EXPECT_FALSE(Active(1));
    EXPECT_EQ(DroppedFaultCount(), 1);
    // The clicked item is remembered even though its message failed.
    EXPECT_EQ(list->m_LastClickedItem.get(), &At(0));
}

TEST_F(ScrollList, IdsRunOnAfterALayoutAndRestartWithANewList) {
    Fill(3);
    // StartToAddContent is not called here, so the count goes on from the ids 0 to 2 that Fill
    // gave out.
    const Ref<Item> late = Add("Late");
    list->UpdateScrollViewItems();
    EXPECT_EQ(late->m_ID, 3) << "an item added after a layout gets an id of its own";
    EXPECT_EQ(list->GetItemViaID(3), late);
    EXPECT_EQ(list->GetItemViaID(0).get(), &At(0));
    EXPECT_FALSE(list->GetItemViaID(4));

    list->ClearAssetObjects();
    // Calling this after the clear makes the next id 0 again.
    list->StartToAddContent();
    EXPECT_EQ(Add("First")->m_ID, 0);
}

TEST_F(ScrollList, SelectionByMarkerParts) {
    Fill(3);
    notes->m_Notes.clear();
    // Reads the selection back as ids in list order. It asks for "Marker" although the part is
    // named "marker", so the search by name must ignore case.
    const auto selected = [&] {
        std::vector<Ref<Item>> items;
        list->GetSelectedItems(items, "Marker");
        std::vector<int> ids;
        for (const Ref<Item>& item : items)
            ids.push_back(item->m_ID);
        return ids;
    };

    // The selection type has not been set yet, and with its default the call changes no marker and
    // sends no message.
    list->SelectScrollViewItem(list->m_Items[0], "marker", true);
    EXPECT_EQ(list->GetSelectedId("marker"), -1) << "selection None selects nothing";
    EXPECT_TRUE(notes->m_Notes.empty());

    list->m_SelectionType = UI::_SelectionType::Single;
    list->SelectScrollViewItem(list->m_Items[0], "Marker", true);
    list->SelectScrollViewItem(list->m_Items[2], "Marker", true);
    EXPECT_EQ(selected(), std::vector<int>{2}) << "a single selection hides the other items' markers";
    EXPECT_EQ(list->GetSelectedId("MARKER"), 2);

    // Changing the type keeps the current selection: item 2 stays selected and item 0 joins it.
    list->m_SelectionType = UI::_SelectionType::Multi;
    list->SelectScrollViewItem(list->m_Items[0], "marker", true);
    EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
    list->SelectScrollViewItem(list->m_Items[2], "marker", false);
    EXPECT_EQ(selected(), std::vector<int>{0});
    // Three selecting calls and one deselecting call make four notes. Item 0 losing its marker to
    // item 2 under the single selection adds no "deselected" note.
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"selected", "selected", "selected", "deselected"}));

    list->DeselectAllScrollViewItems("marker");
    EXPECT_EQ(list->GetSelectedId("marker"), -1);
}

TEST_F(ScrollList, PartsAreFoundByName) {
    Fill(2);
    const Ref<Item> item = list->m_Items[1];
    EXPECT_EQ(list->GetObjectViaName(item, "Marker").get(), &item->transform().Find("Marker")->gameObject());
    EXPECT_EQ(&list->GetScrollViewGraphic(item, "icon")->gameObject(), &item->transform().Find("Icon")->gameObject());
    // The part exists but is of type Font, so a search by name alone would wrongly find it.
    EXPECT_FALSE(list->GetScrollViewGraphic(item, "title")) << "a label part is no graphic";
    // An unknown part gives an empty string or an empty reference and not a fault, so callers must
    // check what they get.
    EXPECT_EQ(list->GetValueFromText(item, "nothing"), "");
    EXPECT_FALSE(list->GetObjectViaName(item, "nothing"));

    list->EnableObjectWithinScrollViewItem(item, "marker", true);
    EXPECT_TRUE(list->GetObjectViaName(item, "marker")->activeSelf());
    list->ModifyScrollViewGraphic(item, "icon", "panel.png");
    EXPECT_EQ(list->GetScrollViewGraphic(item, "icon")->m_Misc.m_Filename, "panel.png");

    // By the first laid-out line of a part named exactly as given, without case.
    EXPECT_EQ(list->GetContentItem("title", "ROW 1"), item);
    EXPECT_FALSE(list->GetContentItem("Title", "row 1")) << "the part name is compared as given";
    // The item's own method also ignores the case of the part name, as the list's
    // ModifyScrollViewText does.
    item->ModifyItemText("TITLE", "Row 9");
    EXPECT_EQ(Title(item), "Row 9");
}

// --- removal and destroyed items ------------------------------------------------------------------------------------

TEST_F(ScrollList, RemoveListViewItemRemovesByTheTextAsSetAndLaysOutAgain) {
    Fill(4);
    // Taken before the removal, because At(1) refers to the next row afterwards.
    GameObject* second = &At(1).gameObject();
    // The case rules here are the reverse of GetContentItem's: the part name "Title" matches the
    // part "title", but the value must equal the text exactly.
    list->RemoveListViewItem("Title", "row 1");
    EXPECT_EQ(list->ItemCount(), 4) << "a value that differs in case removes nothing";

    list->RemoveListViewItem("Title", "Row 1");
    ASSERT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(Title(list->m_Items[1]), "Row 2");
    EXPECT_FLOAT_EQ(Y(1), -100) << "the rows after it move up";
    EXPECT_FLOAT_EQ(Y(2), -200);
    const Ref<GameObject> removed(second);
    // The object outlives the removal until a frame has run, which is why the reference above can
    // still be made after the item has left the list.
    w.RunFrames(1);
    EXPECT_FALSE(removed) << "its object is destroyed";

    list->ClearAssetObjects();
    EXPECT_EQ(list->ItemCount(), 0);
    w.RunFrames(1);
    // Checked after a frame for the same reason: ClearAssetObjects empties the item list at once,
    // while the objects go with the frame.
    EXPECT_EQ(content->transform().childCount(), 0);
}

TEST_F(ScrollList, ARowDestroyedByARebuildIsSkippedAndTheLiveRowsAreRenamed) {
    Fill(3);
    const Ref<Item> remembered = list->m_Items[1];
    list->ClearAssetObjects();
    w.RunFrames(1);
    // The rest of the test depends on this reference being dead, so the test stops here if the
    // object is still alive.
    ASSERT_FALSE(remembered);
    Fill(3);

    // Renaming through a dead reference must do nothing: no exception, and "Alice" must not turn
    // up in one of the new rows, which the loop below checks.
    EXPECT_NO_THROW(list->ModifyScrollViewText(remembered, "title", "Alice"));
    EXPECT_FALSE(list->GetObjectViaName(remembered, "title"));
    EXPECT_EQ(list->GetValueFromText(remembered, "title"), "");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Title(list->m_Items[static_cast<std::size_t>(i)]), "Row " + std::to_string(i));

    // A row whose label part went keeps its other label part of that name renamed.
    Item& live = At(0);
    auto* second = Child(live.gameObject(), "Title2")->AddComponent<CBaseBitmapFont>();
    second->m_Settings.m_FontName = "Rows_10_R";
    live.m_Items.push_back({Item::_Type::Font, "title", Ref<GameObject>(&second->gameObject())});
    // The destroyed label comes first in m_Items, so the rename has to pass over a dead part to
    // reach the second label of the same name.
    Object::DestroyImmediate(&live.transform().Find("Title")->gameObject());
    EXPECT_NO_THROW(list->ModifyScrollViewText(list->m_Items[0], "title", "Bob"));
    EXPECT_EQ(second->m_Settings.m_UnmodifiedText, "Bob");
    // The layout goes on past a destroyed item.
    Object::DestroyImmediate(&At(1).gameObject());
    EXPECT_NO_THROW(list->UpdateScrollViewItems());
    // The destroyed item keeps its entry in m_Items but takes up no space, so the row at index 2
    // moves up to the second place, -100.
    EXPECT_FLOAT_EQ(Y(2), -100);
}

// --- dragging -------------------------------------------------------------------------------------------------------

TEST_F(ScrollList, AnItemDragIsReleasedWhenTheFingerLiftsThoughTheSwiperStayedStill) {
    Fill(3);
    notes->m_Notes.clear();
    const Vector2 point(540, 960);
    w.PressTouch(0, point);
    // A frame has to pass before the press counts as a finger that is down.
    w.RunFrames(1);
    At(1).gameObject().SendMessage("StartDrag", Arg(std::string()));
    // A start while another item is being dragged is ignored. It sends no message either, since
    // the notes below hold just the "1" of the first drag.
    list->StartItemDrag(list->m_Items[2]);
    EXPECT_EQ(list->m_ItemBeingDragged.get(), &At(1)) << "one drag at a time";
    w.RunFrames(2);
    EXPECT_EQ(list->m_ItemBeingDragged.get(), &At(1)) << "held while the finger is down";
    // The touch has not moved, so the swiper reports no drag. The release must then come from the
    // finger lifting, not from a change in the swiper's state.
    ASSERT_EQ(swiper->m_DragState, CSwiper::_DragState::None);

    w.ReleaseTouch(0, point);
    w.RunFrames(2);
    EXPECT_FALSE(list->m_ItemBeingDragged);
    EXPECT_EQ(notes->m_Notes, (std::vector<std::string>{"1", "released"}));

    list->StartItemDrag(list->m_Items[2]);
    EXPECT_EQ(list->m_ItemBeingDragged.get(), &At(2)) << "a new drag starts after the release";
}

// --- snap-back ------------------------------------------------------------------------------------------------------

TEST_F(ScrollList, SnapBackPullsTheOffsetToItsRestWhileNoFingerIsDown) {
    Fill(12);
    list->m_ActualScrollArea = Vector2(0, 0);
    struct Case {
        float from;
        float rest;
    };
    // Past the end of the content (1200 of content, rest 0) and before its start.
    for (const Case c : {Case{1300, 1200}, Case{-50, 0}}) {
        // Both the stored position and the offset are set again, so the second case does not start
        // from where the first one ended.
        list->m_StoredScrollPosition = Vector3::zero();
        list->m_OffsetPosition = Vector3(0, c.from, 0);
        pegfall::testing::RunFixedSteps(w, 1);
        const float first = list->m_OffsetPosition.y;
        // One fixed step closes 0.4 of the gap: 1300 moves to 1260 on its way to 1200, and -50
        // moves to -30 on its way to 0.
        EXPECT_NEAR(first, c.from + 0.4f * (c.rest - c.from), 1e-3) << c.from;
        EXPECT_FLOAT_EQ(Y(0), first) << "the items follow the offset";
        // With 0.6 of the gap left after each step, 31 steps shrink even the larger gap of 100 to
        // far less than the 0.1 allowed.
        pegfall::testing::RunFixedSteps(w, 30);
        EXPECT_NEAR(list->m_OffsetPosition.y, c.rest, 0.1) << c.from;
    }

    w.PressTouch(0, Vector2(540, 960));
    w.RunFrames(1);
    list->m_OffsetPosition = Vector3(0, -50, 0);
    // The offset starts out of range as in the second case above, so it would move within these
    // steps if the finger did not hold it.
    pegfall::testing::RunFixedSteps(w, 3);
    EXPECT_FLOAT_EQ(list->m_OffsetPosition.y, -50) << "held while a finger is down";
}

// --- the camera -----------------------------------------------------------------------------------------------------

TEST_F(ScrollList, TheListCameraDrawsItsLayerIntoTheRenderTexture) {
    auto texture = std::make_shared<RenderTexture>(64, 64, 24);
    texture->Create();
    list->m_CameraData.m_UseRenderToTexture = true;
    list->m_CameraData.m_ScrollViewTexture = texture;
    list->m_CameraData.m_OrthoSize = 100;
    Fill(1);
    // The layer is set on the parts because they are the objects that get drawn. It matches the
    // list's camera layer, which this test leaves at its default and reads back below as the mask
    // 1 << 25.
    At(0).transform().Find("Icon")->gameObject().layer = 25;
    At(0).transform().Find("Title")->gameObject().layer = 25;
    // Camera set-up depends on this step counter, and the fixture has already run fixed steps with
    // the render texture turned off. Setting it again lets the steps below do the set-up with the
    // texture.
    list->m_HaveWeOffsetTouchArea = UI::CScrollViewer::kCameraSetUpSteps;
    pegfall::testing::RunFixedSteps(w, 3);

    Camera* camera = list->m_InternalCamera.get();
    ASSERT_TRUE(camera);
    EXPECT_EQ(&camera->gameObject(), &list->gameObject());
    EXPECT_EQ(RenderModule::TargetTexture(*camera), texture);
    EXPECT_EQ(camera->cullingMask, 1 << 25);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 100);
    EXPECT_FLOAT_EQ(camera->depth, 2);
    // The camera sits on the list's object, at the same depth as the rows. An orthographic camera
    // with a near plane behind it still draws what lies at its own depth.
    EXPECT_FLOAT_EQ(camera->nearClipPlane, -500);
    // Several steps have run since the counter was set, so a set-up that repeated itself would
    // leave more than one camera here.
    EXPECT_EQ(list->gameObject().GetComponents<Camera>().size(), 1u) << "one camera however many steps";

    // The icon (64 x 64 at the camera's centre) is drawn; the corners keep the clear colour.
    const platform::Image pixels = texture->ReadPixels();
    // An orthographic size of 100 shows 200 units across 64 pixels, so the 64-unit icon covers
    // about 20 pixels around the centre. Pixel (32, 32) lies inside it and (0, 0) well outside.
    EXPECT_GT(pixels.at(32, 32).a, 0);
    EXPECT_EQ(pixels.at(0, 0).a, 0);
}

TEST_F(ScrollList, WithoutATextureOrAValidLayerTheListMakesNoCamera) {
    struct Case {
        bool texture;
        int layer;
        const char* log;
    };
    // Each case breaks one condition: the first has a valid layer but no texture, the second a
    // texture but layer 40, beyond the 32 layers a culling mask can hold.
    for (const Case c : {Case{false, 25, "without a texture"}, Case{true, 40, "is not a layer"}}) {
        // A world for each case, so that the log searched below holds just that case's messages.
        TestWorld fresh{RegisterAll};
        auto* viewer = fresh.Create("List")->AddComponent<UI::CScrollViewer>();
        viewer->m_AnchorToTop = false;
        viewer->m_CameraData.m_CameraLayerID = c.layer;
        if (c.texture) viewer->m_CameraData.m_ScrollViewTexture = std::make_shared<RenderTexture>(8, 8, 24);
        pegfall::testing::RunFixedSteps(fresh, 6);
        EXPECT_FALSE(viewer->m_InternalCamera) << c.log;
        EXPECT_FALSE(viewer->gameObject().GetComponent<Camera>()) << c.log;
        EXPECT_TRUE(fresh.log().Contains(c.log)) << c.log;
    }
}

TEST_F(ScrollList, AGivenCameraGetsTheTexture) {
    auto texture = std::make_shared<RenderTexture>(8, 8, 24);
    auto* given = w.Create("ListCamera")->AddComponent<Camera>();
    // The fixture leaves m_UseRenderToTexture off, yet a camera assigned here is still used and
    // given the texture.
    list->m_CameraData.m_Camera = Ref<Camera>(given);
    list->m_CameraData.m_ScrollViewTexture = texture;
    // With the counter at 1, the single fixed step below is enough for the set-up.
    list->m_HaveWeOffsetTouchArea = 1;
    pegfall::testing::RunFixedSteps(w, 1);
    EXPECT_EQ(list->m_InternalCamera.get(), given);
    EXPECT_EQ(RenderModule::TargetTexture(*given), texture);
    // The given camera is used in place of one of the list's own, so none is added to the list's
    // object.
    EXPECT_FALSE(list->gameObject().GetComponent<Camera>());
}

// --- scene data -----------------------------------------------------------------------------------------------------

TEST(ScrollListScene, ARenderTextureNamedInTheSceneIsSharedByTheListAndAMaterial) {
    TestWorld w{RegisterAll};
    // The list names the texture and gives its size; the material refers to it by the name alone.
    w.LoadScene(R"({"objects": [
        {"name": "List", "components": [{"type": "UI.CScrollViewer", "fields": {"m_AnchorToTop": false,
            "m_CameraData": {"m_ScrollViewTexture": {"renderTexture": "ListView", "size": [320, 480]}}}}]},
        {"name": "View", "components": [{"type": "marlint.UI.CSprite", "fields": {"m_ColourAndMaterial": {
            "m_MaterialOverride": {"material": {"texture": {"renderTexture": "ListView"}}}}}}]}]})");
    auto& viewer = pegfall::testing::ComponentNamed<UI::CScrollViewer>(w, "List");
    auto& view = pegfall::testing::ComponentNamed<CSprite>(w, "View");
    const std::shared_ptr<RenderTexture>& texture = viewer.m_CameraData.m_ScrollViewTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 320);
    EXPECT_EQ(texture->height(), 480);
    // Compares the pointers: both must hold the same texture object, or the view would not show
    // what the list draws.
    EXPECT_EQ(view.m_ColourAndMaterial.m_MaterialOverride->mainTexture(), texture);

    // Pairs a texture value with a piece of the error it must cause. The first reuses the loaded
    // name with another size; the rest use a new name, so that their own fault is reported and not
    // the clash.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"({"renderTexture": "ListView", "size": [64, 64]})", "already"},
        {R"({"renderTexture": "Other", "size": [0, 64]})", "from 1 to 4096"},
        {R"({"renderTexture": "Other", "size": [64, 99999]})", "from 1 to 4096"},
        {R"({"renderTexture": "Other", "depth": 7})", "depth"},
        {R"({"renderTexture": "Other", "colour": 1})", "unknown key"},
    };
    for (const auto& [value, error] : refused) {
        TestWorld again{RegisterAll};
        again.LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "UI.CScrollViewer", "fields": {
            "m_CameraData": {"m_ScrollViewTexture": {"renderTexture": "ListView", "size": [320, 480]}}}}]}]})");
        const std::string scene = R"({"objects": [{"name": "B", "components": [{"type": "UI.CScrollViewer",
            "fields": {"m_CameraData": {"m_ScrollViewTexture": )" +
                                  value + "}}}]}]}";
        try {
            // Loaded additively, so the first scene and its "ListView" texture are still there
            // when the second one names it.
            again.LoadScene(scene, LoadSceneMode::Additive);
            // Reached when the load does not throw, so a value that is wrongly accepted fails the
            // test and does not pass unnoticed.
            ADD_FAILURE() << value << " loaded";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << value << ": " << e.what();
        }
    }
}

TEST_F(ScrollList, TheGalleryPageFillsItsListAndShowsItsTexture) {
    std::ifstream file(std::string(PEGFALL_DATA_DIR) + "/templates/gallery/ScrollList.json");
    ASSERT_TRUE(file) << "the shipped page";
    std::ostringstream text;
    text << file.rdbuf();
    // The template is looked up among the test world's data files, so the shipped page is copied
    // there under the path that its template name stands for.
    w.WriteDataFile("templates/gallery/ScrollList.json", text.str());
    // Additive, so that the shell, atlas and fonts of the fixture stay in place for the page.
    w.LoadScene(R"({"objects": [{"template": "gallery/ScrollList", "name": "ScrollListPage"}]})",
                LoadSceneMode::Additive);
    pegfall::testing::RunFixedSteps(w, 6);

    auto& page = pegfall::testing::ComponentAt<UI::CScrollViewer>(w, "ScrollListPage/List");
    EXPECT_EQ(page.ItemCount(), 12);
    // The page counts its titles from 1, so the last of 12 rows is "Row 12", unlike Fill, which
    // counts from 0.
    EXPECT_EQ(page.GetValueFromText(page.m_Items.back(), "title"), "Row 12");
    ASSERT_TRUE(page.m_InternalCamera);
    const std::shared_ptr<RenderTexture>& texture = page.m_CameraData.m_ScrollViewTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(RenderModule::TargetTexture(*page.m_InternalCamera), texture);
    auto& view = pegfall::testing::ComponentAt<CSprite>(w, "ScrollListPage/View");
    EXPECT_EQ(view.m_ColourAndMaterial.m_MaterialOverride->mainTexture(), texture)
        << "the page shows what the list draws";
}

// --- the demo -------------------------------------------------------------------------------------------------------

TEST_F(ScrollList, TheDemoFillsTheListOnce) {
    auto* demo = w.Create("Demo")->AddComponent<CScrollViewDemo>();
    demo->m_ScrollViewer = Ref<UI::CScrollViewer>(list);
    // The part names differ in case on purpose: both spellings must reach the part "title".
    demo->m_DemoContent = {{"Title", "A"}, {"title", "B"}, {"Title", "C"}};
    // More steps than one filling needs. A demo that filled the list on each step would leave more
    // than three items and more than one "updated" note.
    pegfall::testing::RunFixedSteps(w, 3);
    ASSERT_EQ(list->ItemCount(), 3);
    EXPECT_FALSE(demo->m_AddContent);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Title(list->m_Items[static_cast<std::size_t>(i)]), std::string(1, static_cast<char>('A' + i)));
        EXPECT_FLOAT_EQ(Y(i), -100.0f * static_cast<float>(i));
    }
    EXPECT_EQ(notes->Count("updated"), 1);
}

} // namespace

// --- the grid layout --------------------------------------------------------------------------------------------------

namespace {

using marlint::UI::Widgets::CBaseGridItem;
using marlint::UI::Widgets::CGridLayout;

/// The list's world plus a grid on "Grid" at the origin: items under "Grid/Items", a 350 x 200 render area at its
/// local (0, 0) and its own swiper; the template "Cell" holds a label part "title" and an image part "Icon" (named
/// with a capital, so SetGraphic never finds it).
class Grid : public ScrollList {
protected:
    CGridLayout* grid = nullptr;
    CSwiper* gridSwiper = nullptr;
    GameObject* items = nullptr;

    void SetUp() override {
        // The base set-up comes first because the grid's sprites and label use its atlas and font.
        ScrollList::SetUp();
        GameObject* gridObject = w.Create("Grid");
        grid = gridObject->AddComponent<CGridLayout>();
        items = Child(*gridObject, "Items");
        grid->m_ItemParent = Ref<GameObject>(items);
        auto* area = Child(*gridObject, "Area")->AddComponent<CSprite>();
        area->m_Misc.m_Filename = "panel.png";
        area->m_Misc.m_SetAsActualSize = true;
        // The width of 350 has room for three cells of 100; a fourth would end at 400, so it
        // starts a new row.
        area->m_Misc.m_AddToSize = Vector2(350, 200);
        grid->m_RenderArea = Ref<CSprite>(area);
        gridSwiper = gridObject->AddComponent<CSwiper>();
        gridSwiper->m_ObjectToUpdate = Ref<GameObject>(items);
        // Different values for x and y, so that the test of the swiper's maximum can tell which
        // part of the trim went where.
        gridSwiper->m_TrimScrollExtents = platform::Vector4(5, 7, 0, 0);
        grid->m_Swiper = Ref<CSwiper>(gridSwiper);

        GameObject* cell = w.Create("Cell");
        auto* item = cell->AddComponent<CBaseGridItem>();
        auto* title = Child(*cell, "Title")->AddComponent<CBaseBitmapFont>();
        title->m_Settings.m_FontName = "Rows_10_R";
        auto* icon = Child(*cell, "Icon")->AddComponent<CSprite>();
        icon->m_Misc.m_Filename = "icon.png";
        // Grid parts refer to the graphic component itself, whereas the list's parts refer to the
        // game object.
        item->m_Items = {{0, CGridLayout::_Type::Font, "title", Ref<marlint::CBaseGraphic>(title)},
                         {1, CGridLayout::_Type::Graphic, "Icon", Ref<marlint::CBaseGraphic>(icon)}};
        cell->SetActive(false);
        grid->m_Prefab = Ref<GameObject>(cell);
        pegfall::testing::RunFixedSteps(w, 2);
        // Each test starts from an empty grid, and the item names count from "item_0" after this
        // call.
        grid->ClearItems();
    }

    Vector3 Place(int index) { return grid->m_ActualObjects.at(static_cast<std::size_t>(index))->transform().localPosition(); }
};

} // namespace

TEST_F(Grid, ItemsFillRowsOfTheRenderWidthAndCountTheirNamesFromEachClear) {
    for (int i = 0; i < 4; ++i) grid->AddItem();
    struct Case {
        int index;
        float x, y;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 100, 0}, Case{2, 200, 0}, Case{3, 0, -100}}) {
        EXPECT_FLOAT_EQ(Place(c.index).x, c.x) << c.index;
        EXPECT_FLOAT_EQ(Place(c.index).y, c.y) << c.index;
    }
    EXPECT_EQ(grid->m_ActualObjects[3]->gameObject().name, "item_3");
    EXPECT_EQ(grid->m_ActualObjects[3]->m_GridLayoutComp.get(), grid);
    EXPECT_EQ(grid->m_ActualObjects[3]->transform().parent(), &items->transform());

    // Moved by hand, then laid out again from the render area.
    grid->m_ActualObjects[1]->transform().setLocalPosition(Vector3(999, 999, 0));
    // Places all the items again from their order, so the one moved by hand returns to its column.
    grid->UpdateGrid();
    EXPECT_FLOAT_EQ(Place(1).x, 100);
    EXPECT_FLOAT_EQ(Place(3).y, -100);

    grid->ClearItems();
    pegfall::testing::RunFixedSteps(w, 1);
    EXPECT_TRUE(items->transform().children().empty()) << "the items are destroyed at once";
    for (int i = 0; i < 5; ++i) grid->AddItem();
    // The count starts again at the clear: the fifth new item is "item_4", although four items
    // were made before it.
    EXPECT_EQ(grid->m_ActualObjects.back()->gameObject().name, "item_4");
}

TEST_F(Grid, ItemsOutsideTheRenderRectangleHideInTheLateStepAndComeBack) {
    for (int i = 0; i < 9; ++i) grid->AddItem();
    // The rectangle runs from y -100 to 200 (the area's height plus one row); rows sit at 0, -100 and -200.
    EXPECT_TRUE(grid->m_ActualObjects[0]->gameObject().activeSelf());
    EXPECT_TRUE(grid->m_ActualObjects[3]->gameObject().activeSelf());
    // Adding an item already applies the rectangle: no frame has run yet, and the row at -200 is
    // hidden below the lower edge of -100.
    EXPECT_FALSE(grid->m_ActualObjects[6]->gameObject().activeSelf());

    gridSwiper->setEnabled(false); // scrolled by hand: the swiper would put the items back
    // Moving the parent up by 250 puts the first row at 250, above the edge at 200, and the third
    // row at -200 + 250 = 50, inside it.
    items->transform().setLocalPosition(Vector3(0, 250, 0));
    w.RunFrames(1);
    EXPECT_FALSE(grid->m_ActualObjects[0]->gameObject().activeSelf()) << "scrolled above the rectangle";
    EXPECT_TRUE(grid->m_ActualObjects[6]->gameObject().activeSelf());
    items->transform().setLocalPosition(Vector3(0, 0, 0));
    w.RunFrames(1);
    EXPECT_TRUE(grid->m_ActualObjects[0]->gameObject().activeSelf());
    EXPECT_FALSE(grid->m_ActualObjects[6]->gameObject().activeSelf());
}

TEST_F(Grid, TheSwiperMaximumGrowsOnceTheLastRowIsARenderHeightAndARowBelow) {
    // A value the grid would not write, so the check after nine items shows that the maximum was
    // left untouched.
    gridSwiper->m_MaxPosition = Vector3(1, 2, 3);
    // Rows at y 0, -100, -200: 200 is below 200 + 100, so nothing changes yet.
    for (int i = 0; i < 9; ++i) grid->AddItem();
    EXPECT_EQ(gridSwiper->m_MaxPosition, Vector3(1, 2, 3));
    // Row at -300: the maximum is 300 + 100 - 200 plus the trim.
    grid->AddItem();
    // The tenth item opens the row at -300, which just reaches the threshold of 300. The whole
    // vector is then replaced: x is the trim's 5, y is 200 + 7, and z goes back to 0.
    EXPECT_EQ(gridSwiper->m_MaxPosition, Vector3(5, 207, 0));
}

TEST_F(Grid, PartsAreFoundByExactNamesAndFilledByLowerCasedOnes) {
    Ref<CBaseGridItem> item = grid->AddItem();
    // SetText lower-cases the name it is given, so "TITLE" reaches the part "title".
    item->SetText("TITLE", "Row A");
    const GameObject& title = *item->Find("title");
    EXPECT_EQ(title.GetComponent<CBaseBitmapFont>()->m_Settings.m_UnmodifiedText, "Row A");
    EXPECT_FALSE(item->Find("Title")) << "Find compares exactly";
    EXPECT_TRUE(item->Find("Icon"));

    CSprite& icon = *item->Find("Icon")->GetComponent<CSprite>();
    item->SetGraphic("Icon", "panel.png");
    // The name is lower-cased to "icon" before the comparison and so cannot equal the part "Icon".
    // The call changes nothing and raises no fault.
    EXPECT_EQ(icon.m_Misc.m_Filename, "icon.png") << "a part named with a capital is never filled";
    // This overload takes an item and answers with an optional, unlike the item's own Find, which
    // looks up a part by name.
    EXPECT_FALSE(grid->Find(item).has_value()) << "nothing is ever selected";
}

TEST_F(Grid, AnItemTemplateWithoutAGridItemIsAFaultAndLeavesNoCopy) {
    grid->m_Prefab = Ref<GameObject>(w.Create("Plain"));
    EXPECT_THROW(grid->AddItem(), platform::MissingReference);
    // Checked straight after the throw with no frame in between, so a copy waiting for a later
    // clean-up would still be found here.
    EXPECT_TRUE(items->transform().children().empty());
    // An empty prefab reference raises the same fault as a prefab without the grid item component.
    grid->m_Prefab = Ref<GameObject>();
    EXPECT_THROW(grid->AddItem(), platform::MissingReference);
}
