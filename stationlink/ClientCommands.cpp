// The station's commands: each code's guard, effect and reply.
#include <algorithm>
#include <stdexcept>

#include "common/KeyCodes.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "stationlink/Client.h"
#include "stationlink/CourseCatalog.h"
#include "common/StationCodes.h"
#include "stationlink/StationHost.h"

namespace player {

namespace {

// Lanes are numbered 0 to 4 in this file; the same constant caps the shooter count and bounds the
// ammunition loop and the zeroing reset.
constexpr int kLaneCount = 5;

// A station code as it may go into the log.
std::string printable(const std::string& text) {
    std::string out;
    // Works byte by byte, so a two-byte UTF-8 character turns into two question marks. The
    // separators \x01 and \x02 lie below 0x20 and are replaced as well.
    for (unsigned char c : text) out += (c < 0x20 || c >= 0x7F) ? '?' : static_cast<char>(c);
    return out;
}

// A name of the ammunition folder: no folder part, no way up.
bool isPlainFileName(const std::string& name) {
    // The test for ".." is wider than a path step: "a..b" is refused too.
    return isPlainName(name) && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

// Descriptions are free text; only the station's two separators cannot travel in them.
std::string withoutSeparators(std::string text) {
    // The text is a copy of the caller's, so the catalogue's description keeps its separators;
    // each one becomes a single space here and the length stays the same.
    std::replace(text.begin(), text.end(), Client::kFieldSeparator, ' ');
    std::replace(text.begin(), text.end(), Client::kRecordSeparator, ' ');
    return text;
}

// Brings a requested shooter count into 1 to 5: 0 and negative numbers give 1, 9 gives 5.
int clampLanes(int n) { return std::max(1, std::min(kLaneCount, n)); }

// A command's handler: the client, its host, the command's connection and payload.
using CommandHandler = void (*)(Client& client, StationHost& host, const std::weak_ptr<void>& connection,
                                const std::string& payload);

// What must hold for a command to have its effect; otherwise it is ignored, without a reply.
enum class CommandGuard {
    // The handler runs whatever the state; several handlers in such rows still test the payload or
    // the host themselves, because they log, reply or do part of their work on a refusal.
    None,
    Course,          // a current course
    StageManager,    // the current course has a stage manager
    Zeroing,         // the zeroing screen is open
    ZeroingPayload,  // the zeroing screen is open and the payload is not empty
    MediaCourse,     // this player shows media for the station and a current course exists
};

// Asks for the state at the moment of the call, just before the handler runs, so a guard sees what
// earlier commands of the same update pass have already changed.
bool guardHolds(CommandGuard guard, const Client& client, const StationHost& host, const std::string& payload) {
    switch (guard) {
    case CommandGuard::None: return true;
    case CommandGuard::Course: return host.hasCourse();
    case CommandGuard::StageManager: return host.hasStageManager();
    case CommandGuard::Zeroing: return host.zeroingActive();
    case CommandGuard::ZeroingPayload: return !payload.empty() && host.zeroingActive();
    case CommandGuard::MediaCourse: return client.settings().mediaScreen && host.hasCourse();
    }
    // Reached only by a value outside the enum; a guard without a case of its own therefore
    // refuses its command.
    return false;
}

}  // namespace

// A handler is a plain function pointer, so the lambdas in the table can capture nothing and get
// all they need as arguments. They are written inside a member function of Client, which is what
// lets them call its private methods and set its private fields.
struct Client::CommandRow {
    const char* code;
    CommandGuard guard;
    CommandHandler handler;
};

// Compares the code with each row in turn, by content and case-sensitively; the first match wins,
// so a second row with the same code would never run. The table is static, which keeps the
// returned pointer valid after the call.
const Client::CommandRow* Client::findCommand(const std::string& code) {
    using Connection = const std::weak_ptr<void>&;
    using Payload = const std::string&;
    static const CommandRow rows[] = {
        {commands::kGetName, CommandGuard::None,
         [](Client& c, StationHost& host, Connection connection, Payload) {
             c.sendName(connection);
             host.closeCourseWindow(false);
         }},
        {commands::kBadVersion, CommandGuard::None,
         [](Client&, StationHost& host, Connection, Payload) {
             host.showErrorBox(
                 "Client version does not match the server version. Please update the clients and server.",
                 "Version Error");
             // Asked for only after the error box call has returned; the station gets no reply to
             // this command.
             host.requestQuit();
         }},
        {commands::kSetStationIds, CommandGuard::None,
         [](Client& c, StationHost&, Connection connection, Payload payload) { c.setStationIds(connection, payload); }},
        {commands::kGetMediaScreen, CommandGuard::None,
         [](Client& c, StationHost& host, Connection connection, Payload) {
             c.send(connection, replies::kMediaScreen, boolToString(c.settings().mediaScreen));
             host.closeCourseWindow(false);
         }},
        {commands::kGetCategories, CommandGuard::None,
         [](Client& c, StationHost& host, Connection connection, Payload) {
             c.sendCategories(connection);
             host.closeCourseWindow(false);
         }},
        {commands::kSetCategory, CommandGuard::None,
         [](Client& c, StationHost&, Connection connection, Payload payload) {
             // A guard would drop an empty payload silently; tested here, it leaves a log line.
             // The category chosen earlier stays, and no reply goes out.
             if (payload.empty()) {
                 Log::write(Log::Warning, "Client: STCG without a category");
                 return;
             }
             // Stored without asking the catalogue: an unknown name is confirmed too, and shows
             // only when the courses are requested and sendCourses answers kNoCourse.
             c.selectedCategory_ = payload;
             c.send(connection, replies::kCategorySet, "");
         }},
        {commands::kGetCourses, CommandGuard::None,
         [](Client& c, StationHost&, Connection connection, Payload) { c.sendCourses(connection); }},
        {commands::kSetCourse, CommandGuard::None,
         [](Client& c, StationHost&, Connection connection, Payload payload) {
             // An empty payload gets no reply at all, whereas one with the wrong number of fields
             // reaches selectCourse and is answered with kNoCourse.
             if (payload.empty()) {
                 Log::write(Log::Warning, "Client: STCS without a course");
                 return;
             }
             c.selectCourse(connection, payload);
         }},
        {commands::kPlay, CommandGuard::Course, [](Client&, StationHost& host, Connection, Payload) { host.startCourse(); }},
        {commands::kStop, CommandGuard::None, [](Client& c, StationHost&, Connection, Payload) { c.stopCourse(); }},
        {commands::kContinue, CommandGuard::StageManager,
         [](Client&, StationHost& host, Connection, Payload) { host.remoteKey(platform::KeySpace); }},
        {commands::kOpenZeroing, CommandGuard::None,
         [](Client& c, StationHost&, Connection connection, Payload payload) { c.openZeroing(connection, payload); }},
        {commands::kResetZeroingLane, CommandGuard::ZeroingPayload,
         [](Client&, StationHost& host, Connection, Payload payload) {
             const int lane = convertStringToInt(payload, 0);
             // The payload counts lanes from 0, so "4" is the last one; "5" is dropped without a
             // log line or a reply.
             if (lane >= 0 && lane < kLaneCount) host.resetZeroingLane(lane);
         }},
        {commands::kSetZeroingProne, CommandGuard::ZeroingPayload,
         [](Client&, StationHost& host, Connection, Payload payload) {
             host.setZeroingProne(convertStringToBool(payload, false));
         }},
        {commands::kSaveZeroing, CommandGuard::Zeroing,
         [](Client&, StationHost& host, Connection, Payload) { host.saveZeroing(); }},
        {commands::kExitZeroing, CommandGuard::Zeroing,
         [](Client&, StationHost& host, Connection, Payload) { host.cancelZeroing(); }},
        {commands::kReplay, CommandGuard::None,
         [](Client&, StationHost& host, Connection, Payload) {
             // When the host cannot restart a course, the command turns into a quit request, the
             // same fallback stopCourse uses.
             if (!host.restartCourse()) host.requestQuit();
         }},
        {commands::kReviewStage, CommandGuard::None,
         [](Client&, StationHost& host, Connection, Payload payload) {
             host.setReviewStage(convertStringToInt(payload, 0));
         }},
        {commands::kReviewTarget, CommandGuard::None,
         [](Client& c, StationHost&, Connection connection, Payload payload) { c.setReviewTarget(connection, payload); }},
        {commands::kEndCourse, CommandGuard::None,
         [](Client&, StationHost& host, Connection, Payload) {
             host.closeCourseWindow(false);
             // The stage manager is tested here and not by a guard, because the window has to be
             // closed in either case.
             if (host.hasStageManager()) host.remoteKey(platform::KeyEscape);
         }},
        {commands::kExitCourse, CommandGuard::None,
         [](Client& c, StationHost& host, Connection, Payload) {
             host.closeCourseWindow(false);
             host.requestDefaultCourse(true);
             // This send names no connection and uses the remembered one, which dispatch has just
             // set to the connection of this very command.
             c.send(replies::kCourseExited, "");
             host.requestMenu(-1);
         }},
        {commands::kExitProgram, CommandGuard::None,
         [](Client&, StationHost& host, Connection, Payload) { host.closeCourseWindow(true); }},
        {commands::kPreviousMedia, CommandGuard::MediaCourse,
         [](Client&, StationHost& host, Connection, Payload) { host.mediaCommand(MediaCommand::Previous); }},
        {commands::kNextMedia, CommandGuard::MediaCourse,
         [](Client&, StationHost& host, Connection, Payload) { host.mediaCommand(MediaCommand::Next); }},
        {commands::kPlayMedia, CommandGuard::MediaCourse,
         [](Client&, StationHost& host, Connection, Payload) { host.mediaCommand(MediaCommand::Play); }},
        {commands::kPauseMedia, CommandGuard::MediaCourse,
         [](Client&, StationHost& host, Connection, Payload) { host.mediaCommand(MediaCommand::Pause); }},
        {commands::kExitMedia, CommandGuard::MediaCourse,
         [](Client&, StationHost& host, Connection, Payload) { host.mediaCommand(MediaCommand::Exit); }},
        {commands::kZoomTarget, CommandGuard::None,
         [](Client& c, StationHost& host, Connection connection, Payload) {
             // Confirmed only when the host reports success; otherwise the station hears nothing.
             // The opposite command below is confirmed without a test.
             if (host.setTargetZoom(true)) c.send(connection, replies::kTargetZoomed, "");
         }},
        {commands::kUnzoomTarget, CommandGuard::None,
         [](Client& c, StationHost& host, Connection connection, Payload) {
             host.setTargetZoom(false);
             c.send(connection, replies::kTargetUnzoomed, "");
         }},
        {commands::kShowShots, CommandGuard::None,
         [](Client&, StationHost& host, Connection, Payload) { host.setShowShots(true); }},
        {commands::kHideShots, CommandGuard::None,
         [](Client&, StationHost& host, Connection, Payload) { host.setShowShots(false); }},
        {commands::kGetShotCount, CommandGuard::None,
         [](Client& c, StationHost& host, Connection connection, Payload) {
             c.send(connection, replies::kShotCount, std::to_string(host.cameraShotCount()));
         }},
        {commands::kResetShotCount, CommandGuard::None,
         [](Client&, StationHost& host, Connection, Payload) { host.resetCameraShotCount(); }},
        {commands::kGetRunShotCounts, CommandGuard::None,
         [](Client& c, StationHost& host, Connection connection, Payload) {
             // With 3 shots at the start and 12 at the end the payload is "3", \x01, "12". The
             // first count must be a string before the separator is added, since a number plus a
             // char would be integer addition.
             c.send(connection, replies::kRunShotCounts,
                    std::to_string(host.runStartShotCount()) + kFieldSeparator +
                        std::to_string(host.runEndShotCount()));
         }},
    };
    for (const CommandRow& row : rows) {
        if (code == row.code) return &row;
    }
    return nullptr;
}

// Runs one command on the main thread: look up the row, test its guard, call its handler. An
// unknown code is logged, while a guard that does not hold ends the command without a trace.
void Client::dispatch(const std::weak_ptr<void>& connection, const std::string& code, const std::string& payload) {
    // Set before the lookup, so even an unknown or refused command makes its connection the target
    // of later sends that name none.
    remembered_ = connection;
    const CommandRow* row = findCommand(code);
    if (!row) {
        Log::write(Log::Warning, "Client: unknown command %s ignored", printable(code).c_str());
        return;
    }
    if (!guardHolds(row->guard, *this, *host_, payload)) return;
    row->handler(*this, *host_, connection, payload);
}

void Client::sendName(const std::weak_ptr<void>& connection) {
    // One copy serves both fields, so the screen name and the simulator id come from the same
    // state of the settings.
    const NetworkSettings n = settings();
    send(connection, replies::kName, n.screenName + kFieldSeparator + n.simulatorId + kFieldSeparator + kProtocolVersion);
}

// Payload: shooter count, a flag for the host, then the lane names. The parts are taken
// separately, so refused names do not undo the count and the flag set before them.
void Client::setStationIds(const std::weak_ptr<void>& connection, const std::string& payload) {
    const std::vector<std::string> fields = splitFields(payload);
    // Empty fields count, so a payload that ends right after its second separator still has three
    // fields, the last one empty.
    if (fields.size() < 3) {
        Log::write(Log::Warning, "Client: SSID with %zu fields changes nothing", fields.size());
    } else {
        const int count = clampLanes(convertStringToInt(fields[0], 0));
        host_->setShooterCount(count);
        host_->setAarAfterStage(convertStringToBool(fields[1], false));
        std::vector<std::string> names(fields.begin() + 2, fields.end());
        // All or nothing: one unsuitable name rejects the whole list, even if it stands beyond the
        // lanes in use.
        if (std::all_of(names.begin(), names.end(), [](const std::string& n) { return isPlainName(n); })) {
            // One name per lane in use: the missing ones are the lane numbers.
            const size_t given = names.size();
            // Cuts or extends to the count: for 3 lanes and the single name "Red" the result is
            // "Red", "2", "3". With four names for 2 lanes the last two are dropped and the loop
            // below does not run.
            names.resize(static_cast<size_t>(count));
            for (size_t i = given; i < names.size(); ++i) names[i] = std::to_string(i + 1);
            host_->setLaneNames(names);
        } else {
            Log::write(Log::Warning, "Client: SSID lane names with control characters are not used");
        }
    }
    // Sent on every path, so it tells the station that the command was handled, not that its
    // values were taken.
    send(connection, replies::kStationIdsSet, "");
}

void Client::sendCategories(const std::weak_ptr<void>& connection) {
    std::string payload;
    bool first = true;
    for (const auto& category : catalog_->categories()) {
        // A separator inside a name would make the station read two names, so such a category is
        // left out instead of being altered.
        if (!isPlainName(category)) {
            Log::write(Log::Warning, "Client: category %s is not offered to the station", printable(category).c_str());
            continue;
        }
        // The flag, not the position, decides on the separator: if the first category is skipped,
        // the payload still does not start with an empty field. With no category left the reply
        // goes out with an empty payload.
        if (!first) payload += kFieldSeparator;
        payload += category;
        first = false;
    }
    send(connection, replies::kCategories, payload);
}

void Client::sendCourses(const std::weak_ptr<void>& connection) {
    // Selecting has a purpose beyond the test: it makes the category current, and courses() below
    // returns the current category's list.
    if (selectedCategory_.empty() || !catalog_->selectCategory(selectedCategory_)) {
        send(connection, replies::kNoCourse, "");
        return;
    }
    std::string payload;
    bool first = true;
    for (const auto& c : catalog_->courses()) {
        if (!isPlainName(c.category) || !isPlainName(c.name)) {
            Log::write(Log::Warning, "Client: course %s is not offered to the station", printable(c.name).c_str());
            continue;
        }
        if (!first) payload += kRecordSeparator;
        // One record is category, name, description and order, parted by \x01; records are parted
        // by \x02. Only the description is cleaned, because the station sends category and name
        // back in order to choose a course and findCourse compares them exactly.
        payload += c.category + kFieldSeparator + c.name + kFieldSeparator + withoutSeparators(c.description) +
                   kFieldSeparator + std::to_string(c.order);
        first = false;
    }
    send(connection, replies::kCourses, payload);
}

// Payload: category, course name, ammunition file. The lanes and the host are left alone until the
// course has been found, so a kNoCourse from the checks means that nothing was loaded.
void Client::selectCourse(const std::weak_ptr<void>& connection, const std::string& payload) {
    const std::vector<std::string> fields = splitFields(payload);
    if (fields.size() != 3) {
        Log::write(Log::Warning, "Client: STCS with %zu fields", fields.size());
        send(connection, replies::kNoCourse, "");
        return;
    }
    // Keeps the answer to one: if closing the window throws after kCourseSet has gone out, the
    // handler below only logs.
    bool replied = false;
    try {
        selectedCategory_ = fields[0];
        // The result can be ignored: for an unknown category the previous one stays current, its
        // courses carry another category name, and findCourse then finds nothing.
        catalog_->selectCategory(selectedCategory_);
        CatalogCourse course;
        // Only a course of the catalogue is loaded: the station names it, it never gives a path.
        if (!catalog_->findCourse(selectedCategory_, fields[1], course) || course.path.empty() ||
            course.path.find("..") != std::string::npos) {
            send(connection, replies::kNoCourse, "");
            return;
        }
        if (isPlainFileName(fields[2])) {
            // Every lane gets the file, whatever the shooter count. A refused name does not stop
            // the course, which is still requested below.
            for (int lane = 0; lane < kLaneCount; ++lane) host_->reloadAmmunition(lane, fields[2]);
        } else {
            Log::write(Log::Warning, "Client: ammunition %s is no file name; the lanes keep theirs",
                       printable(fields[2]).c_str());
        }
        // Takes the values from the catalogue's record, not from the payload.
        host_->requestCourse(course.category, course.name, course.path, false);
        send(connection, replies::kCourseSet, "");
        replied = true;
        host_->closeCourseWindow(false);
    } catch (const std::exception& e) {
        Log::error("Client: Error %s", e.what());
        if (!replied) send(connection, replies::kNoCourse, "");
    }
}

// With a stage manager only the stage is stopped; without one, a quit is requested instead.
// Dialogs are hidden first in both cases, and no reply is sent.
void Client::stopCourse() {
    host_->hideDialogs();
    if (host_->hasStageManager()) host_->stopStage();
    else host_->requestQuit();
}

void Client::setReviewTarget(const std::weak_ptr<void>&, const std::string& payload) {
    const int targets = host_->reviewedStageTargetCount();
    // A negative count ends the command silently. A count of 0 goes on, and the range test below
    // then lets only -1 through.
    if (targets < 0) return;
    int32_t value = 0;
    // Parsed strictly, so that unreadable text is told apart from a real 0 and leaves the target
    // unchanged.
    if (parseLong32(payload, value) != ParseError::None) {
        Log::write(Log::Warning, "Client: STTG %s is no target number", printable(payload).c_str());
        return;
    }
    // For a stage with 3 targets, -1 to 2 pass and 3 is logged and dropped.
    if (value < -1 || value > targets - 1) {
        Log::write(Log::Warning, "Client: STTG target %d is not one of the stage's", value);
        return;
    }
    host_->setReviewTarget(value);
}

void Client::openZeroing(const std::weak_ptr<void>&, const std::string& payload) {
    int count = 1;
    bool known = true;
    // The payload is read only if it has text and the zeroing screen is not yet open; otherwise
    // the count stays at 1.
    if (!payload.empty() && !host_->zeroingActive()) {
        int32_t value = 0;
        const ParseError e = parseLong32(payload, value);
        if (e == ParseError::None) {
            // A readable number is clamped, so "8" opens five lanes and "0" one.
            count = clampLanes(value);
        } else {
            Log::error("Client: Error %s", e == ParseError::Range ? "shooter count out of range" : "invalid shooter count");
            known = false;
        }
    }
    // After a parse error the host keeps its earlier count, yet the screen is opened all the same.
    if (known) host_->setShooterCount(count);
    host_->closeCourseWindow(false);
    host_->setZeroingMode(true);
}

}  // namespace player
