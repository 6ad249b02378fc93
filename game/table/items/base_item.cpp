/*
 * Supplies the behaviour that board items share: log lines, passing the score to the trigger
 * child, sounds, and the effects of a hit. PlayVFX is the centre of it: for each entry it takes a
 * pooled object, sizes it through EffectScale, places it and activates it, or hands the entry to
 * PlaySound. The virtual methods with empty bodies are hooks, so a derived class overrides only
 * those it needs.
 */
#include "game/table/items/base_item.h"

#include "foundation/logging/logging.h"
#include "foundation/pools/pool_manager.h"
#include "game/scoring/score_lozenge.h"
#include "game/table/balls/ball.h"
#include "game/table/items/circle_message_object.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "presentation/audio/audio_library.h"
#include "presentation/text/bitmap_font.h"

#include <cmath>

using platform::Vector3;

// For an object named Pin, class name CPin and text "hit", the line reads "[ Pin : CPin ( Class )
// ] hit".
void CBaseItem::BaseLog(std::string_view className, std::string_view text) {
    std::string line = "[ ";
    line += name();
    line += " : ";
    line += className;
    line += " ( Class ) ] ";
    line += text;
    Util::Log(this, line, this, Logging::General);
}

// Writes the child's m_Score directly and does not run the child's own Initialise.
void CBaseItem::Initialise() {
    if (m_MessageObjectComp) m_MessageObjectComp->m_Score = m_Score;
}

void CBaseItem::SetDefaultValues() {}

void CBaseItem::UpdateComponentData() {}

void CBaseItem::CollidedObject(platform::Collider2D* /*collider*/) {}

// The score is stored first because Initialise passes m_Score on; the call is virtual, so a
// derived item's override runs too.
void CBaseItem::ModifyScore(int score) {
    m_Score = score;
    Initialise();
}

// A three-letter name such as "pop" counts as no name and falls back to m_SoundResource. The
// volume is drawn before the names are tested, so a call that plays nothing still uses up one
// random number.
void CBaseItem::PlaySound(float minVolume, float maxVolume, const std::string& soundResource) {
    const float volume = platform::Random::Range(minVolume, maxVolume);
    const std::string& sound = soundResource.size() < 5 ? m_SoundResource : soundResource;
    if (sound.size() < 5) return;
    marlint::Audio::CAudioLibrary::Instance->Play(sound, false, volume);
}

// With m_Scale 2 and a curve value of 0.5 the effect gets scale 4; with a curve value of 2 it gets
// 1. The kit instance must exist only when m_DynamicScale is set, since a fixed scale returns
// before it is read.
float CBaseItem::EffectScale(const CVFXData& data) const {
    if (!data.m_DynamicScale) return data.m_Scale;
    const CPinballKit& kit = *CPinballKit::Instance.get();
    const float divisor = kit.m_DynamicScaleGraphc.Evaluate(kit.transform().localScale().x);
    // A curve that gives 0 (an empty curve does) or no number would make the effect infinitely large or NaN.
    if (divisor == 0 || !std::isfinite(divisor)) return data.m_Scale;
    return data.m_Scale / divisor;
}

CBall* CBaseItem::BallOf(const platform::Collision2D& collision) {
    platform::GameObject* other = collision.gameObject().get();
    return other ? other->GetComponent<CBall>() : nullptr;
}

CBall* CBaseItem::BallOf(const platform::Collider2D& collider) {
    return collider.GetComponent<CBall>();
}

void CBaseItem::PlayVFX(float mutiplier) {
    using Position = CPinballKit::_VFXPosition;
    // Index loop: a shown effect may run code that changes this item's list.
    for (size_t i = 0; i < m_VFXData.size(); ++i) {
        // A copy, not a reference: code run by SetActive or a sound may change the list, and the
        // entry is still read after that.
        const CVFXData data = m_VFXData[i];
        std::shared_ptr<PoolManager::CPoolItem> item;
        // Without a pool manager the item stays empty and the placement block is skipped, but an
        // AudioVFX entry still reaches its sound below.
        if (PoolManager::CPoolManager* pools = PoolManager::CPoolManager::m_Instance.get().get())
            item = pools->GetNextAvaibleItemFromGroup(data.m_PoolResourceName);
        if (item && item->m_Object) {
            platform::GameObject& effect = *item->m_Object;
            platform::Transform& t = effect.transform();
            const float scale = EffectScale(data);
            t.setLocalScale(Vector3(scale, scale, 1));
            t.setRotation(platform::Quaternion::Euler(0, 0, data.m_Rotation));
            // Placement comes before SetActive, so an effect that starts on activation starts in
            // its final place.
            switch (data.m_PositionType) {
            case Position::ItemPosition:
                t.setPosition(transform().position() + data.m_OffsetPosition);
                break;
            // The effect keeps the position its pooled object already has; only scale and rotation
            // are set.
            case Position::DesignPosition:
                break;
            case Position::OffsetPosition:
                // The offset object, when set, replaces m_OffsetPosition entirely; the two are not
                // added.
                t.setPosition(data.m_OffsetObject ? data.m_OffsetObject->transform().position()
                                                  : data.m_OffsetPosition);
                break;
            case Position::ScoreLozenge:
                // A score of 50 with a multiplier of 2 shows 100. An effect without the lozenge
                // component is still placed and shown.
                if (CScoreLozenge* lozenge = effect.GetComponent<CScoreLozenge>())
                    lozenge->SetValue(platform::FormatFloat(static_cast<float>(m_Score) * mutiplier), mutiplier);
                t.setPosition(transform().position() + data.m_OffsetPosition);
                break;
            case Position::AudioVFX:
                break;
            }
            // For an AudioVFX entry a pooled object found under the sound's name is scaled and
            // turned but not activated.
            if (data.m_PositionType != Position::AudioVFX) effect.SetActive(true);
        }
        // Outside the item test, because a sound needs no pooled object. The name goes through
        // PlaySound's length rule, so a short one plays the item's default sound.
        if (data.m_PositionType == Position::AudioVFX)
            PlaySound(data.m_OffsetPosition.x, data.m_OffsetPosition.y, data.m_PoolResourceName);
    }
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterBaseItemTypes(platform::TypeRegistry& reg) {
    using V = CBaseItem::CVFXData;
    reg.record<V>("CBaseItem.CVFXData")
        .field("m_PositionType", &V::m_PositionType)
        .field("m_Scale", &V::m_Scale)
        .field("m_Rotation", &V::m_Rotation)
        .field("m_OffsetPosition", &V::m_OffsetPosition)
        .field("m_OffsetObject", &V::m_OffsetObject)
        .field("m_PoolResourceName", &V::m_PoolResourceName)
        .field("m_DynamicScale", &V::m_DynamicScale);
    // m_VFXData holds the record registered just above. Derived types name CBaseItem as their base
    // instead of listing these fields again.
    reg.type<CBaseItem>("CBaseItem")
        .field("m_Rescale", &CBaseItem::m_Rescale)
        .field("m_Collider2D", &CBaseItem::m_Collider2D)
        .field("m_ValueLabel", &CBaseItem::m_ValueLabel)
        .field("m_MessageObjectComp", &CBaseItem::m_MessageObjectComp)
        .field("m_Type", &CBaseItem::m_Type)
        .field("m_CustomName", &CBaseItem::m_CustomName)
        .field("m_SoundResource", &CBaseItem::m_SoundResource)
        .field("m_Score", &CBaseItem::m_Score)
        .field("m_AddScoreToLastDroppedUI", &CBaseItem::m_AddScoreToLastDroppedUI)
        .field("m_VFXData", &CBaseItem::m_VFXData);
}
