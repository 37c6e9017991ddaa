#include "coursefile/TargetEvent.h"

#include "common/CourseXml.h"
#include "coursefile/CourseFileFormat.h"

namespace editor {

bool MoveEvent::operator==(const MoveEvent& o) const {
    return StartTime == o.StartTime && EndTime == o.EndTime && StartX == o.StartX && StartY == o.StartY &&
           EndX == o.EndX && EndY == o.EndY;
}

bool DistanceEvent::operator==(const DistanceEvent& o) const {
    return StartTime == o.StartTime && EndTime == o.EndTime && StartDistance == o.StartDistance &&
           EndDistance == o.EndDistance;
}

bool TargetEvent::operator==(const TargetEvent& o) const {
    return StartTime == o.StartTime && EndTime == o.EndTime && MoveEvents == o.MoveEvents &&
           DistanceEvents == o.DistanceEvents;
}

void readMoveKey(const tinyxml2::XMLElement* element, MoveEvent& key) {
    for (auto* c = firstCourseChild(element); c; c = nextCourseChild(c)) {
        if (courseNameIs(c, "StartTime")) key.StartTime = courseReal(c);
        else if (courseNameIs(c, "EndTime")) key.EndTime = courseReal(c);
        else if (courseNameIs(c, "StartX")) key.StartX = courseReal(c);
        else if (courseNameIs(c, "StartY")) key.StartY = courseReal(c);
        else if (courseNameIs(c, "EndX")) key.EndX = courseReal(c);
        else if (courseNameIs(c, "EndY")) key.EndY = courseReal(c);
    }
}

void readDistanceKey(const tinyxml2::XMLElement* element, DistanceEvent& key) {
    for (auto* c = firstCourseChild(element); c; c = nextCourseChild(c)) {
        if (courseNameIs(c, "StartTime")) key.StartTime = courseReal(c);
        else if (courseNameIs(c, "EndTime")) key.EndTime = courseReal(c);
        else if (courseNameIs(c, "StartDistance")) key.StartDistance = courseReal(c);
        else if (courseNameIs(c, "EndDistance")) key.EndDistance = courseReal(c);
    }
}

void writeTargetEvent(CourseOutput out, const std::string& indent, const TargetEvent& event) {
    const std::string in = indent + "\t";
    writeOpenTag(out, indent, "TargetEvent");
    writeRealValue(out, in, "StartTime", event.StartTime);
    writeRealValue(out, in, "EndTime", event.EndTime);
    if (!event.MoveEvents.empty()) {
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
