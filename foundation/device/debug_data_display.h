#pragma once
// CDebugDataDisplay: an overlay of labels and labelled values, drawn in the GUI pass. A value entry reads a named
// field of a component every pass and shows it after its label.

#include "platform/gui.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <string>
#include <vector>

class CDebugDataDisplay : public platform::Behaviour {
public:
    /// One overlay entry.
    struct CData {
        bool m_Enabled = true;
        /// Draws m_Label alone.
        bool m_IsLabel = false;
        /// Screen pixels from the top left.
        platform::Rect m_Rect{0, 0, 0, 0};
        std::string m_Label;
        /// The component whose field a value entry shows.
        platform::Ref<platform::Component> m_Component;
        /// The name of the field shown; empty when none was found.
        std::string m_VariableField;
        /// The text of the value read last.
        std::string m_Object;
    };

    bool m_Enable = true;
    platform::Color m_TextColour{1, 1, 1, 1};
    /// Pixels.
    int m_FontSize = 10;
    platform::GUIStyle m_pStyle;
    static inline platform::WorldStatic<platform::Ref<CDebugDataDisplay>> m_Instance;
    static CDebugDataDisplay* Instance() { return m_Instance.get().get(); }
    std::vector<CData> m_DataVariables;

    /// Registers the instance and sets the style's font size and text colour.
    void Start() override;
    /// Draws every enabled entry in order while the overlay is enabled.
    void OnGUI() override;

    /// Appends an enabled label entry, when the overlay is enabled.
    void AddLabel(const platform::Rect& rect, const std::string& label);
    /// Appends an enabled value entry showing the first field of `component` whose name contains `variableName`
    /// (case-sensitive), when the overlay is enabled; without such a field the entry is kept and not drawn.
    void AddData(const platform::Rect& rect, const std::string& label, platform::Component* component,
                 const std::string& variableName);

    /// The field's current value as text: numbers in the fixed culture, flags as "True" / "False", texts as they are,
    /// references as the object's name (or "null"); throws std::invalid_argument when the component has no such field.
    static std::string ReadField(const platform::Component& component, const std::string& field);
};

/// Registers "CDebugDataDisplay" and its record "CDebugDataDisplay.CData".
void RegisterDebugDataDisplayTypes(platform::TypeRegistry& registry);
