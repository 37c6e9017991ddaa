// The station's commands: each code's guard, effect and reply.
#include <algorithm>
#include <stdexcept>

#include "common/KeyCodes.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "stationlink/Client.h"
#include "stationlink/CourseCatalog.h"
#include "stationlink/StationHost.h"

namespace player {

namespace {

constexpr int kLaneCount = 5;

// A station code as it may go into the log.
std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) out += (c < 0x20 || c >= 0x7F) ? '?' : static_cast<char>(c);
    return out;
}

// A name of the ammunition folder: no folder part, no way up.
bool isPlainFileName(const std::string& name) {
    return isPlainName(name) && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

// Descriptions are free text; only the station's two separators cannot travel in them.
std::string withoutSeparators(std::string text) {
    std::replace(text.begin(), text.end(), Client::kFieldSeparator, ' ');
    std::replace(text.begin(), text.end(), Client::kRecordSeparator, ' ');
    return text;
}

int clampLanes(int n) { return std::max(1, std::min(kLaneCount, n)); }

}  // namespace

void Client::dispatch(const std::weak_ptr<void>& connection, const std::string& code, const std::string& payload) {
    remembered_ = connection;
    StationHost& host = *host_;
    const bool media = settings().mediaScreen;

    if (code == "GTNM") {
        sendName(connection);
        host.closeCourseWindow(false);
    } else if (code == "BDVN") {
        host.showErrorBox("Client version does not match the server version. Please update the clients and server.",
                          "Version Error");
        host.requestQuit();
    } else if (code == "SSID") {
        setStationIds(connection, payload);
    } else if (code == "GTMS") {
        send(connection, "MESC", boolToString(media));
        host.closeCourseWindow(false);
    } else if (code == "GTCG") {
        sendCategories(connection);
        host.closeCourseWindow(false);
    } else if (code == "STCG") {
        if (payload.empty()) {
            Log::write(Log::Warning, "Client: STCG without a category");
            return;
        }
        selectedCategory_ = payload;
        send(connection, "CGST", "");
    } else if (code == "GTCS") {
        sendCourses(connection);
    } else if (code == "STCS") {
        if (payload.empty()) {
            Log::write(Log::Warning, "Client: STCS without a course");
            return;
        }
        selectCourse(connection, payload);
    } else if (code == "PLAY") {
        if (host.hasCourse()) host.startCourse();
    } else if (code == "STOP") {
        stopCourse();
    } else if (code == "CONT") {
        if (host.hasStageManager()) host.remoteKey(platform::KeySpace);
    } else if (code == "SHOF") {
        openZeroing(connection, payload);
    } else if (code == "RSLN") {
        if (!payload.empty() && host.zeroingActive()) {
            const int lane = convertStringToInt(payload, 0);
            if (lane >= 0 && lane < kLaneCount) host.resetZeroingLane(lane);
        }
    } else if (code == "SPRN") {
        if (!payload.empty() && host.zeroingActive()) host.setZeroingProne(convertStringToBool(payload, false));
    } else if (code == "SSOF") {
        if (host.zeroingActive()) host.saveZeroing();
    } else if (code == "ESOF") {
        if (host.zeroingActive()) host.cancelZeroing();
    } else if (code == "RPLY") {
        if (!host.restartCourse()) host.requestQuit();
    } else if (code == "RVSG") {
        host.setReviewStage(convertStringToInt(payload, 0));
    } else if (code == "STTG") {
        setReviewTarget(connection, payload);
    } else if (code == "ENDC") {
        host.closeCourseWindow(false);
        if (host.hasStageManager()) host.remoteKey(platform::KeyEscape);
    } else if (code == "EXTC") {
        host.closeCourseWindow(false);
        host.requestDefaultCourse(true);
        send("SHCS", "");
        host.requestMenu(-1);
    } else if (code == "EXAP") {
        host.closeCourseWindow(true);
    } else if (code == "PRME" || code == "NXME" || code == "PLME" || code == "PSME" || code == "EXME") {
        if (!media || !host.hasCourse()) return;
        const MediaCommand command = code == "PRME"   ? MediaCommand::Previous
                                     : code == "NXME" ? MediaCommand::Next
                                     : code == "PLME" ? MediaCommand::Play
                                     : code == "PSME" ? MediaCommand::Pause
                                                      : MediaCommand::Exit;
        host.mediaCommand(command);
    } else if (code == "ZMTG") {
        if (host.setTargetZoom(true)) send(connection, "ZDTG", "");
    } else if (code == "UZTG") {
        host.setTargetZoom(false);
        send(connection, "UDTG", "");
    } else if (code == "SHSH") {
        host.setShowShots(true);
    } else if (code == "HDSH") {
        host.setShowShots(false);
    } else if (code == "GTSC") {
        send(connection, "SHCT", std::to_string(host.cameraShotCount()));
    } else if (code == "RSSC") {
        host.resetCameraShotCount();
    } else if (code == "GTST") {
        send(connection, "SHTL",
             std::to_string(host.runStartShotCount()) + kFieldSeparator + std::to_string(host.runEndShotCount()));
    } else {
        Log::write(Log::Warning, "Client: unknown command %s ignored", printable(code).c_str());
    }
}

