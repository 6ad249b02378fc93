/*
 * Downloads profile pictures from the configured endpoint, checks them, and puts them into user
 * records and onto sprites. Record 0 of m_PlayerData is treated as the player's own and the later
 * ones as friends. Each download runs as a coroutine: RequestPicture validates and starts it, the
 * coroutine polls once per frame, and PictureFrom turns the finished reply into a texture or
 * nothing. Records are looked up again after the wait, because pointers into m_PlayerData do not
 * survive changes to that list. Results reach the screen through the sprite given to
 * LoadProfileImage or, for the player, through UpdatePlayerQuad.
 */
#include "scores/facebook_initialise.h"

#include "platform/culture.h"
#include "platform/log.h"
#include "presentation/graphics/sprite.h"
#include "scores/game_services.h"
#include "scores/picture_check.h"

#include <algorithm>
#include <cctype>

namespace {

/// Characters of a user id at most.
constexpr std::size_t kMaxUserIdLength = 64;

// Logs on every call, unlike the once-only warnings used for missing configuration and records.
void LogLine(const CFacebookInitialise* self, const std::string& text) {
    platform::Debug::LogWarning("[ CFacebookInitialise ] " + text, self);
}

} // namespace

void CFacebookInitialise::Start() {
    m_Instance = this;
}

// The flag goes up on the first fixed step with m_EnableFacebook set and is not lowered here if
// that setting is later cleared.
void CFacebookInitialise::FixedUpdate() {
    if (m_EnableFacebook && !m_FacebookInitialised) m_FacebookInitialised = true;
}

// --- picture requests -------------------------------------------------------------------------------------------

