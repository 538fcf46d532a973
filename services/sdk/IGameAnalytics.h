#pragma once
// What the game asks of GameAnalytics: start-up, progression, ad and design
// events. Not used: business, resource and error events, custom dimensions.
// Calls may come from any thread (AdMob callbacks report through analytics).
#include <cstdint>
#include <string>

namespace wf {

enum class GAProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction : int32_t { Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4, Request = 5, Loaded = 6 };
enum class GAAdType : int32_t {
    Undefined = 0, Video = 1, RewardedVideo = 2, Playable = 3, Interstitial = 4, OfferWall = 5, Banner = 6, AppOpen = 7
};

// Member names, as event texts use them.
const char* ToString(GAProgressionStatus status);
const char* ToString(GAAdAction action);
const char* ToString(GAAdType type);

class IGameAnalytics {
public:
    virtual ~IGameAnalytics() = default;
    // Safe to call more than once; later calls do nothing.
    virtual void Initialize() = 0;
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) = 0;
    virtual void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                            const std::string& placement) = 0;
    // A free-form event ("Internet_Connected_at_Start", a rating text).
    virtual void NewDesignEvent(const std::string& eventName) = 0;
};

} // namespace wf
