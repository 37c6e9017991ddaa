#pragma once
// Timeline records of a course target: time windows with movement keys and
// distance keys. The editor reads, copies and writes them; nothing evaluates them.
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "coursefile/CourseOutput.h"

namespace editor {

struct MoveEvent {
    float StartTime = 0.0f;
    float EndTime = 0.0f;
    float StartX = 0.0f;
    float StartY = 0.0f;
    float EndX = 0.0f;
    float EndY = 0.0f;
    bool operator==(const MoveEvent& o) const;
};

struct DistanceEvent {
    float StartTime = 0.0f;
    float EndTime = 0.0f;
    float StartDistance = 1.0f;
    float EndDistance = 1.0f;
    bool operator==(const DistanceEvent& o) const;
};

struct TargetEvent {
    float StartTime = 0.0f;
    float EndTime = 0.0f;
    std::vector<MoveEvent> MoveEvents;
    std::vector<DistanceEvent> DistanceEvents;
    bool operator==(const TargetEvent& o) const;
    bool operator!=(const TargetEvent& o) const { return !(*this == o); }
};

// "MoveEvent" and "DistanceEvent" (or "ScaleEvent") elements: fill the key from
// its children, starting from the key's defaults.
void readMoveKey(const tinyxml2::XMLElement* element, MoveEvent& key);
void readDistanceKey(const tinyxml2::XMLElement* element, DistanceEvent& key);
// A "TargetEvent" element: its window and its key lists, added to event.
void readTargetEvent(const tinyxml2::XMLElement* element, TargetEvent& event);

// Writes one "TargetEvent" container at indent; raises CourseWriteError on a short write.
void writeTargetEvent(CourseOutput out, const std::string& indent, const TargetEvent& event);

}  // namespace editor
