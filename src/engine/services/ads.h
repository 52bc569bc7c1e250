// Advertising of the mobile-services bridge, made for the desktop. A rewarded or interstitial advert is a
// full-screen overlay shown for a few seconds of real time that the player may close early; the banner is a
// strip at the top or bottom of the screen. Loads take a moment and can be set to fail or to hang, so that
// the game's waiting, retry and failure paths run with no network. Every event is raised inside a later frame
// (before that frame's updates), never inside the call that caused it. The adverts loaded, loading or on
// screen belong to one run: they are dropped, with every subscription, when the runtime ends.
#pragma once
#include <optional>
#include <string>

#include "engine/util/signal.h"

namespace engine {

/// The advertising network that served an advert.
enum class AdNetwork { Desktop };

/// Where in the game an advert is shown; placements are the same when their names are.
class AdPlacement {
public:
    explicit AdPlacement(std::string name) : name_(std::move(name)) {}
    /// The placement used when the game names none: "Default".
    static const AdPlacement Default;

    const std::string& name() const { return name_; }
    bool operator==(const AdPlacement&) const = default;

private:
    std::string name_;
};

inline const AdPlacement AdPlacement::Default{"Default"};

enum class AdKind { Rewarded, Interstitial };

/// How the loads asked for from now on end.
enum class AdLoadOutcome {
    Succeed,  ///< loaded after `AdSettings::loadDelay`
    Fail,     ///< failed ("No fill") after `AdSettings::loadDelay`
    TimeOut,  ///< no answer until `AdSettings::loadTimeout` has passed, then failed ("Load timed out")
};

enum class BannerPosition { Top, Bottom };
enum class BannerSize { Banner, SmartBanner };

/// The desktop bridge's behaviour; change it at any time (tests restore `AdSettings{}` after).
struct AdSettings {
    /// Seconds of real time from a load request to its loaded or failed event.
    float loadDelay = 1.0f;
    AdLoadOutcome loadOutcome = AdLoadOutcome::Succeed;
    /// Seconds a hanging load waits before it reports failure.
    float loadTimeout = 30.0f;
    /// Seconds of real time a rewarded or interstitial advert stays on screen unless the player closes it.
    float advertLength = 5.0f;
};

/// The advert on screen, for whatever draws the overlay.
struct ShowingAd {
    AdKind kind;
    AdPlacement placement;
    /// Seconds of real time until it ends by itself.
    float remaining;
    /// Its whole length in seconds.
    float length;
};

/// The error texts of the failed events.
struct AdErrors {
    static constexpr const char* NoFill = "No fill";
    static constexpr const char* TimedOut = "Load timed out";
    static constexpr const char* NotLoaded = "No advert is loaded";
    static constexpr const char* AlreadyShowing = "Another advert is on screen";
};

class Ads {
public:
    static AdSettings& settings();

    // Rewarded adverts. Loading a placement that is loaded or loading already changes nothing.
    static bool isRewardedAdReady(const AdPlacement& placement = AdPlacement::Default);
    static void loadRewardedAd(const AdPlacement& placement = AdPlacement::Default);
    /// Shows the loaded advert (which is then used up), or raises `rewardedAdShowFailed`.
    static void showRewardedAd(const AdPlacement& placement = AdPlacement::Default);

    // Interstitial adverts, the same way.
    static bool isInterstitialAdReady(const AdPlacement& placement = AdPlacement::Default);
    static void loadInterstitialAd(const AdPlacement& placement = AdPlacement::Default);
    static void showInterstitialAd(const AdPlacement& placement = AdPlacement::Default);

    /// Shows the banner, loading it first when needed (`bannerAdLoaded` or `bannerAdLoadFailed` follows).
    static void showBannerAd(BannerPosition position, BannerSize size);
    /// Hides the banner; it stays loaded, and a load under way no longer shows it.
    static void hideBannerAd();
    static bool isBannerVisible();
    static BannerPosition bannerPosition();
    static BannerSize bannerSize();

    // The overlay of the advert on screen.
    static bool isShowingAd();
    static std::optional<ShowingAd> showingAd();
    /// Seconds until the advert on screen ends by itself; 0 when none is showing.
    static float remainingTime();
    /// The player closes the advert on screen: it counts as skipped, unless it had already ended.
    static void closeAd();

    // Events. A load failure carries the error text, a show failure the placement and the error text.
    static Signal<const AdPlacement&>& rewardedAdLoaded();
    static Signal<const std::string&>& rewardedAdLoadFailed();
    static Signal<const AdPlacement&, const std::string&>& rewardedAdShowFailed();
    /// Watched to the end: the player earns the reward.
    static Signal<AdNetwork, const AdPlacement&>& rewardedAdCompleted();
    /// Closed before the end: no reward.
    static Signal<AdNetwork, const AdPlacement&>& rewardedAdSkipped();

    static Signal<const AdPlacement&>& interstitialAdLoaded();
    static Signal<const std::string&>& interstitialAdLoadFailed();
    static Signal<const AdPlacement&, const std::string&>& interstitialAdShowFailed();
    static Signal<AdNetwork, const AdPlacement&>& interstitialAdCompleted();
    static Signal<AdNetwork, const AdPlacement&>& interstitialAdSkipped();

    static Signal<>& bannerAdLoaded();
    static Signal<const std::string&>& bannerAdLoadFailed();
};

}  // namespace engine
