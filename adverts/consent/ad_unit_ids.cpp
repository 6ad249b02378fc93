// GDPRConsent's remote advert-unit identifiers: protected texts unpacked, checked against the publisher account,
// stored for the next start and written into the AdMob driver's detail records.

#include "adverts/ads/admob.h"
#include "adverts/consent/consent_text.h"
#include "adverts/consent/gdpr_consent.h"
#include "foundation/util/util.h"
#include "platform/crypto.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"

#include <stdexcept>

namespace {

/// Protected texts of this length or less are empty; longer than kMaxProtectedText they are refused.
constexpr std::size_t kMinProtectedText = 150;
constexpr std::size_t kMaxProtectedText = 16384;

const char* PlatformName(GDPRConsent::_Platform platform) {
    return platform == GDPRConsent::_Platform::iOS ? "iOS" : "Android";
}

const char* TypeName(GDPRConsent::_AdType type) {
    switch (type) {
    case GDPRConsent::_AdType::Banner:
        return "Banner";
    case GDPRConsent::_AdType::Fullscreen:
        return "Fullscreen";
    case GDPRConsent::_AdType::Rewarded:
        return "Rewarded";
    case GDPRConsent::_AdType::OpenAtStart:
        return "OpenAtStart";
    }
    return "Banner";
}

constexpr std::string_view kAppPrefix = "ca-app-";

/// The account part of a publisher id, without the "ca-app-" of advert-unit ids.
std::string_view AccountPart(std::string_view id) {
    // Both "ca-app-123" and "123" give "123", so the publisher id may be set in either form.
    if (id.substr(0, kAppPrefix.size()) == kAppPrefix) id.remove_prefix(kAppPrefix.size());
    return id;
}

/// Removes every "android:" and "ios:" tag, in any case.
std::string StripTags(std::string text) {
    for (std::string_view tag : {std::string_view("android:"), std::string_view("ios:")}) {
        while (true) {
            // Positions found in the lower-case copy are used on the original text, so both must
            // have the same length. The search starts again after each erase, because a removal
            // can join the pieces around it into a new tag.
            const std::string lower = platform::ToLowerInvariant(text);
            const std::size_t at = lower.find(tag);
            if (at == std::string::npos) break;
            text.erase(at, tag.size());
        }
    }
    return text;
}

/// The type of a "<letter>=<id>" item, or false when the item does not start that way.
bool ItemType(std::string_view item, GDPRConsent::_AdType& type) {
    // The shortest item accepted is three characters long, such as "B=x"; "B=" has no id and is
    // refused.
    if (item.size() < 3 || item[1] != '=') return false;
    switch (item[0]) {
    case 'B':
    case 'b':
        type = GDPRConsent::_AdType::Banner;
        return true;
    case 'F':
    case 'f':
        type = GDPRConsent::_AdType::Fullscreen;
        return true;
    case 'R':
    case 'r':
        type = GDPRConsent::_AdType::Rewarded;
        return true;
    case 'O':
    case 'o':
        type = GDPRConsent::_AdType::OpenAtStart;
        return true;
    default:
        return false;
    }
}

} // namespace

std::string GDPRConsent::GetHash(std::string_view input) {
    return platform::Sha256Hex(input);
}

std::string GDPRConsent::Decode(const std::string& text, std::string_view key) {
    // A short text gives an empty result and no exception. ProcessDataString then refuses it,
    // because the platform tag is not found in an empty text.
    if (text.size() <= kMinProtectedText) return {};
    if (text.size() > kMaxProtectedText)
        throw std::runtime_error("Encoded string longer than " + std::to_string(kMaxProtectedText) + " characters");
    // The layout is Base64 data, one ':' and a checksum. The split is unambiguous because Base64
    // does not use ':'.
    const std::vector<std::string> parts = consent_detail::Split(text, ':');
    if (parts.size() != 2) throw std::runtime_error("Invalid encoded string format");
    // This has to come before the loop, where an empty key would mean a remainder by zero.
    if (key.empty()) throw std::runtime_error("No scrambling key is set");
    std::optional<std::string> bytes = platform::Base64Decode(parts[0]);
    if (!bytes) throw std::runtime_error("Invalid encoded string format: the data is no Base64");
    // Each byte is XORed with the key, repeated over the length of the data: with a key of 4
    // characters, byte 5 meets key[1].
    for (std::size_t i = 0; i < bytes->size(); ++i)
        (*bytes)[i] = static_cast<char>((*bytes)[i] ^ key[i % key.size()]);
    // The checksum is the first 8 hex digits of the SHA-256 of the unscrambled bytes, so a wrong
    // key almost surely fails here too.
    if (GetHash(*bytes).substr(0, 8) != parts[1])
        throw std::runtime_error("Checksum mismatch \u2013 data may be tampered with");
    return *bytes;
}

std::string GDPRConsent::Decode(const std::string& text) const {
    // The key stays empty without a facade or when its driver is not a CAdmob; the overload below
    // then throws for a text of more than 150 characters.
    std::string key;
    if (const Advertising::CAdMediationServer* facade = m_AdvertMediationServerComp.get())
        if (const auto* admob = dynamic_cast<const Advertising::CAdmob*>(facade->m_AdvertisingComp.get()))
            key = admob->m_AppLovinSdkKey;
    return Decode(text, key);
}

