/*
 * Plays an online game service with local JSON files and one process-wide state. A request that
 * answers through a callback checks the runtime binding, then the sign-in, does its file work at
 * once and queues only the answer, which the frame hook delivers when its delay has passed. The
 * result a callback sees is therefore the one from the moment of the call. A saved game has to be
 * opened before it is read or written, since those calls test the open flag and use just the main
 * file. When the runtime ends, the end hook drops user, answers and subscriptions, while the
 * settings stay.
 */
#include "engine/services/game_services.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/runtime/runtime_binding.h"
#include "engine/util/clock.h"
#include "engine/util/errors.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct State {
    GameServicesSettings settings;
    RuntimeBinding binding;
    LaterCalls later;
    // Set only by the answer of a successful sign-in. It is a copy of the settings' profile from
    // when that sign-in began, so later changes to the settings do not reach it.
    std::optional<LocalUser> user;
    // Set by managedInit and cleared by its answer; a sign-in answer that finds it false does
    // nothing.
    bool signingIn = false;
    std::optional<std::string> shownBoard;
    Signal<> loginSucceeded, loginFailed;
};

// Never destroyed: a runtime ending during static destruction still finds it.
State& state() {
    static State* s = new State;
    return *s;
}

// Hooked to the BeforeUpdate phase by bind(); queued answers run from here and not from inside the
// request that queued them.
void frame() {
    state().later.runDue();
}

void end() {
    // The run is over, as when the app closes: the next run signs in again.
    State& s = state();
    s.later.clear();
    s.user.reset();
    s.signingIn = false;
    s.shownBoard.reset();
    s.loginSucceeded.clear();
    s.loginFailed.clear();
}

// Every request that queues an answer passes through here first, since without the frame hook the
// answer would never be delivered.
bool bind() {
    return state().binding.bind(FramePhase::BeforeUpdate, frame, end);
}

bool bound(const char* what) {
    if (bind()) return true;
    Log::warning(std::string("game services: ") + what + " needs a running runtime; ignored");
    return false;
}

/// Runs `answer` after the response delay, unless `owner` is gone by then.
void answer(std::function<void()> call, const Object* owner) {
    State& s = state();
    s.later.add(s.settings.responseDelay, std::move(call), owner);
}

// ---- Base64, for the saved games' data inside their JSON files -------------------------------------------

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit digits. Bytes
// missing at the end count as zero and their digits become '='. The bytes 77 and 97 give the
// digits 19, 22 and 4, so "TWE=".
std::string toBase64(const std::vector<std::uint8_t>& in) {
    std::string out;
    // Rounded up to whole groups: 4 bytes need (4 + 2) / 3 = 2 groups, so 8 characters.
    out.reserve((in.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < in.size(); i += 3) {
        const std::uint32_t n = std::uint32_t{in[i]} << 16 |
                                (i + 1 < in.size() ? std::uint32_t{in[i + 1]} << 8 : 0) |
                                (i + 2 < in.size() ? std::uint32_t{in[i + 2]} : 0);
        out += Alphabet[n >> 18 & 63];
        out += Alphabet[n >> 12 & 63];
        out += i + 1 < in.size() ? Alphabet[n >> 6 & 63] : '=';
        out += i + 2 < in.size() ? Alphabet[n & 63] : '=';
    }
    return out;
}

// Reverses toBase64. Gives none when the length is not a multiple of four or a character lies
// outside the alphabet, line breaks included. Empty text gives empty data, which is a valid result
// and not a failure.
std::optional<std::vector<std::uint8_t>> fromBase64(const std::string& in) {
    if (in.size() % 4 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    out.reserve(in.size() / 4 * 3);
    for (std::size_t i = 0; i < in.size(); i += 4) {
        const bool last = i + 4 == in.size();
        // Padding counts only in the last group, and a '=' in third place only when the fourth is
        // one too. Anywhere else '=' has no value and the whole text is refused.
        const int pad = last ? (in[i + 3] == '=') + (in[i + 2] == '=' && in[i + 3] == '=') : 0;
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            const int v = k >= 4 - pad ? 0 : value(in[i + k]);
            if (v < 0) return std::nullopt;
            n = n << 6 | static_cast<std::uint32_t>(v);
        }
        // One '=' leaves two bytes and two leave one: "TWE=" gives back 77 and 97.
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8 & 255));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n & 255));
    }
    return out;
}

