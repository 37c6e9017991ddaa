#pragma once
// A station that takes every report as "CODE" or "CODE payload" and sends
// nothing back.
#include <string>
#include <vector>

#include "engine/app/Interfaces.h"

namespace enginetest {

class RecordingStation : public player::StationInterface {
public:
    void processMessages() override {}
    void send(const std::string& code, const std::string& payload) override {
        sent.push_back(payload.empty() ? code : code + " " + payload);
    }
    std::string screenName() const override { return "Lane"; }
    void stop() override {}

    std::vector<std::string> sent;
};

}  // namespace enginetest