void Client::sendName(const std::weak_ptr<void>& connection) {
    const NetworkSettings n = settings();
    send(connection, "NAME", n.screenName + kFieldSeparator + n.simulatorId + kFieldSeparator + kProtocolVersion);
}

void Client::setStationIds(const std::weak_ptr<void>& connection, const std::string& payload) {
    const std::vector<std::string> fields = splitFields(payload);
    if (fields.size() < 3) {
        Log::write(Log::Warning, "Client: SSID with %zu fields changes nothing", fields.size());
    } else {
        const int count = clampLanes(convertStringToInt(fields[0], 0));
        host_->setShooterCount(count);
        host_->setAarAfterStage(convertStringToBool(fields[1], false));
        std::vector<std::string> names(fields.begin() + 2, fields.end());
        if (std::all_of(names.begin(), names.end(), [](const std::string& n) { return isPlainName(n); })) {
            // One name per lane in use: the missing ones are the lane numbers.
            const size_t given = names.size();
            names.resize(static_cast<size_t>(count));
            for (size_t i = given; i < names.size(); ++i) names[i] = std::to_string(i + 1);
            host_->setLaneNames(names);
        } else {
            Log::write(Log::Warning, "Client: SSID lane names with control characters are not used");
        }
    }
    send(connection, "SIDS", "");
}

void Client::sendCategories(const std::weak_ptr<void>& connection) {
    std::string payload;
    bool first = true;
    for (const auto& category : catalog_->categories()) {
        if (!isPlainName(category)) {
            Log::write(Log::Warning, "Client: category %s is not offered to the station", printable(category).c_str());
            continue;
        }
        if (!first) payload += kFieldSeparator;
        payload += category;
        first = false;
    }
    send(connection, "CATG", payload);
}

void Client::sendCourses(const std::weak_ptr<void>& connection) {
    if (selectedCategory_.empty() || !catalog_->selectCategory(selectedCategory_)) {
        send(connection, "CLER", "");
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
        payload += c.category + kFieldSeparator + c.name + kFieldSeparator + withoutSeparators(c.description) +
                   kFieldSeparator + std::to_string(c.order);
        first = false;
    }
    send(connection, "CORS", payload);
}

void Client::selectCourse(const std::weak_ptr<void>& connection, const std::string& payload) {
    const std::vector<std::string> fields = splitFields(payload);
    if (fields.size() != 3) {
        Log::write(Log::Warning, "Client: STCS with %zu fields", fields.size());
        send(connection, "CLER", "");
        return;
    }
    bool replied = false;
    try {
        selectedCategory_ = fields[0];
        catalog_->selectCategory(selectedCategory_);
        CatalogCourse course;
        // Only a course of the catalogue is loaded: the station names it, it never gives a path.
        if (!catalog_->findCourse(selectedCategory_, fields[1], course) || course.path.empty() ||
            course.path.find("..") != std::string::npos) {
            send(connection, "CLER", "");
            return;
        }
        if (isPlainFileName(fields[2])) {
            for (int lane = 0; lane < kLaneCount; ++lane) host_->reloadAmmunition(lane, fields[2]);
        } else {
            Log::write(Log::Warning, "Client: ammunition %s is no file name; the lanes keep theirs",
                       printable(fields[2]).c_str());
        }
        host_->requestCourse(course.category, course.name, course.path, false);
        send(connection, "CSST", "");
        replied = true;
        host_->closeCourseWindow(false);
    } catch (const std::exception& e) {
        Log::error("Client: Error %s", e.what());
        if (!replied) send(connection, "CLER", "");
    }
}

void Client::stopCourse() {
    host_->hideDialogs();
    if (host_->hasStageManager()) host_->stopStage();
    else host_->requestQuit();
}

void Client::setReviewTarget(const std::weak_ptr<void>&, const std::string& payload) {
    const int targets = host_->reviewedStageTargetCount();
    if (targets < 0) return;
    int32_t value = 0;
    if (parseLong32(payload, value) != ParseError::None) {
        Log::write(Log::Warning, "Client: STTG %s is no target number", printable(payload).c_str());
        return;
    }
    if (value < -1 || value > targets - 1) {
        Log::write(Log::Warning, "Client: STTG target %d is not one of the stage's", value);
        return;
    }
    host_->setReviewTarget(value);
}

void Client::openZeroing(const std::weak_ptr<void>&, const std::string& payload) {
    int count = 1;
    bool known = true;
    if (!payload.empty() && !host_->zeroingActive()) {
        int32_t value = 0;
        const ParseError e = parseLong32(payload, value);
        if (e == ParseError::None) {
            count = clampLanes(value);
        } else {
            Log::error("Client: Error %s", e == ParseError::Range ? "shooter count out of range" : "invalid shooter count");
            known = false;
        }
    }
    if (known) host_->setShooterCount(count);
    host_->closeCourseWindow(false);
    host_->setZeroingMode(true);
}

}  // namespace player
