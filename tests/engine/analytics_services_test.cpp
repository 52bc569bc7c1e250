/*
 * Tests four engine services through their public calls: the stored device id, the analytics log,
 * social login and the region check. The tests of the first three share a fixture that points
 * process-wide state at a temporary folder, fixes the clock and collects log lines. Answers that
 * come by callback are driven by a World whose steps are the frames: a test makes the request,
 * sees that nothing has come yet, steps, then checks what arrived. The region tests run without
 * the fixture, so they set up and restore their own environment variables and fixed result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/services/analytics.h"
#include "engine/services/device.h"
#include "engine/services/region.h"
#include "engine/services/social_login.h"
#include "engine/util/clock.h"
#include "engine/util/log.h"
#include "support/world.h"

using namespace engine;

namespace {

// Binary mode keeps line endings as they are on disk, which the "\r\n" case of the device id
// needs. A file that cannot be opened reads as an empty string, so a comparison with expected text
// fails rather than throws.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is on disk before the service under test reads it.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Splits at '\n' and drops it. A closing newline adds no empty entry, and an unfinished last line
// still counts: "a\nb" and "a\nb\n" both give two entries.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each test gets its own data folder and a fresh state of the services; the log lines are kept.
class AnalyticsServices : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before it is replaced, since the path belongs to the process and TearDown has to
        // put the earlier one back.
        savedPath_ = Application::persistentDataPath();
        Application::setPersistentDataPath(dir.file("data"));
        Analytics::reset();
        SocialLogin::reset();
        RegionCheck::setResult(std::nullopt);
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed.
        Log::setSink([this](LogLevel level, std::string_view line) {
            logged.push_back({level, std::string(line)});
        });
        // A fixed time lets the event tests compare exact timestamps.
        Clock::setNow(Clock::fromUnixSeconds(1'600'000'000));
    }
    void TearDown() override {
        // Goes first, so nothing the resets below might log reaches the fixture any more.
        Log::setSink(nullptr);
        Clock::setNow(std::nullopt);
        Analytics::reset();
        SocialLogin::reset();
        Application::setPersistentDataPath(savedPath_);
    }
    bool loggedAt(LogLevel level) const {
        for (auto& [l, text] : logged)
            if (l == level) return true;
        return false;
    }

    engine::testing::TempDir dir;
    // Lines in the order they were logged. Tests with several parts clear this between them, so
    // that an earlier line cannot satisfy a later check.
    std::vector<std::pair<LogLevel, std::string>> logged;

private:
    std::string savedPath_;
};

// Used with regex_match, which must cover the whole string: 31 or 33 digits, capitals or a
// trailing newline all fail.
const std::regex IdPattern("[0-9a-f]{32}");

}  // namespace

// ---- device id
// ---------------------------------------------------------------------------------------------

TEST_F(AnalyticsServices, TheDeviceIdIsMadeOnceKeptInTheDataFolderAndReusedByLaterRuns) {
    const std::string first = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(std::regex_match(first, IdPattern)) << first;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);
    // The file holds the id and a newline, while the returned string has no newline.
    EXPECT_EQ(readText(dir.path() / "data" / "device_id"), first + "\n");
    // Nothing but the id file is left behind (no temporary file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "data"), {}), 1);

    // Another installation draws another id; coming back to the first folder reads the kept one.
    engine::testing::TempDir other;
    // A changed folder must lead to a changed id within the same process, so an id held in memory
    // may not outlive the folder it belongs to.
    Application::setPersistentDataPath(other.path().string());
    const std::string second = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(std::regex_match(second, IdPattern));
    EXPECT_NE(second, first);
    Application::setPersistentDataPath(dir.file("data"));
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);
    EXPECT_FALSE(loggedAt(LogLevel::Warning));
}

TEST_F(AnalyticsServices, ADeviceIdFileThatHoldsNoIdIsReplacedByANewId) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string content;
        bool keeps;
    };
    // One line break after the id, of either kind, or none, is accepted. The rest must be refused:
    // an empty file, plain words, 31 digits, capitals, 33 digits, a second line of text, and raw
    // bytes with a zero among them.
    const std::vector<Case> cases = {
        {kept + "\n", true},
        {kept + "\r\n", true},
        {kept, true},
        {"", false},
        {"not an id", false},
        {kept.substr(1), false},
        {"0123456789ABCDEF0123456789ABCDEF", false},
        {kept + "0", false},
        {kept + "\nuser_id: x", false},
        {std::string("\0\x01\xff", 3), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // A fresh folder each time, so no id is remembered from the case before.
        const std::filesystem::path folder = dir.path() / ("run" + std::to_string(i));
        writeText(folder / "device_id", cases[i].content);
        Application::setPersistentDataPath(folder.string());
        logged.clear();
        const std::string id = SystemInfo::deviceUniqueIdentifier();
        EXPECT_TRUE(std::regex_match(id, IdPattern)) << id;
        if (cases[i].keeps) {
            EXPECT_EQ(id, kept);
            // A valid file is left byte for byte: the "\r\n" ending is not rewritten and the form
            // without a newline does not gain one.
            EXPECT_EQ(readText(folder / "device_id"), cases[i].content);
        } else {
            EXPECT_NE(id, kept);
            EXPECT_EQ(readText(folder / "device_id"), id + "\n");
            EXPECT_TRUE(loggedAt(LogLevel::Warning));
        }
    }
}

TEST_F(AnalyticsServices, WithoutAWritableDataFolderTheDeviceIdHoldsForTheRun) {
    // A regular file used as a parent folder makes creating anything below it fail, even for a
    // user whom file permissions would not stop.
    writeText(dir.path() / "blocker", "a file where the data folder should be");
    Application::setPersistentDataPath((dir.path() / "blocker" / "data").string());
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(std::regex_match(id, IdPattern));
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_TRUE(loggedAt(LogLevel::Warning));
    // The warning may tell of the failure but must not contain the id itself.
    for (auto& [level, line] : logged) EXPECT_EQ(line.find(id), std::string::npos) << line;
}

// ---- analytics
// ---------------------------------------------------------------------------------------------

TEST_F(AnalyticsServices, TheAnalyticsCheckReportsInALaterFrame) {
    struct Case {
        int frames;
        bool unavailable;
        DependencyStatus expected;
    };
    for (const Case c :
         {Case{1, false, DependencyStatus::Available}, Case{3, false, DependencyStatus::Available},
          Case{2, true, DependencyStatus::Unavailable}}) {
        SCOPED_TRACE(c.frames);
        // The status and the settings outlast a World, so without this the second case would start
        // with the first one's status and fail the nullopt check below.
        Analytics::reset();
        Analytics::setCheckFrames(c.frames);
        Analytics::setUnavailable(c.unavailable);
        std::vector<DependencyStatus> reports;
        std::vector<std::int64_t> framesSeen;
        engine::testing::World world;
        Analytics::checkAndFixDependencies([&](DependencyStatus s) {
            reports.push_back(s);
            framesSeen.push_back(Time::frameCount());
        });
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(Analytics::status(), std::nullopt);
        // Stops one frame short of the report. For a one-frame check this is zero steps, for a
        // three-frame check two, and in both nothing may have come yet.
        world.step(1.0f / 60, c.frames - 1);
        EXPECT_TRUE(reports.empty());
        // Steps past the due frame on purpose: the exact comparison below then also shows that the
        // report is not repeated.
        world.step(1.0f / 60, 3);
        ASSERT_EQ(reports, std::vector<DependencyStatus>{c.expected});
        // Frame counting starts over with the new World, so the frame seen equals the configured
        // number, for example 3 for the three-frame case.
        EXPECT_EQ(framesSeen[0], c.frames);
        EXPECT_EQ(Analytics::status(), c.expected);
    }
}

TEST_F(AnalyticsServices, ACheckWhoseRuntimeGoesFirstNeverReports) {
    int reports = 0;
    {
        // This World ends without a step, so the check is still pending when its runtime goes.
        // Stepping the next World must not deliver it, as the callback could refer to things that
        // died with the first.
        engine::testing::World world;
        Analytics::checkAndFixDependencies([&](DependencyStatus) { ++reports; });
    }
    engine::testing::World next;
    next.step(1.0f / 60, 3);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Analytics::status(), std::nullopt);
}

TEST_F(AnalyticsServices, EventsAreAppendedAsJsonLinesToTheDataFolder) {
    Analytics::logEvent("InitGame");
    Clock::advance(std::chrono::seconds{5});
    // Quotes and the newline have to be escaped in the file. A raw newline would split this event
    // in two and break the count of three lines below. The last two bytes are one valid UTF-8
    // character and must come back unchanged.
    Analytics::logEvent("say \"hi\"\n\xC3\xA9");
    // The byte 0xff can never occur in UTF-8. The event is kept, with that byte replaced by
    // U+FFFD, which is EF BF BD in the file.
    Analytics::logEvent(std::string("bad \xff utf-8"));
    EXPECT_EQ(Analytics::logPath(), dir.file("data") + "/analytics_events.jsonl");

    const auto written = lines(readText(Analytics::logPath()));
    ASSERT_EQ(written.size(), 3u);
    // Compared as text rather than parsed, so this also fixes the order of the keys and the lack
    // of spaces.
    EXPECT_EQ(written[0], R"({"event":"InitGame","time":1600000000})");
    const auto second = nlohmann::json::parse(written[1]);
    EXPECT_EQ(second["event"], "say \"hi\"\n\xC3\xA9");
    // The starting 1600000000 plus the five seconds the clock was advanced.
    EXPECT_EQ(second["time"], 1'600'000'005);
    EXPECT_EQ(nlohmann::json::parse(written[2])["event"], "bad \xEF\xBF\xBD utf-8");
    EXPECT_FALSE(loggedAt(LogLevel::Error));
}

TEST_F(AnalyticsServices, EventsAreDroppedWhileCollectionIsOffOrTheServiceIsUnavailable) {
    Analytics::setAnalyticsCollectionEnabled(false);
    EXPECT_FALSE(Analytics::analyticsCollectionEnabled());
    Analytics::logEvent("Dropped");
    Analytics::setAnalyticsCollectionEnabled(true);
    Analytics::logEvent("Kept");

    Analytics::setUnavailable(true);
    {
        engine::testing::World world;
        // No callback is given; the check must still run and set the status.
        Analytics::checkAndFixDependencies({});
        world.step();
    }
    // An assertion that stops the test, because the drop checked next means nothing unless the
    // service is really unavailable.
    ASSERT_EQ(Analytics::status(), DependencyStatus::Unavailable);
    Analytics::logEvent("AlsoDropped");

    const auto written = lines(readText(Analytics::logPath()));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(written[0])["event"], "Kept");
}

TEST_F(AnalyticsServices, ALineCutShortByACrashIsRemovedBeforeTheNextEvent) {
    const std::string whole = R"({"event":"InitGame","time":1})";
    struct Case {
        std::string before;
        std::vector<std::string> after;
    };
    // The sign of a cut line is the absent newline at the end of the file. In the first case the
    // whole line stays and the piece goes; in the second the piece is the entire file, so "Next"
    // ends up alone; in the third there is nothing to remove.
    const std::vector<Case> cases = {
        {whole + "\n" + R"({"event":"Foc)", {whole}},
        {R"({"event":"Foc)", {}},
        {whole + "\n", {whole}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // There is no reset between the cases, so the repair has to work even after the service
        // has already written events in this run.
        writeText(Analytics::logPath(), c.before);
        Analytics::logEvent("Next");
        auto written = lines(readText(Analytics::logPath()));
        ASSERT_EQ(written.size(), c.after.size() + 1);
        for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(written[i], c.after[i]);
        for (const std::string& line : written) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        EXPECT_EQ(nlohmann::json::parse(written.back())["event"], "Next");
    }
}

TEST_F(AnalyticsServices, ALogThatCannotBeWrittenLosesTheEventAndNothingElse) {
    writeText(dir.path() / "blocker", "a file where the data folder should be");
    Application::setPersistentDataPath((dir.path() / "blocker" / "data").string());
    EXPECT_NO_THROW(Analytics::logEvent("InitGame"));
    EXPECT_TRUE(loggedAt(LogLevel::Error));

    // A folder in the log's place.
    Application::setPersistentDataPath(dir.file("data"));
    // Here the data folder is fine, but a directory stands at the log's own path, so opening the
    // file is what fails.
    std::filesystem::create_directories(Analytics::logPath());
    logged.clear();
    EXPECT_NO_THROW(Analytics::logEvent("InitGame"));
    EXPECT_TRUE(loggedAt(LogLevel::Error));
}

// ---- social login
// ------------------------------------------------------------------------------------------

TEST_F(AnalyticsServices, SocialLoginReportsItsInitialisationInALaterFrame) {
    int done = 0;
    std::vector<std::string> failures;
    engine::testing::World world;
    SocialLogin::setInitFrames(2);
    SocialLogin::init([&] { ++done; }, [&](std::string why) { failures.push_back(why); });
    world.step();
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(SocialLogin::isInitialized());
    world.step();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(SocialLogin::isInitialized());

    // The service is already initialised. The count staying at 1 shows that the first call's
    // callback is not kept and run a second time.
    SocialLogin::init();  // no callbacks, as at start-up
    world.step(1.0f / 60, 3);
    EXPECT_EQ(done, 1);
}

TEST_F(AnalyticsServices, SocialLoginFailsWhenToldTo) {
    int done = 0;
    std::vector<std::string> failures;
    engine::testing::World world;
    SocialLogin::setFailure("no network");
    SocialLogin::init([&] { ++done; }, [&](std::string why) { failures.push_back(why); });
    world.step();
    EXPECT_EQ(done, 0);
    // The configured text reaches the failure callback unchanged and once, and the success
    // callback stays silent.
    EXPECT_EQ(failures, std::vector<std::string>{"no network"});
    EXPECT_FALSE(SocialLogin::isInitialized());
}

// ---- region check
// ------------------------------------------------------------------------------------------

TEST(RegionCheck, TheLocaleAndTheTimeZoneNameTheRegion) {
    struct Case {
        std::string text;
        RegionStatus locale, zone;
    };
    const auto In = RegionStatus::InsideEea, Out = RegionStatus::OutsideEea,
               None = RegionStatus::NotDetermined;
    // Each text goes to both functions, and the one it is not meant for must answer None. For
    // locales the country after '_' counts, in either case, and the suffix is ignored:
    // "en_US@euro" is Out. For zones the area is not enough: London and Zurich are Out although
    // they begin with "Europe/", while Cayenne is In although it begins with "America/".
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", In, None},
        {"nb_NO", In, None},
        {"en_GB.UTF-8", Out, None},
        {"en_US@euro", Out, None},
        {"fr_fr", In, None},
        {"C", None, None},
        {"POSIX", None, None},
        {"", None, None},
        {"de_D1", None, None},
        {"Europe/Berlin", None, In},
        {"Atlantic/Reykjavik", None, In},
        {"Atlantic/Canary", None, In},
        {"Europe/London", None, Out},
        {"Europe/Zurich", None, Out},
        {"America/New_York", None, Out},
        {"Asia/Tokyo", None, Out},
        {"America/Cayenne", None, In},
        {"UTC", None, None},
        {"CET-1CEST", None, None},
        {"Europe/", None, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RegionCheck::fromLocale(c.text), c.locale);
        EXPECT_EQ(RegionCheck::fromTimeZone(c.text), c.zone);
    }
}

TEST(RegionCheck, MethodsAreTriedInOrderAndTheResultComesInALaterFrame) {
    struct Env {
        const char* name;
        std::optional<std::string> saved;
    };
    std::vector<Env> env{{"LC_ALL", {}}, {"LANG", {}}, {"TZ", {}}};
    // The value is copied, because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    for (Env& e : env)
        if (const char* v = std::getenv(e.name)) e.saved = v;

    struct Case {
        std::string lang, tz;
        std::vector<RegionMethod> methods;
        RegionStatus expected;
    };
    const std::vector<RegionMethod> all = {RegionMethod::NetworkCountry, RegionMethod::WebService,
                                           RegionMethod::Locale, RegionMethod::TimeZone};
    // The first method with an answer wins. With "C" and Paris the locale names no country, so the
    // time zone decides: Inside. With "de_DE" and Tokyo, asking the time zone first gives Outside,
    // though the locale would say Inside. Network and web service yield nothing here, so those two
    // alone, like an empty list, end as NotDetermined.
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", "America/New_York", all, RegionStatus::InsideEea},
        {"C", "Europe/Paris", all, RegionStatus::InsideEea},
        {"C", "Asia/Tokyo", all, RegionStatus::OutsideEea},
        {"C", "UTC", all, RegionStatus::NotDetermined},
        {"de_DE", "Asia/Tokyo", {RegionMethod::TimeZone, RegionMethod::Locale}, RegionStatus::OutsideEea},
        {"de_DE",
         "Asia/Tokyo",
         {RegionMethod::NetworkCountry, RegionMethod::WebService},
         RegionStatus::NotDetermined},
        {"de_DE", "Asia/Tokyo", {}, RegionStatus::NotDetermined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang + " " + c.tz);
        // LC_ALL outranks LANG by convention, so a value from the machine running the test could
        // hide the case's own.
        unsetenv("LC_ALL");
        setenv("LANG", c.lang.c_str(), 1);
        setenv("TZ", c.tz.c_str(), 1);
        std::vector<RegionStatus> got;
        engine::testing::World world;
        RegionCheck::check(c.methods, [&](RegionStatus s) { got.push_back(s); });
        EXPECT_TRUE(got.empty());
        world.step();
        EXPECT_EQ(got, std::vector<RegionStatus>{c.expected});
    }

    // The last case left LANG at "de_DE", and the full list asks the locale before the time zone,
    // so detection would say InsideEea. OutsideEea can therefore come from the fixed result alone.
    RegionCheck::setResult(RegionStatus::OutsideEea);
    std::vector<RegionStatus> got;
    engine::testing::World world;
    RegionCheck::check(all, [&](RegionStatus s) { got.push_back(s); });
    world.step();
    EXPECT_EQ(got, std::vector<RegionStatus>{RegionStatus::OutsideEea});
    RegionCheck::setResult(std::nullopt);

    // A variable that was not set is removed again rather than set to an empty string, which other
    // code could tell apart.
    for (Env& e : env)
        if (e.saved)
            setenv(e.name, e.saved->c_str(), 1);
        else
            unsetenv(e.name);
}
