// Game services of the mobile-services bridge, made for the desktop: sign-in to a local profile, leaderboards
// kept in "leaderboards.json" in the data folder, and saved games kept as files in the "cloud" folder inside
// it. Every answer comes through a callback or an event in a later frame, after `responseDelay` seconds of
// real time; with an `owner`, a callback is dropped once that object is destroyed. The sign-in, pending
// answers and subscriptions belong to one run: they are dropped when the runtime ends.
//
// A saved game named N is the file "cloud/N.json". Other versions of it ("cloud/N.<anything>.json", as a
// copy from another device would be) are conflicts: opening the saved game keeps the newest version, by the
// time each was written, as "cloud/N.json" and removes the others.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/util/signal.h"

namespace engine {

/// A player as the services describe them.
struct UserProfile {
    std::string id;
    std::string userName;
    /// Their picture (a PNG file); empty for none.
    std::filesystem::path image;
};

/// The desktop bridge's behaviour; change it at any time (tests restore `GameServicesSettings{}` after).
struct GameServicesSettings {
    /// The local profile a sign-in signs into.
    std::string userName = "Player";
    std::string userId = "local-player";
    /// The next sign-ins fail.
    bool signInFails = false;
    /// The picture of the local profile (a PNG file); empty for none.
    std::filesystem::path userImage;
    /// The other players' profiles the desktop knows, found by id.
    std::vector<UserProfile> profiles;
    /// Seconds of real time before a sign-in or a request answers.
    float responseDelay = 0.5f;
    /// Saved-game requests of each kind answer with an error (`GameServicesErrors::Unavailable`).
    bool savedGameOpenFails = false, savedGameFetchFails = false, savedGameReadFails = false,
         savedGameWriteFails = false;
};

/// The signed-in player.
struct LocalUser {
    std::string id;
    std::string userName;
    std::filesystem::path image;
};

/// Which scores a leaderboard load counts: by when each best score was set, and by whom.
enum class LeaderboardTimeScope { AllTime, Week, Today };
enum class LeaderboardUserScope { Global, FriendsOnly };

/// One row of a leaderboard.
struct LeaderboardScore {
    std::string userId;
    std::string userName;
    std::int64_t value = 0;
    /// Place on the board, 1 for the best.
    int rank = 0;
};

/// A saved game as the services describe it. Open only when it came from an open.
struct SavedGame {
    std::string name;
    bool isOpen = false;
    /// When it was last written (Unix time in ms); 0 for one never written.
    std::int64_t modifiedUnixMs = 0;
    std::string description;
    double playedTimeSeconds = 0;
};

/// What a write changes in a saved game's description besides its data.
struct SavedGameInfoUpdate {
    std::optional<std::string> description;
    std::optional<double> playedTimeSeconds;
};

/// The error texts of failed requests (a file error adds its own text).
struct GameServicesErrors {
    static constexpr const char* NotSignedIn = "Not signed in";
    static constexpr const char* BadName = "Invalid saved game name";
    static constexpr const char* NotOpen = "The saved game is not open";
    static constexpr const char* Damaged = "The saved game's file is damaged";
    static constexpr const char* SignInFailed = "Sign-in failed";
    static constexpr const char* Unavailable = "The saved games are unavailable";
};

class GameServices {
public:
    using SavedGameCallback = std::function<void(const SavedGame&, const std::string& error)>;
    using SavedGamesCallback = std::function<void(const std::vector<SavedGame>&, const std::string& error)>;
    using DataCallback = std::function<void(const SavedGame&, const std::vector<std::uint8_t>& data,
                                            const std::string& error)>;

    static GameServicesSettings& settings();

    // Sign-in.
    /// Starts signing in with the profile of the settings; `userLoginSucceeded` or `userLoginFailed` follows.
    /// Does nothing while signed in or signing in.
    static void managedInit();
    /// Signed in.
    static bool isInitialized();
    /// The signed-in player, or none.
    static std::optional<LocalUser> localUser();
    static void signOut();
    static Signal<>& userLoginSucceeded();
    static Signal<>& userLoginFailed();

    // Leaderboards. A board keeps each player's best score.
    /// Reports a score of the signed-in player; `done` receives whether it was taken.
    static void reportScore(std::int64_t score, const std::string& leaderboardName,
                            std::function<void(bool)> done = {}, const Object* owner = nullptr);
    /// Opens the services' own view of a board (signed in only). Nothing is drawn yet: whatever draws it
    /// reads `shownLeaderboard` and calls `closeLeaderboardUI`.
    static void showLeaderboardUI(const std::string& leaderboardName);
    static std::optional<std::string> shownLeaderboard();
    static void closeLeaderboardUI();
    /// The signed-in player's row of a board, or none when not signed in or without a score there.
    static void loadLocalUserScore(const std::string& leaderboardName,
                                   std::function<void(const std::optional<LeaderboardScore>&)> done,
                                   const Object* owner = nullptr);
    /// Up to `count` rows from the `fromRank`-th best (0 for the best), best first; none when not signed in.
    /// Ranks count within the scope: Week and Today keep scores set in the last 7 days or 24 hours, and
    /// FriendsOnly keeps the player's own row (a desktop profile has no friends).
    static void loadScores(const std::string& leaderboardName, int fromRank, int count,
                           LeaderboardTimeScope timeScope, LeaderboardUserScope userScope,
                           std::function<void(const std::vector<LeaderboardScore>&)> done,
                           const Object* owner = nullptr);
    /// All time, global.
    static void loadScores(const std::string& leaderboardName, int fromRank, int count,
                           std::function<void(const std::vector<LeaderboardScore>&)> done,
                           const Object* owner = nullptr);
    /// The profiles of those ids that the services know (the local one and `settings().profiles`), in the
    /// order asked; unknown ids are left out. None when not signed in.
    static void loadUsers(const std::vector<std::string>& userIds,
                          std::function<void(const std::vector<UserProfile>&)> done,
                          const Object* owner = nullptr);

    // Saved games (signed in only). Names are 1 to 100 letters, digits, '_', '-' or spaces.
    /// Opens (or begins) the saved game `name`, settling conflicting versions by the newest.
    static void openWithAutomaticConflictResolution(const std::string& name, SavedGameCallback done,
                                                    const Object* owner = nullptr);
    /// Every saved game that has been written, by name.
    static void fetchAllSavedGames(SavedGamesCallback done, const Object* owner = nullptr);
    /// The data last written to an open saved game; empty for one never written.
    static void readSavedGameData(const SavedGame& savedGame, DataCallback done,
                                  const Object* owner = nullptr);
    /// Replaces the data of an open saved game; the callback receives it as written.
    static void writeSavedGameData(const SavedGame& savedGame, std::vector<std::uint8_t> data,
                                   const SavedGameInfoUpdate& update, SavedGameCallback done = {},
                                   const Object* owner = nullptr);
    /// Deletes a saved game with all its versions; `done` receives "" or the error.
    static void deleteSavedGame(const SavedGame& savedGame,
                                std::function<void(const std::string& error)> done = {},
                                const Object* owner = nullptr);

    /// The "cloud" folder of the data folder.
    static std::filesystem::path cloudFolder();
    /// The leaderboards' file.
    static std::filesystem::path leaderboardsFile();
};

}  // namespace engine
