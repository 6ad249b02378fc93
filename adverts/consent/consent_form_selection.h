#pragma once
// CConsentFormSelection: the first advert component to run at start. It re-applies the advert-unit texts stored by
// the last fetch, fetches the remote configuration (when the network is reachable and remote configuration is
// enabled), copies every known remote key into the consent component, and then activates the consent component's
// object, which starts the consent flow. A time-out starts the consent flow when the fetch never answers.

#include "adverts/ads/ad_mediation_server.h"
#include "adverts/consent/gdpr_consent.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/remote_config.h"
#include "platform/value.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CConsentFormSelection : public platform::Behaviour {
public:
    /// One leaf of the fetched configuration.
    struct CValue {
        /// The dotted path of the leaf ("a.b[0].c").
        std::string m_Name;
        /// The leaf converted to text.
        std::string m_Value;
    };

    /// Leaves kept per fetch, and the nesting followed; deeper or further leaves are left out (logged once).
    static constexpr std::size_t kMaxValuesPerFetch = 4096;
    static constexpr int kMaxDepth = 16;
    /// The date stored when "displayedNotesDate" is missing.
    static constexpr const char* kInitialNotesDate = "1/1/25";

    platform::Ref<GDPRConsent> m_GDPRConsentComp;
    platform::Ref<Advertising::CAdMediationServer> m_AdServerComp;
    std::vector<CValue> m_Values;
    bool m_InitialisedRemoteSettings = false;
    /// Seconds before the fetch decision.
    float m_ProcessTimer = 0.1f;
    bool m_CheckedSavedUnitId = false;

    bool InitialisedRemoteSettings() const { return m_InitialisedRemoteSettings; }
    void setInitialisedRemoteSettings(bool value) { m_InitialisedRemoteSettings = value; }

    void OnEnable() override;
    void OnDestroy() override;
    /// The start-up steps.
    void FixedUpdate() override;

    /// The fetch-completed handler.
    void ApplyRemoteSettings(const platform::RemoteConfigResponse& response);
    /// Decides whether the developer notes are new.
    void CheckProcessNotes();
    /// True when the token's text contains "True" in any case.
    bool GetBoolValue(const platform::Json& token, std::string_view keyName);
    /// Flatten the configuration into m_Values.
    void TraverseJObject(const platform::Json& object, const std::string& parentKey);
    void TraverseJArray(const platform::Json& array, const std::string& parentKey);
    /// Initialise the services core, then sign in anonymously unless signed in; `done` runs when both succeeded.
    void InitializeRemoteConfigAsync(std::function<void()> done);
    /// The fetch: services, sign-in, then the request; a failure anywhere ends it silently.
    void StartConfigProcess();

    /// A JSON value as text: a text as it is, any other value as JSON.
    static std::string TokenText(const platform::Json& token);

private:
    void ActivateConsent();
    void TraverseObject(const platform::Json& object, const std::string& parentKey, int depth);
    void TraverseArray(const platform::Json& array, const std::string& parentKey, int depth);
    /// Appends one leaf unless the fetch's budget is spent.
    void AddValue(const std::string& path, const platform::Json& value);

    int m_FetchHandler = -1;
    std::size_t m_FetchLeaves = 0;
};

/// "CConsentFormSelection" and its record "CConsentFormSelection.CValue".
void RegisterConsentFormSelectionTypes(platform::TypeRegistry& registry);
