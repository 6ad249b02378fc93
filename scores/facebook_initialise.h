#pragma once
// CFacebookInitialise: the social profile component. It keeps designer-set user records (the device player first,
// friends after) and downloads their profile pictures by user id from a picture endpoint onto sprites. It signs
// nobody in: the logged-in test is always false, and its invite, share and login settings are read by no operation.
//
// A picture is requested only when the endpoint m_GraphURL is set and the user id is 1 to 64 letters, digits, '_'
// or '-'. The answer must come within m_GraphTimeOut seconds, hold at most 1 MiB, and carry a PNG or JPEG header of
// at most 1024 x 1024 pixels before it is decoded; a download that fails any of these keeps the old picture, runs no
// message list and logs why.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/value.h"
#include "platform/web.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <vector>

namespace marlint::UI {
class CSprite;
}

class CFacebookInitialise : public platform::Behaviour {
public:
    enum class _DataState { Idle = 0, LoadingImage = 1, LoadingData = 2, ImageLoaded = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_DataState, Idle, LoadingImage, LoadingData, ImageLoaded)

    /// Read by no operation.
    class CStashelData {
    public:
        bool m_OverwriteOnLogin = true;
        std::string m_StashelName = "playername";
    };

    /// A sprite that shows the picture of one user.
    class CQuadData {
    public:
        platform::Ref<marlint::UI::CSprite> m_Quad;
        std::string m_FacebookId;
    };

    class CProfilePictureQuads {
    public:
        /// Given to the device player's sprites by UpdatePlayerQuad.
        std::shared_ptr<platform::Texture2D> m_ProfileImageTexture;
        /// Sprites showing the device player's picture.
        std::vector<platform::Ref<marlint::UI::CSprite>> m_PlayerQuads;
        std::vector<CQuadData> m_Quads;
    };

    /// Read by no operation.
    class CInviteData {
    public:
        std::string m_AppLinksURL;
        std::string m_ImagePreviewURL;
        std::string m_PanelTitle;
        std::string m_Message;
        std::string m_Data;
        std::vector<ComponentMessenger::MessageData> m_OnInviteSucessfullMessages;
    };

    /// One user: the device player (index 0) or a friend.
    class CUserData {
    public:
        std::string m_UserName;
        std::string m_ActualUserName;
        std::string m_FacebookId;
        std::string m_SocialId;
        std::string m_GamerId;
        std::string m_PushId;
        std::string m_MiscData;
        _DataState m_State = _DataState::Idle;
        /// A texture rectangle (x, y, width, height in UV units).
        platform::Vector4 m_UV{0, 0, 0, 0};
        /// The downloaded picture.
        std::shared_ptr<platform::Texture2D> m_ProfileImage;

        const std::shared_ptr<platform::Texture2D>& ProfileImage() const noexcept { return m_ProfileImage; }
    };

    /// Only m_OnIntialiseCompleteMessages and m_OnUserProfilePictureLoaded are run.
    class CMessageCallbacks {
    public:
        std::vector<ComponentMessenger::MessageData> m_OnIntialiseCompleteMessages;
        std::vector<ComponentMessenger::MessageData> m_OnLoginCompleteMessages;
        std::vector<ComponentMessenger::MessageData> m_OnLogOutCompleteMessages;
        std::vector<ComponentMessenger::MessageData> m_OnUserProfilePictureLoaded;
        std::vector<ComponentMessenger::MessageData> m_OnCompleteLoadedMessages;
        std::vector<ComponentMessenger::MessageData> m_OnFriendsDataLoadedMessages;
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// The fixed step marks the component initialised when set.
    bool m_EnableFacebook = true;
    /// Read by no operation.
    bool m_EnableAutoLogin = true;
    bool m_GetFriendData = true;
    bool m_GetFriendImages = true;
    std::string m_ShareURL;
    CStashelData m_StashelData;
    CProfilePictureQuads m_ProfilePictureQuads;
    CInviteData m_InviteData;
    /// User records, the device player at index 0.
    std::vector<CUserData> m_PlayerData;
    CMessageCallbacks m_MessageCallbacks;
    /// Set by the fixed step.
    bool m_FacebookInitialised = false;
    /// The picture endpoint (http or https), e.g. "https://graph.example.com"; empty: no picture is requested.
    std::string m_GraphURL;
    /// Seconds a picture download may take.
    float m_GraphTimeOut = 10;