// ---- Saved game files
// ---------------------------------------------------------------------------------------

struct Version {
    // Where the version was read from; openSaved compares it with the main path to tell the extra
    // copies. Left empty in a version built for writing.
    fs::path file;
    SavedGame info;
    std::vector<std::uint8_t> data;
};

// The name becomes a file name: only characters that cannot leave the folder or mean anything to it.
bool validName(const std::string& name) {
    // The emptiness test comes first because front() and back() need a character. A dot is
    // refused, and ownerName relies on that when it takes the text before the first dot as the
    // name.
    return !name.empty() && name.size() <= 100 && name.front() != ' ' && name.back() != ' ' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == ' ';
           });
}

fs::path mainFile(const std::string& name) {
    return GameServices::cloudFolder() / (name + ".json");
}

// Whether the game is open is left out, as that belongs to the caller's handle and not to the
// file. parse() requires all five keys, so a key changed here must change there too.
std::string serialise(const Version& v) {
    json j = {{"name", v.info.name},
              {"modified", v.info.modifiedUnixMs},
              {"description", v.info.description},
              {"playedTime", v.info.playedTimeSeconds},
              {"data", toBase64(v.data)}};
    return j.dump(1, '\t');
}

/// The version a file holds; throws FormatError when the file is damaged.
Version parse(const fs::path& file, const std::string& text) {
    // With exceptions turned off the parser returns a discarded value for bad text, so the error
    // thrown here can name the file.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) throw FormatError(file.string(), "", "not valid JSON (cut short or damaged)");
    if (!j.is_object()) throw FormatError(file.string(), "", "not a JSON object");
    // Checks presence and type before get() is called, so a missing key and a wrong type both end
    // in a FormatError that names the key.
    auto field = [&](const char* key, bool (json::*is)() const noexcept, const char* what) -> const json& {
        auto it = j.find(key);
        if (it == j.end() || !((*it).*is)())
            throw FormatError(file.string(), key, std::string("missing or not ") + what);
        return *it;
    };
    Version v;
    v.file = file;
    v.info.name = field("name", &json::is_string, "a text").get<std::string>();
    v.info.modifiedUnixMs = field("modified", &json::is_number_integer, "a whole number").get<std::int64_t>();
    v.info.description = field("description", &json::is_string, "a text").get<std::string>();
    v.info.playedTimeSeconds = field("playedTime", &json::is_number, "a number").get<double>();
    auto data = fromBase64(field("data", &json::is_string, "a text").get<std::string>());
    if (!data) throw FormatError(file.string(), "data", "not Base64");
    v.data = std::move(*data);
    return v;
}

/// The version in `file`, or none when the file is missing or damaged (a damaged one is set aside).
std::optional<Version> readVersion(const fs::path& file) {
    // Every standard exception is caught here, so one bad file does not stop the listing or
    // opening of the others.
    try {
        auto text = readWholeFile(file);
        if (!text) return std::nullopt;
        return parse(file, *text);
    } catch (const std::exception& e) {
        const fs::path aside = keepDamagedFile(file);
        Log::warning(std::string("game services: a damaged saved game is passed over: ") + e.what() +
                     (aside.empty() ? "" : "; kept as " + aside.string()));
        return std::nullopt;
    }
}

/// The saved game a file name belongs to: "N.json" and "N.<anything>.json" both belong to N.
std::optional<std::string> ownerName(const std::string& fileName) {
    // Five characters are ".json" alone, which leaves no name. "slot1.json" and
    // "slot1.tablet.json" both give "slot1", while ".x.json" gives an empty name that validName
    // refuses.
    if (fileName.size() <= 5 || !fileName.ends_with(".json")) return std::nullopt;
    std::string name = fileName.substr(0, fileName.find('.'));
    if (!validName(name)) return std::nullopt;
    return name;
}

