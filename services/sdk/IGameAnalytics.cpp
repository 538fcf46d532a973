/*
 * Maps progression statuses, ad actions and ad types to static strings spelled like their
 * enumerators. Each overload works alone and shares no state, so calls from several threads need
 * no lock.
 */
#include "services/sdk/IGameAnalytics.h"

namespace wf {

const char* ToString(GAProgressionStatus status) {
    switch (status) {
    case GAProgressionStatus::Undefined: return "Undefined";
    case GAProgressionStatus::Start: return "Start";
    case GAProgressionStatus::Complete: return "Complete";
    case GAProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a number that matches no enumerator, for example a cast 9. With no default
    // label in the switch, compilers can warn when a new enumerator lacks a case.
    return "Undefined";
}

const char* ToString(GAAdAction action) {
    switch (action) {
    case GAAdAction::Undefined: return "Undefined";
    case GAAdAction::Clicked: return "Clicked";
    case GAAdAction::Show: return "Show";
    case GAAdAction::FailedShow: return "FailedShow";
    case GAAdAction::RewardReceived: return "RewardReceived";
    case GAAdAction::Request: return "Request";
    case GAAdAction::Loaded: return "Loaded";
    }
    return "Undefined";
}

const char* ToString(GAAdType type) {
    switch (type) {
    case GAAdType::Undefined: return "Undefined";
    case GAAdType::Video: return "Video";
    case GAAdType::RewardedVideo: return "RewardedVideo";
    case GAAdType::Playable: return "Playable";
    case GAAdType::Interstitial: return "Interstitial";
    case GAAdType::OfferWall: return "OfferWall";
    case GAAdType::Banner: return "Banner";
    case GAAdType::AppOpen: return "AppOpen";
    }
    return "Undefined";
}

} // namespace wf