bool CFacebookInitialise::IsValidUserId(const std::string& id) {
    // The id becomes part of the request path, so characters such as '/', '?' and '&' must not get
    // through. The cast to unsigned char is needed because std::isalnum is undefined for negative
    // values.
    if (id.empty() || id.size() > kMaxUserIdLength) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

// Trailing slashes are removed first so that exactly one separates the base from the id: base
// "graph//" and id "42" give "graph/42/picture?width=128&height=128". The id is inserted without
// escaping, so it must have passed IsValidUserId.
std::string CFacebookInitialise::PictureURL(const std::string& id) const {
    std::string url = m_GraphURL;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url.append("/").append(id).append("/picture?width=128&height=128");
    return url;
}

// Returns null when nothing was sent, either for lack of an endpoint or for an invalid id; callers
// must test for that before polling.
std::shared_ptr<platform::WebRequest> CFacebookInitialise::RequestPicture(const std::string& id) {
    if (m_GraphURL.empty()) {
        platform::LogOnce("CFacebookInitialise: no picture endpoint",
                          "[ CFacebookInitialise ] no picture endpoint (m_GraphURL): no picture is requested", this);
        return nullptr;
    }
    if (!IsValidUserId(id)) {
        LogLine(this, "a user id must be 1 to 64 letters, digits, '_' or '-': no picture is requested");
        return nullptr;
    }
    platform::WebOptions options;
    // A zero, negative or NaN setting becomes 0.1 seconds. The constant has to stay the first
    // argument for the NaN case, since std::max returns its first argument when the comparison is
    // false.
    options.timeoutSeconds = std::max(0.1f, m_GraphTimeOut);
    options.maxBodyBytes = ProfilePictures::kMaxPictureBytes;
    return platform::WebGet(PictureURL(id), options);
}

// Applies three tests in order: the transfer succeeded, CheckPicture accepts the raw bytes, and
// the image decodes. The first failure is logged and gives null, so the decoder only sees data
// that CheckPicture has accepted. The request must already be done.
std::shared_ptr<platform::Texture2D> CFacebookInitialise::PictureFrom(const platform::WebRequest& request) {
    if (!request.succeeded()) {
        LogLine(this, "profile picture download failed: " + request.error());
        return nullptr;
    }
    // CheckPicture answers with the reason for refusal; an empty text means accepted.
    if (const std::string refused = ProfilePictures::CheckPicture(request.text()); !refused.empty()) {
        LogLine(this, "profile picture refused: " + refused);
        return nullptr;
    }
    auto texture = std::make_shared<platform::Texture2D>();
    if (!texture->LoadImage(request.text())) {
        LogLine(this, "profile picture refused: the image does not decode");
        return nullptr;
    }
    return texture;
}

// The operation name is part of the once-only key, so each operation warns separately. The pointer
// is valid only until m_PlayerData changes, so it must not be held across a co_await.
CFacebookInitialise::CUserData* CFacebookInitialise::FirstRecord(const char* operation) {
    if (!m_PlayerData.empty()) return &m_PlayerData.front();
    platform::LogWarningOnce(std::string("CFacebookInitialise: no user records for ") + operation,
                             std::string("[ CFacebookInitialise ] ") + operation + " needs a user record", this);
    return nullptr;
}

platform::Routine CFacebookInitialise::GetProfilePicture(std::string _url) {
    // The address is taken and no request is sent.
    const std::string address = std::move(_url);
    (void)address;
    // The wait puts the messages a frame after the start, so they do not run inside the caller's
    // own step.
    co_await platform::NextFrame{};
    Util::ProcessMessages(m_MessageCallbacks.m_OnUserProfilePictureLoaded, this);
}

// Loads the picture of the given user into the first record, whichever id was asked for. The
// loaded messages run only on success; a refused request or failed picture just returns the record
// to Idle. The id is taken by value because the coroutine outlives the call that started it.
platform::Routine CFacebookInitialise::GetUserPicture(std::string _faceuserId) {
    if (CUserData* first = FirstRecord("GetUserPicture"))
        first->m_State = _DataState::ImageLoaded;
    else
        co_return;
    // Kept as a copy, since the record itself may move or vanish during the download.
    const std::string ownId = m_PlayerData.front().m_FacebookId;
    const std::shared_ptr<platform::WebRequest> request = RequestPicture(_faceuserId);
    std::shared_ptr<platform::Texture2D> picture;
    if (request) {
        while (!request->isDone())
            co_await platform::NextFrame{};
        picture = PictureFrom(*request);
    }
    // The records may have changed while the download ran: the first record is found again by its own id.
    CUserData* first = m_PlayerData.empty() ? nullptr : FindPlayerUsingFacebookId(ownId);
    if (!picture) {
        if (first) first->m_State = _DataState::Idle;
        co_return;
    }
    // Stored before UpdatePlayerQuad so that whatever the quad update reads from the record is
    // already the new picture. If the record is gone, the quads are still refreshed and the
    // messages still run.
    if (first) first->m_ProfileImage = picture;
    UpdatePlayerQuad({});
    if (first) first->m_State = _DataState::Idle;
    Util::ProcessMessages(m_MessageCallbacks.m_OnUserProfilePictureLoaded, this);
}

// Loads one user's picture into the matching record and, when a sprite is given, onto its
// material. The record is looked up only after the download; without a match the picture is
// dropped and the sprite stays as it was. No messages are run.
platform::Routine CFacebookInitialise::LoadProfileImage(std::string _facebookId,
                                                        platform::Ref<marlint::UI::CSprite> _quad) {
    const std::shared_ptr<platform::WebRequest> request = RequestPicture(_facebookId);
    // No record has been touched yet, so there is no state to put back.
    if (!request) co_return;
    while (!request->isDone())
        co_await platform::NextFrame{};
    const std::shared_ptr<platform::Texture2D> picture = PictureFrom(*request);
    CUserData* record = GetUserDataFromFacebookID(_facebookId);
    if (!record) co_return;
    if (!picture) {
        // The look-up above may have set LoadingImage, so a failed picture has to reset it.
        record->m_State = _DataState::Idle;
        co_return;
    }
    record->m_State = _DataState::ImageLoaded;
    if (CUserData* again = FindPlayerUsingFacebookId(_facebookId)) again->m_ProfileImage = picture;
    // The sprite may have gone during the download, or none was given; the picture is then kept in
    // the record only.
    if (marlint::UI::CSprite* sprite = _quad.get()) {
        platform::MeshRenderer* renderer = sprite->m_Components.m_Renderer.get();
        // Falls back to the renderer on the sprite's own object when the sprite has no reference
        // to one.
        if (!renderer) renderer = sprite->gameObject().GetComponent<platform::MeshRenderer>();
        if (renderer) renderer->material()->SetTexture("_MainTex", picture);
    }
    record->m_State = _DataState::Idle;
}

// Starts at 1 because record 0 is the player. All downloads are started in the same call and wait
// independently; a list of 0 or 1 records starts nothing.
void CFacebookInitialise::LoadFriendProfileImages() {
    for (std::size_t i = 1; i < m_PlayerData.size(); ++i)
        StartCoroutine(LoadProfileImage(m_PlayerData[i].m_FacebookId, {}));
}

// Takes "index,user id": "2,1234" loads user 1234's picture into m_Quads[2]. Only the first comma
// splits, so "2,12,34" yields the id "12,34", which RequestPicture then refuses. The sprite
// changes only if a record in m_PlayerData has that id.
void CFacebookInitialise::UpdateIcon(const std::string& _arguments) {
    const std::size_t comma = _arguments.find(',');
    int index = -1;
    // The order matters: the comma must exist before the text is cut, and a negative index must be
    // ruled out before the cast to an unsigned type.
    if (comma == std::string::npos || !platform::TryParseInt(_arguments.substr(0, comma), index) || index < 0 ||
        static_cast<std::size_t>(index) >= m_ProfilePictureQuads.m_Quads.size()) {
        LogLine(this, "UpdateIcon needs \"index,user id\" with an index of m_Quads");
        return;
    }
    CQuadData& entry = m_ProfilePictureQuads.m_Quads[static_cast<std::size_t>(index)];
    // Stored before the download starts, so the entry keeps the new id even when the picture
    // fails.
    entry.m_FacebookId = _arguments.substr(comma + 1);
    StartCoroutine(LoadProfileImage(entry.m_FacebookId, entry.m_Quad));
}

// Builds the argument text for UpdateIcon, such as "0,1234", so the player's own picture goes to
// m_Quads[0]. It needs at least one entry in that list.
void CFacebookInitialise::UpdateFriendIcons(const std::string& /*_arguments*/) {
    if (const CUserData* first = FirstRecord("UpdateFriendIcons")) UpdateIcon("0," + first->m_FacebookId);
}

// Gives every live player quad the shared profile texture and the first record's UV rectangle.
// Without a shared texture the sprites keep their own, but still take the UVs.
void CFacebookInitialise::UpdatePlayerQuad(const std::string& /*_arguments*/) {
    const CUserData* first = FirstRecord("UpdatePlayerQuad");
    if (!first) return;
    // The copy is requested before the loop, and only when there are quads to use it.
    if (!m_ProfilePictureQuads.m_PlayerQuads.empty()) {
        if (GameServices::CGameServices* services = GameServices::CGameServices::Instance.get().get())
            services->CopyUserPictureToTexture();
    }
    const platform::Vector4 uv = first->m_UV;
    for (const platform::Ref<marlint::UI::CSprite>& quad : m_ProfilePictureQuads.m_PlayerQuads) {
        marlint::UI::CSprite* sprite = quad.get();
        if (!sprite) continue;
        if (m_ProfilePictureQuads.m_ProfileImageTexture)
            sprite->m_Misc.m_Texture = m_ProfilePictureQuads.m_ProfileImageTexture;
        // The sign of w is turned: a stored (0, 0, 0.5, 0.25) is applied as (0, 0, 0.5, -0.25).
        // The record keeps its own value, so repeated calls do not turn it back.
        sprite->m_UVSettings.m_Override = platform::Vector4(uv.x, uv.y, uv.z, -uv.w);
        // Called last, once both the texture and the override are in place.
        sprite->UpdateObjectFromInspector(true);
    }
}

// --- records ----------------------------------------------------------------------------------------------------

CFacebookInitialise::CUserData* CFacebookInitialise::GetUserDataFromFacebookID(const std::string& id) {
    // The first record is returned with its state untouched. Any other match is set to
    // LoadingImage as a side effect, so a caller has to move it on, as LoadProfileImage does. Use
    // FindPlayerUsingFacebookId for a look-up that changes nothing.
    if (!m_PlayerData.empty() && m_PlayerData.front().m_FacebookId == id) return &m_PlayerData.front();
    CUserData* record = FindPlayerUsingFacebookId(id);
    if (record) record->m_State = _DataState::LoadingImage;
    return record;
}

// The first match wins when an id occurs twice, and an empty id matches a record whose id is still
// empty. The pointer lasts only until m_PlayerData changes.
CFacebookInitialise::CUserData* CFacebookInitialise::FindPlayerUsingFacebookId(const std::string& id) {
    for (CUserData& record : m_PlayerData)
        if (record.m_FacebookId == id) return &record;
    return nullptr;
}

// Follows the same first-match rule as the look-up by m_FacebookId.
CFacebookInitialise::CUserData* CFacebookInitialise::FindPlayerUsingGamerId(const std::string& id) {
    for (CUserData& record : m_PlayerData)
        if (record.m_GamerId == id) return &record;
    return nullptr;
}

// An empty result means either that there is no record or that the first record has no id.
std::string CFacebookInitialise::GetUserId() {
    const CUserData* first = FirstRecord("GetUserId");
    return first ? first->m_FacebookId : std::string();
}

// A string value comes back without quotes; other values come back as JSON text, so 42 gives "42"
// and null gives "null". A missing key, a non-object and an empty string all give an empty text
// and cannot be told apart.
std::string CFacebookInitialise::GetDataValueForKey(const platform::Json& data, const std::string& _key) {
    if (!data.is_object()) return {};
    const auto it = data.find(_key);
    if (it == data.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void CFacebookInitialise::OnInitCompleteCallback() {
    Util::ProcessMessages(m_MessageCallbacks.m_OnIntialiseCompleteMessages, this);
}

void CFacebookInitialise::ShowInviteAllPanel(const std::string& /*arguments*/) {}

// --- registration -----------------------------------------------------------------------------------------------

void RegisterFacebookInitialiseTypes(platform::TypeRegistry& reg) {
    using F = CFacebookInitialise;
    // The field texts repeat the member names exactly, unusual spellings included; a renamed
    // member needs its text considered separately, because the compiler does not tie the two
    // together.
    reg.record<F::CStashelData>("CFacebookInitialise.CStashelData")
        .field("m_OverwriteOnLogin", &F::CStashelData::m_OverwriteOnLogin)
        .field("m_StashelName", &F::CStashelData::m_StashelName);
    reg.record<F::CQuadData>("CFacebookInitialise.CQuadData")
        .field("m_Quad", &F::CQuadData::m_Quad)
        .field("m_FacebookId", &F::CQuadData::m_FacebookId);
    reg.record<F::CProfilePictureQuads>("CFacebookInitialise.CProfilePictureQuads")
        .field("m_ProfileImageTexture", &F::CProfilePictureQuads::m_ProfileImageTexture)
        .field("m_PlayerQuads", &F::CProfilePictureQuads::m_PlayerQuads)
        .field("m_Quads", &F::CProfilePictureQuads::m_Quads);
    reg.record<F::CInviteData>("CFacebookInitialise.CInviteData")
        .field("m_AppLinksURL", &F::CInviteData::m_AppLinksURL)
        .field("m_ImagePreviewURL", &F::CInviteData::m_ImagePreviewURL)
        .field("m_PanelTitle", &F::CInviteData::m_PanelTitle)
        .field("m_Message", &F::CInviteData::m_Message)
        .field("m_Data", &F::CInviteData::m_Data)
        .field("m_OnInviteSucessfullMessages", &F::CInviteData::m_OnInviteSucessfullMessages);
    reg.record<F::CUserData>("CFacebookInitialise.CUserData")
        .field("m_UserName", &F::CUserData::m_UserName)
        .field("m_ActualUserName", &F::CUserData::m_ActualUserName)
        .field("m_FacebookId", &F::CUserData::m_FacebookId)
        .field("m_SocialId", &F::CUserData::m_SocialId)
        .field("m_GamerId", &F::CUserData::m_GamerId)
        .field("m_PushId", &F::CUserData::m_PushId)
        .field("m_MiscData", &F::CUserData::m_MiscData)
        .field("m_State", &F::CUserData::m_State)
        .field("m_UV", &F::CUserData::m_UV)
        .field("m_ProfileImage", &F::CUserData::m_ProfileImage);
    reg.record<F::CMessageCallbacks>("CFacebookInitialise.CMessageCallbacks")
        .field("m_OnIntialiseCompleteMessages", &F::CMessageCallbacks::m_OnIntialiseCompleteMessages)
        .field("m_OnLoginCompleteMessages", &F::CMessageCallbacks::m_OnLoginCompleteMessages)
        .field("m_OnLogOutCompleteMessages", &F::CMessageCallbacks::m_OnLogOutCompleteMessages)
        .field("m_OnUserProfilePictureLoaded", &F::CMessageCallbacks::m_OnUserProfilePictureLoaded)
        .field("m_OnCompleteLoadedMessages", &F::CMessageCallbacks::m_OnCompleteLoadedMessages)
        .field("m_OnFriendsDataLoadedMessages", &F::CMessageCallbacks::m_OnFriendsDataLoadedMessages);
    // The picture coroutines are not registered by name; LoadFriendProfileImages, UpdateIcon and
    // UpdateFriendIcons are the registered ways to start a download.
    reg.type<F>("CFacebookInitialise")
        .field("m_EnableFacebook", &F::m_EnableFacebook)
        .field("m_EnableAutoLogin", &F::m_EnableAutoLogin)
        .field("m_GetFriendData", &F::m_GetFriendData)
        .field("m_GetFriendImages", &F::m_GetFriendImages)
        .field("m_ShareURL", &F::m_ShareURL)
        .field("m_StashelData", &F::m_StashelData)
        .field("m_ProfilePictureQuads", &F::m_ProfilePictureQuads)
        .field("m_InviteData", &F::m_InviteData)
        .field("m_PlayerData", &F::m_PlayerData)
        .field("m_MessageCallbacks", &F::m_MessageCallbacks)
        .field("m_FacebookInitialised", &F::m_FacebookInitialised)
        .field("m_GraphURL", &F::m_GraphURL)
        .field("m_GraphTimeOut", &F::m_GraphTimeOut)
        .method<&F::LoadFriendProfileImages>("LoadFriendProfileImages")
        .method<&F::UpdateIcon>("UpdateIcon")
        .method<&F::UpdateFriendIcons>("UpdateFriendIcons")
        .method<&F::UpdatePlayerQuad>("UpdatePlayerQuad")
        .method<&F::GetUserId>("GetUserId")
        .method<&F::OnInitCompleteCallback>("OnInitCompleteCallback")
        .method<&F::ShowInviteAllPanel>("ShowInviteAllPanel")
        .method<&F::IsLoggedIn>("IsLoggedIn");
}