    /// The most recently started component; set by every start handler.
    static inline platform::WorldStatic<platform::Ref<CFacebookInitialise>> m_Instance;
    static CFacebookInitialise* Instance() { return m_Instance.get().get(); }

    // --- engine moments --------------------------------------------------------------------------------------------
    void Start() override;
    /// Marks the component initialised once m_EnableFacebook is set.
    void FixedUpdate() override;

    // --- pictures --------------------------------------------------------------------------------------------------
    /// Makes the request for an address without sending it, waits one frame, then runs m_OnUserProfilePictureLoaded.
    platform::Routine GetProfilePicture(std::string _url);
    /// Downloads the picture of user `_faceuserId` for the device player (the first record): on success the record
    /// takes it, UpdatePlayerQuad runs, the record returns to Idle and m_OnUserProfilePictureLoaded runs. Needs a
    /// first record.
    platform::Routine GetUserPicture(std::string _faceuserId);
    /// Downloads the picture of user `_facebookId`; the record with that id takes it, and `_quad`'s renderer (when
    /// given) shows it as "_MainTex".
    platform::Routine LoadProfileImage(std::string _facebookId, platform::Ref<marlint::UI::CSprite> _quad);
    /// LoadProfileImage without a sprite for every record after the first.
    void LoadFriendProfileImages();
    /// Message target: "index,user id": the entry of m_Quads at the index takes the id and its sprite the picture.
    /// A text without a comma, an index that is no number or outside the list is logged and skipped.
    void UpdateIcon(const std::string& _arguments);
    /// Message target: UpdateIcon with "0," and the first record's id. Needs a first record.
    void UpdateFriendIcons(const std::string& _arguments);
    /// Message target: gives every set sprite of m_PlayerQuads m_ProfileImageTexture (when set) and the first
    /// record's UV rectangle (w negated), then re-applies its settings. Needs a first record.
    void UpdatePlayerQuad(const std::string& _arguments);

    // --- records ---------------------------------------------------------------------------------------------------
    /// The first record when its id matches; else the first record with that id, marked LoadingImage; else none.
    CUserData* GetUserDataFromFacebookID(const std::string& id);
    /// The first record with that id, or none.
    CUserData* FindPlayerUsingFacebookId(const std::string& id);
    CUserData* FindPlayerUsingGamerId(const std::string& id);
    /// The first record's id; empty (logged) without records.
    std::string GetUserId();
    /// The value under `_key` of a JSON object as text (a text as it is, any other value as JSON); empty when the
    /// key is missing or `data` is no object.
    static std::string GetDataValueForKey(const platform::Json& data, const std::string& _key);
    /// Message target: runs m_OnIntialiseCompleteMessages.
    void OnInitCompleteCallback();
    /// Message target: does nothing.
    void ShowInviteAllPanel(const std::string& arguments);
    /// Always false: nobody signs in.
    bool IsLoggedIn() const noexcept { return false; }

    /// The picture address of a user: m_GraphURL (without a trailing '/'), "/", the id and
    /// "/picture?width=128&height=128".
    std::string PictureURL(const std::string& id) const;
    /// 1 to 64 letters, digits, '_' or '-'.
    static bool IsValidUserId(const std::string& id);

private:
    /// Sends the picture request of `id`, or logs why none is sent and returns none.
    std::shared_ptr<platform::WebRequest> RequestPicture(const std::string& id);
    /// The decoded picture of a finished request, or none (logged) when it failed, was refused or is no image.
    std::shared_ptr<platform::Texture2D> PictureFrom(const platform::WebRequest& request);
    /// The first record, or none (logged once per operation name) without records.
    CUserData* FirstRecord(const char* operation);
};

/// "CFacebookInitialise" and its records.
void RegisterFacebookInitialiseTypes(platform::TypeRegistry& registry);
