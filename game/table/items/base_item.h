#pragma once
// CBaseItem: the abstract board item. Every object on a table that a ball meets derives from it: pins, bumpers,
// on-hit items, the circular trigger child, lights and light groups, holes, teleports, the physics shapes, flippers,
// the start marker and the table's score area.
//
// An item carries a score, an optional value label, a trigger child that senses balls for it, a default sound and a
// list of pooled effects. When a ball strikes or enters it, the item hands its score to the table kit
// (CPinballKit::AddToScore), runs its designer-set messages, plays its sound and shows its effects.
//
// Include note: this header needs the kit's nested enumerations (CPinballKit::_Type, CPinballKit::_VFXPosition), so
// it includes game/table/pinball_kit.h; that header refers to items only through forward declarations (Ref<CBaseItem>,
// CLight*, CBall*) and must not include this one.

#include "game/table/pinball_kit.h"
#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <string_view>
#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
}

class CBall;
class CCircleMessageObject;

class CBaseItem : public platform::Behaviour {
public:
    /// One effect shown when the item is hit: a copy taken from a named object pool, scaled, turned and placed; or,
    /// for AudioVFX, a sound.
    class CVFXData {
    public:
        /// Where the effect is placed.
        CPinballKit::_VFXPosition m_PositionType = CPinballKit::_VFXPosition::ItemPosition;
        /// The effect's x and y scale.
        float m_Scale = 1;
        /// Rotation about z, degrees.
        float m_Rotation = 0;
        /// Offset from the item (ItemPosition, ScoreLozenge) or the absolute world position (OffsetPosition without
        /// an offset object), world units; for AudioVFX, x and y are the minimum and maximum volume.
        platform::Vector3 m_OffsetPosition{0, 0, 0};
        /// Position source for OffsetPosition.
        platform::Ref<platform::GameObject> m_OffsetObject;
        /// The object-pool group the effect is taken from; for AudioVFX also the sound name.
        std::string m_PoolResourceName;
        /// Divide the scale by the kit's dynamic-scale curve (at the kit's local x scale).
        bool m_DynamicScale = false;
    };

    // --- fields, in declaration order (designer-set) ---------------------------------------------------------------
    /// Factor between the designer radius and the collider radius.
    float m_Rescale = 0.1f;
    /// The item's collider (a circle collider for pins and bumpers).
    platform::Ref<platform::Collider2D> m_Collider2D;
    /// Label showing the score (lights and holes); optional.
    platform::Ref<marlint::UI::CBaseBitmapFont> m_ValueLabel;
    /// The item's trigger child, which receives the item's score on Initialise; optional.
    platform::Ref<CCircleMessageObject> m_MessageObjectComp;
    /// The item's kind; code tests only Light, Flipper_Left, Flipper_Right and Hole.
    CPinballKit::_Type m_Type = CPinballKit::_Type::None;
    /// No code reads it.
    std::string m_CustomName;
    /// The item's default sound name (an audio-library item or group).
    std::string m_SoundResource;
    /// The item's value; 0 or less scores nothing.
    int m_Score = 0;
    /// The scored points are also added to the last-dropped list (lights and holes).
    bool m_AddScoreToLastDroppedUI = false;
    /// Effects shown on a hit, in list order.
    std::vector<CVFXData> m_VFXData;

    // --- virtual slots, in this order ------------------------------------------------------------------------------
    /// Writes a line through BaseLog with the item's own class name.
    virtual void Log(const std::string& text) = 0;
    /// Whether the item's score means anything; no code asks it.
    virtual bool HasPointsVariable() = 0;
    /// Util::Log (type General, this item as sender and context) of
    /// "[ " + object name + " : " + className + " ( Class ) ] " + text.
    virtual void BaseLog(std::string_view className, std::string_view text);
    /// Called by the kit's first fixed step for every item of the current table, by the random-value updater when
    /// it changes a value, and by ModifyScore. The base gives the trigger child (when set) the item's score.
    virtual void Initialise();
    /// Editor defaults (the kit's InitialseNewItem). Nothing in the base.
    virtual void SetDefaultValues();
    /// Applies the designer data to the item's components (collider radius, shape, sprites). Nothing in the base.
    virtual void UpdateComponentData();
    /// A collider reported by the item's trigger child (holes catch balls here). Nothing in the base.
    virtual void CollidedObject(platform::Collider2D* collider);

    // --- scoring helpers -------------------------------------------------------------------------------------------
    /// m_Score becomes `score`, then Initialise.
    void ModifyScore(int score);
    /// Plays a sound at a uniform random volume in [minVolume, maxVolume]: `soundResource`, or m_SoundResource when
    /// the given name is shorter than 5 characters; a final name shorter than 5 characters plays nothing.
    void PlaySound(float minVolume, float maxVolume, const std::string& soundResource);
    /// Shows every effect of m_VFXData in list order; a score lozenge shows m_Score times `mutiplier`, coloured for
    /// that multiplier. A missing pool group or an exhausted pool skips that effect.
    void PlayVFX(float mutiplier);

protected:
    CBaseItem() = default;
    /// The scale an effect takes: m_Scale, or with m_DynamicScale m_Scale divided by the kit's dynamic-scale curve
    /// at the kit's local x scale.
    float EffectScale(const CVFXData& data) const;
    /// The ball component of the other side of a contact (on its object), or nullptr.
    static CBall* BallOf(const platform::Collision2D& collision);
    /// The ball component on a collider's object, or nullptr.
    static CBall* BallOf(const platform::Collider2D& collider);
};

/// Registers "CBaseItem" and its record "CBaseItem.CVFXData".
void RegisterBaseItemTypes(platform::TypeRegistry& registry);