// One matching item is enough to accept a whole list, which is why SetAddUnitId tests its item
// again by itself. With the account 123, "x/1,B=ca-app-123/9" passes by its second item: "B=" is
// dropped and the part before the '/' is "ca-app-123". Without a publisher id nothing is accepted.
bool GDPRConsent::IsStringAllowed(std::string_view text) const {
    if (m_AdMobPublisherId.empty()) return false;
    const std::string_view account = AccountPart(m_AdMobPublisherId);
    for (const std::string& item : consent_detail::Split(text, ',')) {
        std::string_view id = Util::TrimBlanks(item);
        // An item "<letter>=<id>" is judged by its id.
        if (id.size() > 2 && id[1] == '=') id.remove_prefix(2);
        const std::size_t slash = id.find('/');
        // An id needs something after its '/', so "ca-app-123/" is passed over.
        if (slash == std::string_view::npos || slash + 1 == id.size()) continue;
        // The publisher part before the '/' is "ca-app-" and exactly the account.
        const std::string_view publisher = id.substr(0, slash);
        // The rest must equal the account in full: "ca-app-1234/9" does not match the account 123.
        // The size test refuses a bare "ca-app-" even when the account part is empty.
        if (publisher.size() > kAppPrefix.size() && publisher.substr(0, kAppPrefix.size()) == kAppPrefix &&
            publisher.substr(kAppPrefix.size()) == account)
            return true;
    }
    return false;
}

// All checks come before the first write, so a refused text leaves the stored text and the
// driver's records as they were.
void GDPRConsent::ProcessDataString(_Platform platform, const std::string& text) {
    std::string plain;
    try {
        plain = Decode(text);
    } catch (const std::exception& e) {
        Util::Log(this, "[ " + std::string(e.what()) + " ]", this, Logging::Advertising);
        return;
    }
    if (platform == _Platform::iOS && !platform::ContainsIgnoreCase(plain, "iOS:")) {
        Util::Log(this, "[ String is Invalid ( No iOS ): " + text + " ]", this, Logging::Advertising);
        return;
    }
    if (platform == _Platform::Android && !platform::ContainsIgnoreCase(plain, "Android:")) {
        Util::Log(this, "[ String is Invalid ( No Android ): " + text + " ]", this, Logging::Advertising);
        return;
    }
    const std::string rest = StripTags(plain);
    if (!IsStringAllowed(rest)) {
        Util::Log(this, "[ String is Invalid: " + text + " ]", this, Logging::Advertising);
        return;
    }
    // The protected form is stored, not the plain one, because the next start passes it through
    // this method again with the same checks.
    platform::PlayerPrefs::SetString(platform == _Platform::iOS ? "appUnitId_IOS" : "appUnitId_ANDROID", text);
    platform::PlayerPrefs::Save();
    for (const std::string& item : consent_detail::Split(rest, ',')) {
        const std::string trimmed(Util::TrimBlanks(item));
        _AdType type{};
        // Items of another shape are passed over. When two accepted items have the same type, the
        // later one stays.
        if (ItemType(trimmed, type)) SetAddUnitId(platform, type, trimmed);
    }
}

void GDPRConsent::SetAddUnitId(_Platform platform, _AdType type, const std::string& item) {
    // The item still carries its "<letter>=" marker, which is cut off below. The test keeps out an
    // item of another account that came in a list accepted for its neighbour.
    if (item.size() < 3 || !IsStringAllowed(item)) return;
    const std::string id = item.substr(2);
    Util::Log(this, std::string("Set AddUnitId: ( ") + PlatformName(platform) + " : " + TypeName(type) + " ) " + id,
              this, Logging::Advertising);
    Advertising::CAdMediationServer* facade = m_AdvertMediationServerComp.get();
    // No facade, no driver and a driver of another class all give null here and end in the same
    // log line.
    auto* admob = facade ? dynamic_cast<Advertising::CAdmob*>(facade->m_AdvertisingComp.get()) : nullptr;
    if (!admob) {
        platform::LogOnce("GDPRConsent: no AdMob driver",
                          "[ GDPRConsent: no AdMob driver behind the advert facade; advert-unit ids are not set ]",
                          this);
        return;
    }
    const bool ios = platform == _Platform::iOS;
    // Picks the field by platform, so that each case below can name its pair of fields in the same
    // order, Android first.
    auto write = [ios, &id](std::string& android, std::string& iosId) { (ios ? iosId : android) = id; };
    switch (type) {
    case _AdType::Banner:
        write(admob->m_BannerDetails.m_AndroidAppID, admob->m_BannerDetails.m_IOSAppID);
        break;
    case _AdType::Fullscreen:
        write(admob->m_FullscreenDetails.m_AndroidAppID, admob->m_FullscreenDetails.m_IOSAppID);
        break;
    case _AdType::Rewarded:
        write(admob->m_RewardedVideoDetails.m_AndroidAppID, admob->m_RewardedVideoDetails.m_IOSAppID);
        break;
    case _AdType::OpenAtStart:
        write(admob->m_OpenAtStartDetails.m_AndroidAppID, admob->m_OpenAtStartDetails.m_IOSAppID);
        break;
    }
}