/// Every file in the cloud folder holding a version of `name` (all names when `name` is empty), sorted.
std::vector<fs::path> versionFiles(const std::string& name) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A missing cloud folder sets `ec` and the loop does not start, so having no saved games yet
    // is an empty list and not an error.
    for (fs::directory_iterator it(GameServices::cloudFolder(), ec), endIt; !ec && it != endIt;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto owner = ownerName(it->path().filename().string());
        if (owner && (name.empty() || *owner == name)) out.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes ties come out the same on every run.
    std::sort(out.begin(), out.end());
    return out;
}

/// The newest of the versions, the main file winning a tie.
const Version* newest(const std::vector<Version>& versions, const fs::path& main) {
    // Stays null for an empty list; otherwise it points into `versions`, which must stay alive and
    // unchanged while the result is used. Between two copies of equal time, neither of them the
    // main file, the earlier in the list wins.
    const Version* best = nullptr;
    for (const Version& v : versions)
        if (!best || v.info.modifiedUnixMs > best->info.modifiedUnixMs ||
            (v.info.modifiedUnixMs == best->info.modifiedUnixMs && v.file == main && best->file != main))
            best = &v;
    return best;
}

/// Settles the versions of `name` into its one main file; the outcome, or an error text.
std::variant<SavedGame, std::string> openSaved(const std::string& name) {
    const fs::path main = mainFile(name);
    std::vector<Version> versions;
    for (const fs::path& file : versionFiles(name))
        if (auto v = readVersion(file)) versions.push_back(std::move(*v));
    const Version* winner = newest(versions, main);
    // No readable version: the game begins empty with the time 0, and no file is made until the
    // first write. Damaged files were set aside by readVersion on the way here.
    if (!winner) return SavedGame{name, true, 0, "", 0};
    Version kept = *winner;
    // The file's name decides; a different name stored inside the JSON is overruled.
    kept.info.name = name;
    if (versions.size() > 1 || winner->file != main) {
        std::string error;
        // The winner goes into the main file before any copy is removed, so a failed write returns
        // with all copies still in place. With "N.json" at 1000 and "N.b.json" at 2000, "N.json"
        // takes over the data and the time 2000, and then "N.b.json" goes. When the main file
        // wins, nothing is written.
        if (winner->file != main && !writeFileAtomically(main, serialise(kept), &error))
            return "cannot settle the conflict: " + error;
        std::error_code ec;
        for (const Version& v : versions)
            if (v.file != main) fs::remove(v.file, ec);
        Log::info("game services: saved game \"" + name + "\" had " + std::to_string(versions.size()) +
                  " versions; kept the newest, from " + winner->file.filename().string());
    }
    kept.info.isOpen = true;
    return kept.info;
}

// ---- Leaderboards
// ---------------------------------------------------------------------------------------------

struct Entry {
    std::string id, name;
    std::int64_t score = 0;
    /// When the best score was set (Unix time in ms); 0 when not known.
    std::int64_t setMs = 0;
};

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}
using Boards = std::vector<std::pair<std::string, std::vector<Entry>>>;

// Reads the file anew on each call, so there is no cached copy to keep in step with it. A missing
// file gives no boards, and a single bad row rejects the whole file.
Boards readBoards() {
    const fs::path file = GameServices::leaderboardsFile();
    Boards boards;
    try {
        auto text = readWholeFile(file);
        if (!text) return boards;
        json j = json::parse(*text, nullptr, false);
        if (j.is_discarded()) throw FormatError(file.string(), "", "not valid JSON (cut short or damaged)");
        if (!j.is_object() || !j.contains("boards") || !j["boards"].is_object())
            throw FormatError(file.string(), "boards", "missing or not an object");
        for (auto& [board, rows] : j["boards"].items()) {
            if (!rows.is_array()) throw FormatError(file.string(), board, "not a list");
            std::vector<Entry> entries;
            for (auto& r : rows) {
                if (!r.is_object() || !r.contains("id") || !r["id"].is_string() || !r.contains("name") ||
                    !r["name"].is_string() || !r.contains("score") || !r["score"].is_number_integer())
                    throw FormatError(file.string(), board, "a row without id, name and whole score");
                // The time is optional: a row without it gets 0, so it counts for all time but not
                // within Week or Today.
                const auto set = r.find("set");
                entries.push_back(
                    {r["id"].get<std::string>(), r["name"].get<std::string>(), r["score"].get<std::int64_t>(),
                     set != r.end() && set->is_number_integer() ? set->get<std::int64_t>() : 0});
            }
            boards.emplace_back(board, std::move(entries));
        }
    } catch (const std::exception& e) {
        // Done before returning empty boards, because the next reported score writes a new file
        // under this name.
        const fs::path aside = keepDamagedFile(file);
        Log::warning(std::string("game services: the leaderboards are damaged and start empty: ") + e.what() +
                     (aside.empty() ? "" : "; kept as " + aside.string()));
        // Boards read before the fault are dropped as well, so the result is either complete or
        // empty.
        boards.clear();
    }
    return boards;
}

