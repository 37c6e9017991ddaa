/*
 * Compares, reads and writes the timeline records of a target. Reading goes through static tables
 * that map element names to fields: the event's table passes each key list to a table of its own,
 * whose handlers fill a fresh key and append it. Writing mirrors that nesting with explicit open
 * and close tags. A field added to a record therefore has to be added to its comparison, its table
 * and its writer together.
 */
#include "coursefile/TargetEvent.h"

#include "common/CourseElementTable.h"
#include "common/CourseXml.h"
#include "coursefile/CourseFileFormat.h"

namespace editor {

// Times and positions are compared exactly, without a tolerance, so a key holding NaN is not even
// equal to itself.
bool MoveEvent::operator==(const MoveEvent& o) const {
    return StartTime == o.StartTime && EndTime == o.EndTime && StartX == o.StartX && StartY == o.StartY &&
           EndX == o.EndX && EndY == o.EndY;
}

bool DistanceEvent::operator==(const DistanceEvent& o) const {
    return StartTime == o.StartTime && EndTime == o.EndTime && StartDistance == o.StartDistance &&
           EndDistance == o.EndDistance;
}

// The key lists must match in length and order; the same keys in another order make the events
// unequal.
bool TargetEvent::operator==(const TargetEvent& o) const {
    return StartTime == o.StartTime && EndTime == o.EndTime && MoveEvents == o.MoveEvents &&
           DistanceEvents == o.DistanceEvents;
}

void readMoveKey(const tinyxml2::XMLElement* element, MoveEvent& key) {
    using Rules = CourseElementTable<MoveEvent>;
    // Built on the first call and reused for later keys. Neither this nor the distance table
    // checks that StartTime comes before EndTime.
    static const Rules rules{
        Rules::field("StartTime", &MoveEvent::StartTime, courseReal),
        Rules::field("EndTime", &MoveEvent::EndTime, courseReal),
        Rules::field("StartX", &MoveEvent::StartX, courseReal),
        Rules::field("StartY", &MoveEvent::StartY, courseReal),
        Rules::field("EndX", &MoveEvent::EndX, courseReal),
        Rules::field("EndY", &MoveEvent::EndY, courseReal),
    };
    // The table's result is not passed on, so the caller adds the key whatever the outcome.
    // readDistanceKey does the same.
    rules.read(key, element);
}

void readDistanceKey(const tinyxml2::XMLElement* element, DistanceEvent& key) {
    using Rules = CourseElementTable<DistanceEvent>;
    static const Rules rules{
        Rules::field("StartTime", &DistanceEvent::StartTime, courseReal),
        Rules::field("EndTime", &DistanceEvent::EndTime, courseReal),
        Rules::field("StartDistance", &DistanceEvent::StartDistance, courseReal),
        Rules::field("EndDistance", &DistanceEvent::EndDistance, courseReal),
    };
    rules.read(key, element);
}

namespace {
// Has the signature the tables expect of a custom handler. A new key is made for each element, so
// values cannot leak from one key to the next, and keys keep the order of the file.
bool addMoveKey(TargetEvent& event, const tinyxml2::XMLElement* element) {
    MoveEvent key;
    readMoveKey(element, key);
    event.MoveEvents.push_back(key);
    return true;
}

// Serves both element names of a distance key, so the list does not record which one was used.
bool addDistanceKey(TargetEvent& event, const tinyxml2::XMLElement* element) {
    DistanceEvent key;
    readDistanceKey(element, key);
    event.DistanceEvents.push_back(key);
    return true;
}
}  // namespace

void readTargetEvent(const tinyxml2::XMLElement* element, TargetEvent& event) {
    using Rules = CourseElementTable<TargetEvent>;
    // Each key list keeps its own keys only; a distance key may also be named
    // "ScaleEvent".
    static const Rules moveKeys{Rules::custom("MoveEvent", addMoveKey)};
    // Both names lead to the same handler, but writeTargetEvent uses "DistanceEvent" only. A
    // course read with "ScaleEvent" keys is therefore saved under the other name, with the values
    // taken over as they are.
    static const Rules distanceKeys{
        Rules::custom("DistanceEvent", addDistanceKey),
        Rules::custom("ScaleEvent", addDistanceKey),
    };
    // The lambdas can use the two key tables without capturing them because those are static. Keys
    // are appended to the event passed in, so the caller should hand over a new one, as
    // Target::readEvent does.
    static const Rules rules{
        Rules::field("StartTime", &TargetEvent::StartTime, courseReal),
        Rules::field("EndTime", &TargetEvent::EndTime, courseReal),
        Rules::custom("MoveEvents",
                      [](TargetEvent& e, const tinyxml2::XMLElement* child) { return moveKeys.read(e, child); }),
        Rules::custom("DistanceEvents",
                      [](TargetEvent& e, const tinyxml2::XMLElement* child) { return distanceKeys.read(e, child); }),
    };
    rules.read(event, element);
}

// Errors raised by the write helpers are not caught here; Target::writeEvents wraps the whole list
// and turns them into a false result.
void writeTargetEvent(CourseOutput out, const std::string& indent, const TargetEvent& event) {
    const std::string in = indent + "\t";
    writeOpenTag(out, indent, "TargetEvent");
    writeRealValue(out, in, "StartTime", event.StartTime);
    writeRealValue(out, in, "EndTime", event.EndTime);
    // An empty list gets no container element at all. Reading such an event back leaves the list
    // empty, so nothing is lost.
    if (!event.MoveEvents.empty()) {
        // Each level goes one tab deeper: for an event at two tabs, MoveEvents sits at three, each
        // MoveEvent at four and its fields at five.
        const std::string keyIn = in + "\t";
        const std::string fieldIn = keyIn + "\t";
        writeOpenTag(out, in, "MoveEvents");
        for (const MoveEvent& k : event.MoveEvents) {
            writeOpenTag(out, keyIn, "MoveEvent");
            writeRealValue(out, fieldIn, "StartTime", k.StartTime);
            writeRealValue(out, fieldIn, "EndTime", k.EndTime);
            writeRealValue(out, fieldIn, "StartX", k.StartX);
            writeRealValue(out, fieldIn, "StartY", k.StartY);
            writeRealValue(out, fieldIn, "EndX", k.EndX);
            writeRealValue(out, fieldIn, "EndY", k.EndY);
            writeCloseTag(out, keyIn, "MoveEvent");
        }
        writeCloseTag(out, in, "MoveEvents");
    }
    if (!event.DistanceEvents.empty()) {
        const std::string keyIn = in + "\t";
        const std::string fieldIn = keyIn + "\t";
        writeOpenTag(out, in, "DistanceEvents");
        // Keys are written in list order, which is the order reading restores.
        for (const DistanceEvent& k : event.DistanceEvents) {
            writeOpenTag(out, keyIn, "DistanceEvent");
            writeRealValue(out, fieldIn, "StartTime", k.StartTime);
            writeRealValue(out, fieldIn, "EndTime", k.EndTime);
            writeRealValue(out, fieldIn, "StartDistance", k.StartDistance);
            writeRealValue(out, fieldIn, "EndDistance", k.EndDistance);
            writeCloseTag(out, keyIn, "DistanceEvent");
        }
        writeCloseTag(out, in, "DistanceEvents");
    }
    writeCloseTag(out, indent, "TargetEvent");
}

}  // namespace editor
