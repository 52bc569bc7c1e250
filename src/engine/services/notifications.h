// Local notifications of the mobile-services bridge, made for the desktop. Scheduled notifications are kept
// in "notifications.json" in the data folder until they are cancelled. Those whose time has passed when the
// game next starts (the first use in a new run, or in another data folder) count as opened by the player:
// each is reported once, to the subscribers of `localNotificationOpened` in the first frame that has one, or
// by `takeOpenedNotifications`, whichever comes first; until then they stay in the file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/util/clock.h"
#include "engine/util/signal.h"

namespace engine {

using NotificationValue = std::variant<std::string, std::int64_t, double, bool>;

/// What a notification shows, and the user information it carries back to the game when opened.
struct NotificationContent {
    std::string title;
    std::string body;
    /// In the order given.
    std::vector<std::pair<std::string, NotificationValue>> userInfo;
    std::string categoryId;
    std::string largeIcon;
    std::string smallIcon;
    bool operator==(const NotificationContent&) const = default;
};

struct LocalNotification {
    std::string id;
    NotificationContent content;
    /// When it is (or was) due, on the device clock (`Clock`).
    Clock::TimePoint due;
};

class Notifications {
public:
    /// Schedules `content` for `delaySeconds` from now on the device clock (a negative delay means now);
    /// returns its id, unique across runs.
    static std::string scheduleLocalNotification(const NotificationContent& content, double delaySeconds);
    /// Cancels a pending notification; an unknown id changes nothing.
    static void cancelPendingLocalNotification(const std::string& id);
    static void cancelAllPendingLocalNotifications();
    /// The notifications still to come (or due but not yet counted as opened), earliest first.
    static std::vector<LocalNotification> pendingLocalNotifications();

    /// The notifications counted as opened at this start and not reported yet; reports them.
    static std::vector<LocalNotification> takeOpenedNotifications();
    /// The player opened a local notification (raised before the frame's updates).
    static Signal<const LocalNotification&>& localNotificationOpened();
    /// The player opened a remote notification; the desktop receives none.
    static Signal<const NotificationContent&>& remoteNotificationOpened();

    /// The file they are kept in.
    static std::filesystem::path filePath();
};

}  // namespace engine