// Rows are written in the order of the vector, which ranked() depends on to settle ties. False
// means the file was not replaced, and reportScore passes that on.
bool writeBoards(const Boards& boards) {
    json all = json::object();
    for (auto& [board, entries] : boards) {
        json rows = json::array();
        for (auto& e : entries)
            rows.push_back({{"id", e.id}, {"name", e.name}, {"score", e.score}, {"set", e.setMs}});
        all[board] = std::move(rows);
    }
    std::string error;
    if (writeFileAtomically(GameServices::leaderboardsFile(), json{{"boards", all}}.dump(1, '\t'), &error))
        return true;
    Log::warning("game services: cannot save the leaderboards: " + error);
    return false;
}

/// A board's rows within the scope, best first (equal scores in the order they were first reported).
std::vector<LeaderboardScore> ranked(const std::string& board,
                                     LeaderboardTimeScope time = LeaderboardTimeScope::AllTime,
                                     LeaderboardUserScope users = LeaderboardUserScope::Global) {
    constexpr std::int64_t DayMs = 24 * 3600 * 1000;
    // These are windows back from now, not calendar days: Today reaches back 86,400,000 ms. All
    // time uses the smallest possible value, so rows with the time 0 pass too.
    const std::int64_t since = time == LeaderboardTimeScope::Today ? nowMs() - DayMs
                               : time == LeaderboardTimeScope::Week
                                   ? nowMs() - 7 * DayMs
                                   : std::numeric_limits<std::int64_t>::min();
    const std::optional<LocalUser>& me = state().user;
    std::vector<LeaderboardScore> out;
    for (auto& [name, entries] : readBoards())
        if (name == board)
            for (auto& e : entries)
                if (e.setMs >= since && (users == LeaderboardUserScope::Global || (me && e.id == me->id)))
                    out.push_back({e.id, e.name, e.score, 0});
    // A stable sort keeps file order among equals: the scores 50, 80, 50 get the ranks 2, 1, 3.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.value > b.value; });
    for (std::size_t i = 0; i < out.size(); ++i) out[i].rank = static_cast<int>(i) + 1;
    return out;
}

}  // namespace

// Gives the live settings. The failure switches and the delay are read when a request is made, so
// a change applies to the requests after it and not to answers already queued.
GameServicesSettings& GameServices::settings() {
    return state().settings;
}

// Built from the data path on each call and not stored, so it follows that path when it changes.
fs::path GameServices::cloudFolder() {
    return fs::path(Application::persistentDataPath()) / "cloud";
}

fs::path GameServices::leaderboardsFile() {
    return fs::path(Application::persistentDataPath()) / "leaderboards.json";
}

// ---- Sign-in
// ----------------------------------------------------------------------------------------------------

void GameServices::managedInit() {
    State& s = state();
    // A repeated call returns before bound() is reached, so it logs no warning.
    if (s.user || s.signingIn || !bound("signing in")) return;
    s.signingIn = true;
    // Outcome and profile are copied now; changing the settings before the answer arrives does not
    // alter this sign-in.
    const bool fails = s.settings.signInFails;
    LocalUser user{s.settings.userId, s.settings.userName, s.settings.userImage};
    answer(
        [fails, user] {
            State& st = state();
            if (!st.signingIn) return;
            // Cleared before the event is raised, so a handler of the failure can call managedInit
            // again right away.
            st.signingIn = false;
            if (fails) {
                Log::warning(std::string("game services: ") + GameServicesErrors::SignInFailed);
                st.loginFailed.raise();
            } else {
                // Set before the event, so its handlers already find the player signed in.
                st.user = user;
                st.loginSucceeded.raise();
            }
        },
        nullptr);
}

