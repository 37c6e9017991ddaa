/*
 * Passes a report to the network client when there is one, telling the observer just before the
 * send.
 */
#include "engine/course/StationReports.h"

#include "engine/app/ProgramState.h"

namespace player {

namespace {

StationReportObserver& observer() {
    // Built on first use, so setStationReportObserver works even when called during static
    // initialisation.
    static StationReportObserver instance;
    return instance;
}

}  // namespace

void setStationReportObserver(StationReportObserver o) { observer() = std::move(o); }

bool reportToStation(const std::string& code, const std::string& payload) {
    if (!isNetworkMode()) return false;
    auto client = getNetworkClient();
    if (!client) return false;
    if (observer()) observer()(code, payload);
    client->send(code, payload);
    return true;
}

}  // namespace player
