#include "engine/services/ads.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/runtime/runtime_binding.h"
#include "engine/util/log.h"

namespace engine {
namespace {

enum class Slot { Rewarded, Interstitial, Banner };

struct Load {
    Slot slot;
    AdPlacement placement;
    double due;
    std::int64_t frame;
    bool succeeds;
    std::string error;
};

struct Showing {
    AdKind kind;
    AdPlacement placement;
    double endsAt;
    float length;
    std::int64_t frame;
};

struct Events {
    Signal<const AdPlacement&> rewardedLoaded, interstitialLoaded;
    Signal<const std::string&> rewardedLoadFailed, interstitialLoadFailed, bannerLoadFailed;
    Signal<const AdPlacement&, const std::string&> rewardedShowFailed, interstitialShowFailed;
    Signal<AdNetwork, const AdPlacement&> rewardedCompleted, rewardedSkipped, interstitialCompleted,
        interstitialSkipped;
    Signal<> bannerLoaded;

    void clear() {
        rewardedLoaded.clear();
        interstitialLoaded.clear();
        rewardedLoadFailed.clear();
        interstitialLoadFailed.clear();
        bannerLoadFailed.clear();
        rewardedShowFailed.clear();
        interstitialShowFailed.clear();
        rewardedCompleted.clear();
        rewardedSkipped.clear();
        interstitialCompleted.clear();
        interstitialSkipped.clear();
        bannerLoaded.clear();
    }
};

struct Banner {
    bool loaded = false;
    bool wanted = false;
    bool visible = false;
    BannerPosition position = BannerPosition::Top;
    BannerSize size = BannerSize::SmartBanner;
};

struct State {
    AdSettings settings;
    RuntimeBinding binding;
    LaterCalls later;
    std::vector<std::pair<Slot, AdPlacement>> ready;
    std::vector<Load> loading;
    std::optional<Showing> showing;
    Banner banner;
    Events events;
};

// Never destroyed: a runtime ending during static destruction still finds it.
State& state() {
    static State* s = new State;
    return *s;
}

double now() {
    return Runtime::get().unscaledTime();
}

float nonNegative(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

bool has(const std::vector<std::pair<Slot, AdPlacement>>& list, Slot slot, const AdPlacement& p) {
    return std::find(list.begin(), list.end(), std::pair{slot, p}) != list.end();
}

bool isLoading(Slot slot, const AdPlacement& p) {
    return std::any_of(state().loading.begin(), state().loading.end(),
                       [&](const Load& l) { return l.slot == slot && l.placement == p; });
}

void complete(const Showing& ad) {
    auto& e = state().events;
    (ad.kind == AdKind::Rewarded ? e.rewardedCompleted : e.interstitialCompleted)
        .raise(AdNetwork::Desktop, ad.placement);
}

void finishLoad(const Load& load) {
    State& s = state();
    if (load.slot == Slot::Banner) {
        if (load.succeeds) {
            s.banner.loaded = true;
            s.banner.visible = s.banner.wanted;
            s.events.bannerLoaded.raise();
        } else {
            s.banner.wanted = false;
            s.events.bannerLoadFailed.raise(load.error);
        }
        return;
    }
    const bool rewarded = load.slot == Slot::Rewarded;
    if (load.succeeds) {
        if (!has(s.ready, load.slot, load.placement)) s.ready.emplace_back(load.slot, load.placement);
        (rewarded ? s.events.rewardedLoaded : s.events.interstitialLoaded).raise(load.placement);
    } else {
        (rewarded ? s.events.rewardedLoadFailed : s.events.interstitialLoadFailed).raise(load.error);
    }
}

void frame() {
    State& s = state();
    const double t = now();
    const std::int64_t frameNo = Runtime::get().frameCount();
    std::vector<Load> due;
    for (auto it = s.loading.begin(); it != s.loading.end();)
        if (it->due <= t + 1e-9 && it->frame < frameNo) {
            due.push_back(std::move(*it));
            it = s.loading.erase(it);
        } else {
            ++it;
        }
    for (const Load& load : due) finishLoad(load);
    if (s.showing && t + 1e-9 >= s.showing->endsAt && s.showing->frame < frameNo) {
        Showing ended = *s.showing;
        s.showing.reset();
        complete(ended);
    }
    s.later.runDue();
}

void end() {
    // The run is over, as when the app closes: nothing it loaded, showed or subscribed carries over.
    State& s = state();
    s.later.clear();
    s.ready.clear();
    s.loading.clear();
    s.showing.reset();
    s.banner = Banner{};
    s.events.clear();
}

bool bind() {
    return state().binding.bind(FramePhase::BeforeUpdate, frame, end);
}

// Subscribing binds too, so that the subscriptions of a run end with it.
Events& events() {
    bind();
    return state().events;
}

bool bound(const char* what) {
    if (bind()) return true;
    Log::warning(std::string("ads: ") + what + " needs a running runtime; ignored");
    return false;
}

void startLoad(Slot slot, const AdPlacement& placement) {
    State& s = state();
    if (slot != Slot::Banner && has(s.ready, slot, placement)) return;
    if (isLoading(slot, placement)) return;
    const AdSettings& set = s.settings;
    Load load{slot, placement, 0, Runtime::get().frameCount(), true, {}};
    switch (set.loadOutcome) {
        case AdLoadOutcome::Succeed:
            load.due = now() + nonNegative(set.loadDelay);
            break;
        case AdLoadOutcome::Fail:
            load.due = now() + nonNegative(set.loadDelay);
            load.succeeds = false;
            load.error = AdErrors::NoFill;
            break;
        case AdLoadOutcome::TimeOut:
            load.due = now() + nonNegative(set.loadTimeout);
            load.succeeds = false;
            load.error = AdErrors::TimedOut;
            break;
    }
    s.loading.push_back(std::move(load));
}

void show(AdKind kind, const AdPlacement& placement) {
    State& s = state();
    const Slot slot = kind == AdKind::Rewarded ? Slot::Rewarded : Slot::Interstitial;
    const char* error = s.showing                        ? AdErrors::AlreadyShowing
                        : !has(s.ready, slot, placement) ? AdErrors::NotLoaded
                                                         : nullptr;
    if (error) {
        auto& failed =
            kind == AdKind::Rewarded ? s.events.rewardedShowFailed : s.events.interstitialShowFailed;
        s.later.add(0, [&failed, placement, text = std::string(error)] { failed.raise(placement, text); });
        return;
    }
    std::erase(s.ready, std::pair{slot, placement});
    const float length = nonNegative(s.settings.advertLength);
    s.showing = Showing{kind, placement, now() + length, length, Runtime::get().frameCount()};
}

}  // namespace

AdSettings& Ads::settings() {
    return state().settings;
}

bool Ads::isRewardedAdReady(const AdPlacement& placement) {
    return has(state().ready, Slot::Rewarded, placement);
}

void Ads::loadRewardedAd(const AdPlacement& placement) {
    if (bound("loading a rewarded advert")) startLoad(Slot::Rewarded, placement);
}

void Ads::showRewardedAd(const AdPlacement& placement) {
    if (bound("showing a rewarded advert")) show(AdKind::Rewarded, placement);
}

bool Ads::isInterstitialAdReady(const AdPlacement& placement) {
    return has(state().ready, Slot::Interstitial, placement);
}

void Ads::loadInterstitialAd(const AdPlacement& placement) {
    if (bound("loading an interstitial advert")) startLoad(Slot::Interstitial, placement);
}

void Ads::showInterstitialAd(const AdPlacement& placement) {
    if (bound("showing an interstitial advert")) show(AdKind::Interstitial, placement);
}

void Ads::showBannerAd(BannerPosition position, BannerSize size) {
    if (!bound("showing the banner")) return;
    Banner& b = state().banner;
    b.position = position;
    b.size = size;
    b.wanted = true;
    if (b.loaded)
        b.visible = true;
    else
        startLoad(Slot::Banner, AdPlacement::Default);
}

void Ads::hideBannerAd() {
    Banner& b = state().banner;
    b.wanted = false;
    b.visible = false;
}

bool Ads::isBannerVisible() {
    return state().banner.visible;
}
BannerPosition Ads::bannerPosition() {
    return state().banner.position;
}
BannerSize Ads::bannerSize() {
    return state().banner.size;
}

bool Ads::isShowingAd() {
    return state().showing.has_value();
}

std::optional<ShowingAd> Ads::showingAd() {
    const auto& s = state().showing;
    if (!s) return std::nullopt;
    return ShowingAd{s->kind, s->placement, remainingTime(), s->length};
}

float Ads::remainingTime() {
    const auto& s = state().showing;
    if (!s || !Runtime::instance()) return 0;
    return static_cast<float>(std::max(0.0, s->endsAt - now()));
}

void Ads::closeAd() {
    State& s = state();
    if (!s.showing || !bound("closing an advert")) return;
    Showing closed = *s.showing;
    s.showing.reset();
    const bool ended = now() + 1e-9 >= closed.endsAt;
    s.later.add(0, [closed, ended] {
        auto& e = state().events;
        if (ended)
            complete(closed);
        else
            (closed.kind == AdKind::Rewarded ? e.rewardedSkipped : e.interstitialSkipped)
                .raise(AdNetwork::Desktop, closed.placement);
    });
}

Signal<const AdPlacement&>& Ads::rewardedAdLoaded() {
    return events().rewardedLoaded;
}
Signal<const std::string&>& Ads::rewardedAdLoadFailed() {
    return events().rewardedLoadFailed;
}
Signal<const AdPlacement&, const std::string&>& Ads::rewardedAdShowFailed() {
    return events().rewardedShowFailed;
}
Signal<AdNetwork, const AdPlacement&>& Ads::rewardedAdCompleted() {
    return events().rewardedCompleted;
}
Signal<AdNetwork, const AdPlacement&>& Ads::rewardedAdSkipped() {
    return events().rewardedSkipped;
}

Signal<const AdPlacement&>& Ads::interstitialAdLoaded() {
    return events().interstitialLoaded;
}
Signal<const std::string&>& Ads::interstitialAdLoadFailed() {
    return events().interstitialLoadFailed;
}
Signal<const AdPlacement&, const std::string&>& Ads::interstitialAdShowFailed() {
    return events().interstitialShowFailed;
}
Signal<AdNetwork, const AdPlacement&>& Ads::interstitialAdCompleted() {
    return events().interstitialCompleted;
}
Signal<AdNetwork, const AdPlacement&>& Ads::interstitialAdSkipped() {
    return events().interstitialSkipped;
}

Signal<>& Ads::bannerAdLoaded() {
    return events().bannerLoaded;
}
Signal<const std::string&>& Ads::bannerAdLoadFailed() {
    return events().bannerLoadFailed;
}

}  // namespace engine