bool GameServices::isInitialized() {
    return state().user.has_value();
}

std::optional<LocalUser> GameServices::localUser() {
    return state().user;
}

// Raises no event. Answers already queued for other requests still arrive, with the results they
// had when asked for.
void GameServices::signOut() {
    State& s = state();
    s.user.reset();
    s.signingIn = false;
    s.shownBoard.reset();
}

Signal<>& GameServices::userLoginSucceeded() {
    // Binding here lets the end hook clear the subscriptions of this run. The outcome is not
    // checked: the caller gets the signal even without a running runtime.
    bind();
    return state().loginSucceeded;
}

Signal<>& GameServices::userLoginFailed() {
    bind();
    return state().loginFailed;
}

// ---- Leaderboards
// -----------------------------------------------------------------------------------------------

void GameServices::reportScore(std::int64_t score, const std::string& leaderboardName,
                               std::function<void(bool)> done, const Object* owner) {
    State& s = state();
    if (!bound("reporting a score")) return;
    // Becomes true only when the boards were saved, so being signed out and a failed write both
    // answer false. The file is changed during this call; without `done` only the answer is left
    // out.
    bool taken = false;
    if (!s.user) {
        Log::warning("game services: a score for \"" + leaderboardName + "\" was reported while signed out");
    } else {
        Boards boards = readBoards();
        auto board =
            std::find_if(boards.begin(), boards.end(), [&](auto& b) { return b.first == leaderboardName; });
        if (board == boards.end()) {
            boards.emplace_back(leaderboardName, std::vector<Entry>{});
            // emplace_back may move the vector's storage, so the iterator has to be taken again.
            board = boards.end() - 1;
        }
        auto row = std::find_if(board->second.begin(), board->second.end(),
                                [&](auto& e) { return e.id == s.user->id; });
        if (row == board->second.end())
            board->second.push_back({s.user->id, s.user->userName, score, nowMs()});
        else {
            // A player who signs in under a new name gets it on the row even when the score is no
            // better.
            row->name = s.user->userName;
            // Compared before the score is raised below; afterwards this test could never hold. An
            // equal score keeps the old time: with a best of 500, reporting 500 leaves the time
            // alone and 700 renews it.
            if (score > row->score) row->setMs = nowMs();
            row->score = std::max(row->score, score);
        }
        taken = writeBoards(boards);
    }
    if (done) answer([done, taken] { done(taken); }, owner);
}

void GameServices::showLeaderboardUI(const std::string& leaderboardName) {
    State& s = state();
    if (!s.user) {
        Log::warning("game services: the leaderboard \"" + leaderboardName +
                     "\" cannot show while signed out");
        return;
    }
    // Replaces a board that is already shown. The name is not checked against the stored boards,
    // so one without scores can be shown too.
    s.shownBoard = leaderboardName;
    Log::info("game services: showing the leaderboard \"" + leaderboardName + "\"");
}

std::optional<std::string> GameServices::shownLeaderboard() {
    return state().shownBoard;
}

void GameServices::closeLeaderboardUI() {
    state().shownBoard.reset();
}

void GameServices::loadLocalUserScore(const std::string& leaderboardName,
                                      std::function<void(const std::optional<LeaderboardScore>&)> done,
                                      const Object* owner) {
    State& s = state();
    // Without a callback there is nobody to answer, so the file is not even read.
    if (!done || !bound("loading a score")) return;
    std::optional<LeaderboardScore> mine;
    // The row is picked from the full ranking, so its rank counts all players. The board is read
    // now: a score reported before the answer arrives is not in it.
    if (s.user)
        for (auto& row : ranked(leaderboardName))
            if (row.userId == s.user->id) mine = row;
    answer([done, mine] { done(mine); }, owner);
}

