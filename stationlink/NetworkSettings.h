#pragma once
// The player's network settings, "Network.ini" in the shared settings folder:
// the names it gives the station, whether it shows course media, and where
// discovery listens and the station is reached.
#include <string>

namespace player {

struct NetworkSettings {
    static constexpr const char* kPath = "../../../Settings/Network.ini";

    std::string screenName = "Screen1";
    std::string simulatorId;
    bool mediaScreen = false;
    // Discovery: the listening address and port, where a station announces
    // (the stand-in station and tests), and an optional station address the
    // player only accepts (empty: any).
    std::string bindAddress = "0.0.0.0";
    std::string announceAddress = "255.255.255.255";
    int discoveryPort = 28688;
    std::string allowedStation;
    // The station's WebSocket port.
    int stationPort = 2096;

    // Reads the file (absent or malformed: the defaults, with an empty
    // simulator id); a non-empty screen name argument replaces the screen name.
    // Names with control characters are refused and logged (the default stays).
    static NetworkSettings read(const std::string& path, const std::string& screenNameArgument);
};

// True when the text holds no control character (which covers the station's
// field and record separators 0x01 and 0x02).
bool isPlainName(const std::string& text);

}  // namespace player
