/*
 * Counts and logs rating requests that the settings allow; the settings and the count share one
 * state for the whole process.
 */
#include "engine/services/store_review.h"

#include "engine/util/log.h"

namespace engine {
namespace {

struct State {
    StoreReviewSettings settings;
    int requests = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

StoreReviewSettings& StoreReview::settings() {
    return state().settings;
}

bool StoreReview::canRequestRating() {
    return state().settings.canRequestRating;
}

void StoreReview::requestRating() {
    // A refused request is neither counted nor logged.
    if (!canRequestRating()) return;
    ++state().requests;
    Log::info("store review: the player is asked to rate the game");
}

int StoreReview::ratingRequestCount() {
    return state().requests;
}

}  // namespace engine