void GameServices::loadScores(const std::string& leaderboardName, int fromRank, int count,
                              std::function<void(const std::vector<LeaderboardScore>&)> done,
                              const Object* owner) {
    loadScores(leaderboardName, fromRank, count, LeaderboardTimeScope::AllTime, LeaderboardUserScope::Global,
               std::move(done), owner);
}

void GameServices::loadScores(const std::string& leaderboardName, int fromRank, int count,
                              LeaderboardTimeScope timeScope, LeaderboardUserScope userScope,
                              std::function<void(const std::vector<LeaderboardScore>&)> done,
                              const Object* owner) {
    State& s = state();
    if (!done || !bound("loading scores")) return;
    std::vector<LeaderboardScore> rows;
    if (s.user) {
        auto all = ranked(leaderboardName, timeScope, userScope);
        // `fromRank` counts from 0 while the rows' own ranks start at 1: 10 with a count of 5
        // gives the ranks 11 to 15, or fewer when the board ends sooner. Negative values are
        // raised to 0, since a cast alone would turn them into huge sizes.
        const std::size_t from = static_cast<std::size_t>(std::max(0, fromRank));
        for (std::size_t i = from;
             i < all.size() && rows.size() < static_cast<std::size_t>(std::max(0, count)); ++i)
            rows.push_back(all[i]);
    }
    answer([done, rows] { done(rows); }, owner);
}

void GameServices::loadUsers(const std::vector<std::string>& userIds,
                             std::function<void(const std::vector<UserProfile>&)> done, const Object* owner) {
    State& s = state();
    if (!done || !bound("loading profiles")) return;
    std::vector<UserProfile> found;
    if (s.user)
        for (const std::string& id : userIds) {
            // Tested first, so a profile in the settings with the same id is not used for the
            // signed-in player. An id asked for twice is answered twice.
            if (id == s.user->id) {
                found.push_back({s.user->id, s.user->userName, s.user->image});
                continue;
            }
            for (const UserProfile& p : s.settings.profiles)
                if (p.id == id) {
                    found.push_back(p);
                    break;
                }
        }
    answer([done, found] { done(found); }, owner);
}

// ---- Saved games
// ------------------------------------------------------------------------------------------------

void GameServices::openWithAutomaticConflictResolution(const std::string& name, SavedGameCallback done,
                                                       const Object* owner) {
    State& s = state();
    if (!bound("opening a saved game")) return;
    // What a failure answers with: a handle that is not open, so a later read or write with it is
    // refused.
    SavedGame result{name, false, 0, "", 0};
    std::string error;
    if (!s.user)
        error = GameServicesErrors::NotSignedIn;
    else if (s.settings.savedGameOpenFails)
        error = GameServicesErrors::Unavailable;
    else if (!validName(name))
        error = GameServicesErrors::BadName;
    else {
        // The name must have passed validName by now: it becomes part of a path, and an empty one
        // would make versionFiles return the files of every game.
        auto opened = openSaved(name);
        if (auto* game = std::get_if<SavedGame>(&opened))
            result = *game;
        else
            error = std::get<std::string>(opened);
    }
    if (done) answer([done, result, error] { done(result, error); }, owner);
}

void GameServices::fetchAllSavedGames(SavedGamesCallback done, const Object* owner) {
    State& s = state();
    if (!done || !bound("fetching saved games")) return;
    std::vector<SavedGame> games;
    std::string error;
    if (!s.user) {
        error = GameServicesErrors::NotSignedIn;
    } else if (s.settings.savedGameFetchFails) {
        error = GameServicesErrors::Unavailable;
    } else {
        // The empty name selects the files of all games. Conflicts are looked past here and not
        // settled: the copies stay on disk until their game is opened.
        for (const fs::path& file : versionFiles("")) {
            auto v = readVersion(file);
            if (!v) continue;
            // versionFiles lists only files that have an owner, so the optional holds a name.
            const std::string name = *ownerName(file.filename().string());
            v->info.name = name;
            // One entry per name, the newest version replacing an older one. The entries keep
            // `isOpen` false, as parse leaves it, so a game from this list must be opened before
            // it is read or written.
            auto same = std::find_if(games.begin(), games.end(), [&](auto& g) { return g.name == name; });
            if (same == games.end())
                games.push_back(v->info);
            else if (v->info.modifiedUnixMs > same->modifiedUnixMs)
                *same = v->info;
        }
    }
    answer([done, games, error] { done(games, error); }, owner);
}

