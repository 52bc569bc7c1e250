// The store's rating request of the mobile-services bridge, made for the desktop: there is no store to rate
// in, so a request is written to the log and counted, and draws nothing.
#pragma once

namespace engine {

/// The desktop bridge's behaviour (tests restore `StoreReviewSettings{}` after).
struct StoreReviewSettings {
    /// Whether the store would let the game ask now.
    bool canRequestRating = true;
};

class StoreReview {
public:
    static StoreReviewSettings& settings();
    /// Whether a rating request may be made now.
    static bool canRequestRating();
    /// Asks the player to rate the game; ignored while `canRequestRating` is false.
    static void requestRating();
    /// Requests made since the process started.
    static int ratingRequestCount();
};

}  // namespace engine
