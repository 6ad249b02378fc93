/*
 * Keeps a list of overlay entries and draws them in the GUI pass, reading component fields by name
 * through the type registry. AddData resolves part of a field name to a full one once; OnGUI then
 * looks that name up on every pass and has ReadField fetch the value. ReadField saves the field to
 * JSON through a small display context, and ValueText turns the JSON into the text shown.
 */
#include "foundation/device/debug_data_display.h"

#include "platform/assets.h"
#include "platform/culture.h"
#include "platform/world.h"

#include <stdexcept>

namespace {

/// Reads fields back for display: objects by name, assets by resource name.
class DisplaySaveContext : public platform::SaveContext {
public:
    explicit DisplaySaveContext(platform::TypeRegistry& types) : m_types(types) {}
    platform::TypeRegistry& types() override { return m_types; }
    // Anything that is neither a game object nor a component, a null pointer included, becomes
    // JSON null and is shown as "null".
    platform::Json SaveReference(const platform::Object* object) override {
        if (const auto* go = dynamic_cast<const platform::GameObject*>(object)) return go->name;
        if (const auto* component = dynamic_cast<const platform::Component*>(object)) return component->name();
        return nullptr;
    }
    platform::Json SaveAsset(const platform::Asset* asset) override {
        return asset ? platform::Json(asset->name) : platform::Json(nullptr);
    }

private:
    platform::TypeRegistry& m_types;
};

// Whole numbers are tested before numbers in general, because the general test accepts them too
// and would send them through the double formatter. Lists and records fall through to the last
// line and appear as JSON text.
std::string ValueText(const platform::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number()) return platform::FormatDouble(value.get<double>());
    if (value.is_null()) return "null";
    return value.dump();
}

const platform::TypeInfo& TypeOf(const platform::Component& component) {
    return component.type();
}

} // namespace

// The size and colour are copied into the style once, so changing m_FontSize or m_TextColour later
// does not alter the drawn text. A display that starts later replaces the earlier one as the
// instance.
void CDebugDataDisplay::Start() {
    m_Instance = this;
    m_pStyle.fontSize = m_FontSize;
    m_pStyle.normal.textColor = m_TextColour;
}

std::string CDebugDataDisplay::ReadField(const platform::Component& component, const std::string& field) {
    const platform::TypeInfo& type = TypeOf(component);
    const platform::TypeInfo* declaring = nullptr;
    const platform::FieldInfo* info = type.FindField(field, &declaring);
    if (!info) throw std::invalid_argument(type.name() + " has no field " + field);
    DisplaySaveContext ctx(component.world().types());
    // The field may belong to a base type, so the component pointer is first converted to the type
    // that declares the field; the field's save function expects that type's pointer.
    return ValueText(info->save(declaring->FromComponent(&component), ctx));
}

void CDebugDataDisplay::OnGUI() {
    if (!m_Enable) return;
    for (std::size_t i = 0; i < m_DataVariables.size(); ++i) {
        CData& entry = m_DataVariables[i];
        if (!entry.m_Enabled) continue;
        if (entry.m_IsLabel) {
            platform::GUI::Label(entry.m_Rect, entry.m_Label, m_pStyle);
            continue;
        }
        const platform::Component* component = entry.m_Component.get();
        if (!component || entry.m_VariableField.empty()) continue;
        // ReadField throws on an unknown field, so a name that no longer matches the component is
        // skipped here and the remaining entries still get drawn.
        if (!TypeOf(*component).FindField(entry.m_VariableField)) continue;
        // The entry is held by reference, so the text stays in the list after the pass. Label
        // "Touches" with a field value of 2 draws "Touches : 2".
        entry.m_Object = ReadField(*component, entry.m_VariableField);
        platform::GUI::Label(entry.m_Rect, entry.m_Label + " : " + entry.m_Object, m_pStyle);
    }
}

void CDebugDataDisplay::AddLabel(const platform::Rect& rect, const std::string& label) {
    if (!m_Enable) return;
    CData entry;
    entry.m_IsLabel = true;
    entry.m_Rect = rect;
    entry.m_Label = label;
    m_DataVariables.push_back(std::move(entry));
}

// A call made while the overlay is off is dropped, not kept for later.
void CDebugDataDisplay::AddData(const platform::Rect& rect, const std::string& label, platform::Component* component,
                                const std::string& variableName) {
    if (!m_Enable) return;
    CData entry;
    entry.m_Rect = rect;
    entry.m_Label = label;
    entry.m_Component = component;
    if (component)
        for (const auto& [declaring, field] : TypeOf(*component).AllFields())
            if (field->name.find(variableName) != std::string::npos) {
                // The full name is stored, so later lookups are exact. An empty variableName is
                // contained in every name and therefore picks the first field.
                entry.m_VariableField = field->name;
                break;
            }
    m_DataVariables.push_back(std::move(entry));
}

void RegisterDebugDataDisplayTypes(platform::TypeRegistry& reg) {
    using CData = CDebugDataDisplay::CData;
    reg.record<CData>("CDebugDataDisplay.CData")
        .field("m_Enabled", &CData::m_Enabled)
        .field("m_IsLabel", &CData::m_IsLabel)
        .field("m_Rect", &CData::m_Rect)
        .field("m_Label", &CData::m_Label)
        .field("m_Component", &CData::m_Component)
        .field("m_VariableField", &CData::m_VariableField)
        .field("m_Object", &CData::m_Object);
    reg.type<CDebugDataDisplay>("CDebugDataDisplay")
        .field("m_Enable", &CDebugDataDisplay::m_Enable)
        .field("m_TextColour", &CDebugDataDisplay::m_TextColour)
        .field("m_FontSize", &CDebugDataDisplay::m_FontSize)
        .field("m_pStyle", &CDebugDataDisplay::m_pStyle)
        .field("m_DataVariables", &CDebugDataDisplay::m_DataVariables);
}