void GameServices::readSavedGameData(const SavedGame& savedGame, DataCallback done, const Object* owner) {
    State& s = state();
    if (!done || !bound("reading a saved game")) return;
    std::vector<std::uint8_t> data;
    std::string error;
    SavedGame result = savedGame;
    if (!s.user)
        error = GameServicesErrors::NotSignedIn;
    else if (s.settings.savedGameReadFails)
        error = GameServicesErrors::Unavailable;
    else if (!savedGame.isOpen)
        error = GameServicesErrors::NotOpen;
    else if (!validName(savedGame.name))
        error = GameServicesErrors::BadName;
    else {
        const fs::path file = mainFile(savedGame.name);
        std::error_code ec;
        // Asked before reading, because readVersion may move a damaged file away. It tells a game
        // that was never written, which answers with empty data and no error, from one whose file
        // cannot be used.
        const bool exists = fs::exists(file, ec);
        if (auto v = readVersion(file)) {
            data = std::move(v->data);
            // Description and times come from the file, not from the caller's handle, which may be
            // older.
            result = v->info;
            result.name = savedGame.name;
            result.isOpen = true;
        } else if (exists) {
            error = GameServicesErrors::Damaged;
        }
    }
    answer([done, result, data = std::move(data), error] { done(result, data, error); }, owner);
}

void GameServices::writeSavedGameData(const SavedGame& savedGame, std::vector<std::uint8_t> data,
                                      const SavedGameInfoUpdate& update, SavedGameCallback done,
                                      const Object* owner) {
    State& s = state();
    if (!bound("writing a saved game")) return;
    SavedGame result = savedGame;
    std::string error;
    if (!s.user)
        error = GameServicesErrors::NotSignedIn;
    else if (s.settings.savedGameWriteFails)
        error = GameServicesErrors::Unavailable;
    else if (!savedGame.isOpen)
        error = GameServicesErrors::NotOpen;
    else if (!validName(savedGame.name))
        error = GameServicesErrors::BadName;
    else {
        Version v;
        // Starts from the caller's handle, so whatever the update leaves out keeps the handle's
        // value, not the one on disk.
        v.info = savedGame;
        v.info.modifiedUnixMs = nowMs();
        if (update.description) v.info.description = *update.description;
        // JSON has no NaN or infinity: dump() would write null, and parse would then refuse the
        // file. Such a time is ignored, and a negative one becomes 0.
        if (update.playedTimeSeconds && std::isfinite(*update.playedTimeSeconds))
            v.info.playedTimeSeconds = std::max(0.0, *update.playedTimeSeconds);
        v.data = std::move(data);
        std::string why;
        if (writeFileAtomically(mainFile(savedGame.name), serialise(v), &why)) {
            // Only after a successful write; otherwise the answer carries the handle as it was
            // passed in.
            result = v.info;
        } else {
            error = "cannot write the saved game: " + why;
            Log::warning("game services: " + error);
        }
    }
    if (done) answer([done, result, error] { done(result, error); }, owner);
}

void GameServices::deleteSavedGame(const SavedGame& savedGame, std::function<void(const std::string&)> done,
                                   const Object* owner) {
    State& s = state();
    if (!bound("deleting a saved game")) return;
    // The handle need not be open, and a game without any files counts as deleted, with an empty
    // error.
    std::string error;
    if (!s.user)
        error = GameServicesErrors::NotSignedIn;
    else if (!validName(savedGame.name))
        error = GameServicesErrors::BadName;
    else {
        // remove() returning false without an error code means the file was already gone, which is
        // no failure. One file that cannot be deleted does not stop the rest; with several
        // failures the last one is reported.
        std::error_code ec;
        for (const fs::path& file : versionFiles(savedGame.name))
            if (!fs::remove(file, ec) && ec) error = "cannot delete " + file.string() + ": " + ec.message();
    }
    if (done) answer([done, error] { done(error); }, owner);
}

}  // namespace engine
