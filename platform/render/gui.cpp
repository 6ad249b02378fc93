/*
 * Keeps one current event and one list of drawn labels for each world. Drawing a label appends it
 * to the current world's list, and the first label of a new frame empties the list beforehand, so
 * labels of two frames are not mixed. Reading returns that list only while its frame number equals
 * the world's frame count.
 */
#include "platform/gui.h"

#include "platform/reflection.h"
#include "platform/world.h"

namespace platform {

namespace {

/// The GUI of one world: its event and the labels of the frame that drew last.
struct GuiState {
    Event event;
    int frame = -1;
    std::vector<GUIDrawnLabel> labels;
};

// Only the address counts, as the key of the world's static; the value is never read.
const char kGuiState = 0;

GuiState& State(World& world) {
    return world.Static<GuiState>(&kGuiState);
}

} // namespace

Event& Event::current() {
    return State(World::Current()).event;
}

void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
    World& world = World::Current();
    GuiState& state = State(world);
    const int frame = world.time().frameCount;
    if (state.frame != frame) {
        state.labels.clear();
        state.frame = frame;
    }
    state.labels.push_back(GUIDrawnLabel{position, std::string(text), style});
}

void GUI::Label(const Rect& position, std::string_view text) {
    GUIStyle style;
    style.normal.textColor = Color::white();
    Label(position, text, style);
}

const std::vector<GUIDrawnLabel>& GUI::labels() {
    // Returned when this frame has drawn no label, so older labels don't show. Being static, it
    // outlives the returned reference.
    static const std::vector<GUIDrawnLabel> none;
    World& world = World::Current();
    GuiState& state = State(world);
    return state.frame == world.time().frameCount ? state.labels : none;
}

void GUI::BeginPass() {
    State(World::Current()).event.type = EventType::Repaint;
}

void RegisterGuiTypes(TypeRegistry& registry) {
    // GUIStyle is registered last, so finding it means GUIStyleState is there too.
    if (registry.Find("GUIStyle")) return; // registered already
    registry.record<GUIStyleState>("GUIStyleState").field("textColor", &GUIStyleState::textColor);
    registry.record<GUIStyle>("GUIStyle")
        .field("normal", &GUIStyle::normal)
        .field("fontSize", &GUIStyle::fontSize)
        .field("fontStyle", &GUIStyle::fontStyle)
        .field("alignment", &GUIStyle::alignment)
        .field("wordWrap", &GUIStyle::wordWrap)
        .field("clipping", &GUIStyle::clipping)
        .field("contentOffset", &GUIStyle::contentOffset);
}

} // namespace platform
