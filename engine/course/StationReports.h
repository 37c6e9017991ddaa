#pragma once
// The course's reports to the control station: sent only in network mode and
// only while the client exists, fire and forget. Every report sent is also
// told to an observer, which tests install to follow a run's reports.
#include <functional>
#include <string>

namespace player {

// True when the report went to the client.
bool reportToStation(const std::string& code, const std::string& payload = std::string());

using StationReportObserver = std::function<void(const std::string& code, const std::string& payload)>;
void setStationReportObserver(StationReportObserver observer);

}  // namespace player
