/*
 * Builds the player's network settings from the struct's defaults, overlaid by the file and then
 * by the command line. Ports and names are checked one at a time, so a refused value is logged and
 * does not affect the others.
 */
#include "stationlink/NetworkSettings.h"

#include "common/File.h"
#include "common/IniReader.h"
#include "common/Log.h"

namespace player {

namespace {

int portValue(const Settings& s, const char* section, const char* key, int fallback) {
    int value = s.getInt(section, key, fallback);
    // Zero passes as a port; -1 or 70000 gives the fallback.
    if (value < 0 || value > 65535) {
        Log::error("Network.ini: %s %s %d is no port; %d is used", section, key, value, fallback);
        return fallback;
    }
    return value;
}

void takeName(std::string& field, const std::string& value, const char* what) {
    if (!isPlainName(value)) {
        Log::error("Network.ini: the %s holds control characters and is not used", what);
        return;
    }
    field = value;
}

}  // namespace

bool isPlainName(const std::string& text) {
    // The unsigned type matters: UTF-8 bytes from 0x80 up would be negative as signed char and
    // count as below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

NetworkSettings NetworkSettings::read(const std::string& path, const std::string& screenNameArgument) {
    NetworkSettings n;
    std::shared_ptr<Settings> s;
    if (fileExists(path, true)) s = Settings::create(path, true);
    if (s) {
        takeName(n.screenName, s->getString("Client", "Name", "Screen1"), "screen name");
        // Set beforehand, so a refused id leaves this text and not the empty id of an unread file.
        n.simulatorId = "Not Set";
        takeName(n.simulatorId, s->getString("Server", "SimulatorID", "Not Set"), "simulator id");
        n.mediaScreen = s->getBool("Client", "MediaScreen", false);
        n.bindAddress = s->getString("Discovery", "BindAddress", n.bindAddress);
        n.announceAddress = s->getString("Discovery", "AnnounceAddress", n.announceAddress);
        n.discoveryPort = portValue(*s, "Discovery", "Port", n.discoveryPort);
        n.allowedStation = s->getString("Discovery", "AllowedStation", "");
        n.stationPort = portValue(*s, "Server", "Port", n.stationPort);
    }
    // Comes last so that the argument wins over the file; a refused one leaves the name as it was.
    if (!screenNameArgument.empty()) takeName(n.screenName, screenNameArgument, "screen name of the command line");
    return n;
}

}  // namespace player
