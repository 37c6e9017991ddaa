// The "Targets", "Target" and timeline elements of the course file: exact lines
// of the writer, the reader's rules, and write failures.
#include <cmath>

#include <gtest/gtest.h>

#include "common/CourseXml.h"
#include "common/File.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"
#include "geometry/TargetScale.h"
#include "tests/coursefile/Fixture.h"

using namespace cft;
using editor::Target;
using editor::TargetManager;
using testsupport::logContains;

namespace {
// Writes through the writer into a file and returns its bytes.
template <typename Fn>
std::string written(const DataTree& tree, Fn&& fn) {
    // The name out.xml is the same for each call, so a second call in one test replaces the first
    // text; openWrite has to truncate for that to work. EXPECT is used instead of ASSERT because a
    // function that returns a value cannot contain ASSERT.
    auto file = File::create();
    const std::string path = tree.inWork("out.xml");
    EXPECT_TRUE(file->openWrite(path, File::Text));
    EXPECT_TRUE(fn(*file));
    // Closing comes before reading, since text still held in the stream's buffer would be missing
    // from the result.
    file->close();
    return testsupport::readText(path);
}

// Keeps the document next to the root pointer, because the element belongs to the document and
// dangles once the document is destroyed. Use root only while the Parsed object is alive.
struct Parsed {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    explicit Parsed(const std::string& xml) {
        EXPECT_EQ(parseCourseXml(xml, doc), CourseXmlStatus::Ok) << xml;
        root = courseRootElement(doc);
    }
};

// The document dies when this returns, so the target must hold its own copies of everything it
// read. The result is null when the reader rejects the element.
std::shared_ptr<Target> readTarget(const std::string& children) {
    Parsed p("<Target>" + children + "</Target>");
    return Target::createFromXml(p.root);
}
}  // namespace

class TargetFile : public EditorTest {};

// Compares the complete text, so a change in element order, indentation, number format or escaping
// fails here.
TEST_F(TargetFile, WriterLinesOfATargetWithATimeline) {
    auto t = Target::create(false);
    ASSERT_TRUE(t->loadSettings("Small.png"));
    t->ScoreToken = "A&B";
    t->X = 640.0f;
    t->Y = -2.5f;
    t->Distance = 25.0f;
    t->Units = 2;
    t->InitialDelay = 1.5f;
    t->HitsToDisable = 2;
    // With an action and a timeline set, the repeat flag and its delay survive the write. A target
    // with neither loses both, as the next test shows.
    t->TargetAction = 6;
    t->RepeatAction = true;
    t->RepeatActionDelay = 0.25f;
    editor::TargetEvent ev;
    ev.StartTime = 1.0f;
    ev.EndTime = 2.0f;
    // The six values are StartTime, EndTime, StartX, StartY, EndX and EndY, as the expected text
    // shows. A distance key takes StartTime, EndTime, StartDistance and EndDistance.
    ev.MoveEvents.push_back({0.0f, 1.0f, 10.0f, 20.0f, 30.0f, 40.0f});
    ev.DistanceEvents.push_back({1.0f, 2.0f, 15.0f, 30.0f});
    t->events.push_back(ev);
    // An event without keys is still written, with its two times at zero but without MoveEvents or
    // DistanceEvents blocks.
    t->events.push_back(editor::TargetEvent());

    // The indent passed in is that of the Target element itself; each nested level adds one tab,
    // down to the key fields at nine tabs.
    const std::string text = written(*tree, [&](File& f) { return t->write(f, "\t\t\t\t"); });
    const std::string i4 = "\t\t\t\t", i5 = i4 + "\t", i6 = i5 + "\t", i7 = i6 + "\t", i8 = i7 + "\t", i9 = i8 + "\t";
    // Floats carry six decimals and the ampersand is escaped. ShowTime and the two sounds were not
    // set above, so their lines show the defaults 5.000000 and None.
    const std::string expected =
        i4 + "<Target>\n" + i5 + "<Image>Small.png</Image>\n" + i5 + "<ScoreToken>A&amp;B</ScoreToken>\n" + i5 +
        "<FaceSound>None</FaceSound>\n" + i5 + "<Sound>None</Sound>\n" + i5 + "<X>640.000000</X>\n" + i5 +
        "<Y>-2.500000</Y>\n" + i5 + "<Distance>25.000000</Distance>\n" + i5 + "<Units>2</Units>\n" + i5 +
        "<InitialDelay>1.500000</InitialDelay>\n" + i5 + "<ShowTime>5.000000</ShowTime>\n" + i5 +
        "<HitsToDisable>2</HitsToDisable>\n" + i5 + "<TargetAction>6</TargetAction>\n" + i5 +
        "<RepeatAction>true</RepeatAction>\n" + i5 + "<RepeatActionDelay>0.250000</RepeatActionDelay>\n" + i5 +
        "<NoShoot>false</NoShoot>\n" + i5 + "<TargetType>Target</TargetType>\n" + i5 + "<TargetEvents>\n" + i6 +
        "<TargetEvent>\n" + i7 + "<StartTime>1.000000</StartTime>\n" + i7 + "<EndTime>2.000000</EndTime>\n" + i7 +
        "<MoveEvents>\n" + i8 + "<MoveEvent>\n" + i9 + "<StartTime>0.000000</StartTime>\n" + i9 +
        "<EndTime>1.000000</EndTime>\n" + i9 + "<StartX>10.000000</StartX>\n" + i9 + "<StartY>20.000000</StartY>\n" +
        i9 + "<EndX>30.000000</EndX>\n" + i9 + "<EndY>40.000000</EndY>\n" + i8 + "</MoveEvent>\n" + i7 +
        "</MoveEvents>\n" + i7 + "<DistanceEvents>\n" + i8 + "<DistanceEvent>\n" + i9 +
        "<StartTime>1.000000</StartTime>\n" + i9 + "<EndTime>2.000000</EndTime>\n" + i9 +
        "<StartDistance>15.000000</StartDistance>\n" + i9 + "<EndDistance>30.000000</EndDistance>\n" + i8 +
        "</DistanceEvent>\n" + i7 + "</DistanceEvents>\n" + i6 + "</TargetEvent>\n" + i6 + "<TargetEvent>\n" + i7 +
        "<StartTime>0.000000</StartTime>\n" + i7 + "<EndTime>0.000000</EndTime>\n" + i6 + "</TargetEvent>\n" + i5 +
        "</TargetEvents>\n" + i4 + "</Target>\n";
    EXPECT_EQ(text, expected);
}

TEST_F(TargetFile, NoMotionClearsTheRepeatInTheModelAndTargetsWithoutImageAreSkipped) {
    auto t = Target::create(true);
    ASSERT_TRUE(t->loadSettings("Box.png"));
    t->RepeatAction = true;
    t->RepeatActionDelay = 3.0f;
    const std::string text = written(*tree, [&](File& f) { return t->write(f, ""); });
    // The write changes the target itself and not just the text, so a caller sees the repeat
    // settings gone afterwards. This check therefore has to follow the write.
    EXPECT_FALSE(t->RepeatAction);
    EXPECT_FLOAT_EQ(t->RepeatActionDelay, 0.0f);
    EXPECT_NE(text.find("<RepeatAction>false</RepeatAction>"), std::string::npos);
    EXPECT_NE(text.find("<TargetType>Object</TargetType>"), std::string::npos);
    // An empty event list leaves out the whole block, and the bare word matches both the opening
    // and the closing tag.
    EXPECT_EQ(text.find("TargetEvents"), std::string::npos);

    // Without a loaded image the writer puts out nothing yet still returns true, which the helper
    // checks. Skipping such a target does not count as a write failure.
    auto blank = Target::create(false);
    EXPECT_EQ(written(*tree, [&](File& f) { return blank->write(f, ""); }), "");
}

TEST_F(TargetFile, ReadBackEqualsWhatWasWritten) {
    auto t = Target::create(false);
    ASSERT_TRUE(t->loadSettings("T24x48.png"));
    // Angle brackets, quotes and an ampersand have to pass through escaping on the way out and
    // unescaping on the way in.
    t->ScoreToken = "<tok> & \"quoted\"";
    t->FaceSound = "Face & Sound";
    t->Sound = "Hit <1>";
    t->X = 123.456f;
    t->Y = 654.25f;
    t->Units = 4;
    t->Distance = 10.0f;
    t->InitialDelay = 0.5f;
    t->ShowTime = 2.75f;
    t->HitsToDisable = 4;
    t->TargetAction = 9;
    t->RepeatAction = true;
    t->RepeatActionDelay = 1.25f;
    t->NoShoot = true;
    editor::TargetEvent ev;
    ev.StartTime = 3.0f;
    ev.EndTime = 1.0f;  // reversed windows stay as they are
    ev.MoveEvents = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    ev.DistanceEvents = {{0, 1, 20, 10}};
    // The same event twice, to show that the reader does not merge duplicates.
    t->events = {ev, ev};
    const std::string text = written(*tree, [&](File& f) { return t->write(f, ""); });
    Parsed p(text);
    auto back = Target::createFromXml(p.root);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Image, t->Image);
    EXPECT_EQ(back->ScoreToken, t->ScoreToken);
    EXPECT_EQ(back->FaceSound, t->FaceSound);
    EXPECT_EQ(back->Sound, t->Sound);
    // 123.456 has no exact binary form and is written with six decimals, so a small tolerance is
    // allowed. 654.25 is exact and needs none.
    EXPECT_NEAR(back->X, t->X, 1e-3);
    EXPECT_FLOAT_EQ(back->Y, t->Y);
    EXPECT_EQ(back->Units, 4);
    EXPECT_FLOAT_EQ(back->Distance, 10.0f);
    // The scale object holds the distance in feet: unit 4 is metres, so 10 becomes 10 * 3.28084 =
    // 32.8084, while Distance itself stays 10.
    EXPECT_NEAR(back->scale->distance, 32.8084f, 1e-3);
    EXPECT_FLOAT_EQ(back->ShowTime, 2.75f);
    EXPECT_EQ(back->HitsToDisable, 4);
    EXPECT_EQ(back->TargetAction, 9);
    EXPECT_TRUE(back->RepeatAction);
    EXPECT_FLOAT_EQ(back->RepeatActionDelay, 1.25f);
    EXPECT_TRUE(back->NoShoot);
    EXPECT_FALSE(back->isObject);
    EXPECT_EQ(back->events, t->events);
    // The name is not among the written elements, so the reader makes up one that begins with
    // "Target ". Calling rfind with position 0 is a test for that prefix.
    EXPECT_EQ(back->Name.rfind("Target ", 0), 0u);
}

TEST_F(TargetFile, ReaderDefaultsAndSpecialValues) {
    auto minimal = readTarget("<Image>T24x48.png</Image>");
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->FaceSound, "None");
    EXPECT_EQ(minimal->Sound, "None");
    EXPECT_EQ(minimal->Units, 1);
    EXPECT_FLOAT_EQ(minimal->ShowTime, 5.0f);
    EXPECT_FLOAT_EQ(minimal->Distance, 0.0f);

    // An empty element gives the same None as an absent one, not an empty string.
    auto emptyValues = readTarget("<Image>T24x48.png</Image><Sound></Sound><FaceSound></FaceSound>");
    EXPECT_EQ(emptyValues->Sound, "None");
    EXPECT_EQ(emptyValues->FaceSound, "None");

    // The type comparison is case-sensitive: lower-case "object" loads without error but as an
    // ordinary target. The next case also puts the type before the image, which must not matter.
    auto lowerObject = readTarget("<Image>T24x48.png</Image><TargetType>object</TargetType>");
    ASSERT_TRUE(lowerObject);
    EXPECT_FALSE(lowerObject->isObject);
    auto object = readTarget("<TargetType>Object</TargetType><Image>Box.png</Image>");
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->isObject);

    // For repeated elements the later one counts: X ends at 2, and an image that fails to load
    // does not sink the target when a later one succeeds.
    auto twice = readTarget("<Image>Missing.png</Image><Image>T24x48.png</Image><X>1</X><X>2</X>");
    ASSERT_TRUE(twice);
    EXPECT_FLOAT_EQ(twice->X, 2.0f);
}

TEST_F(TargetFile, ScaleGivesTheDistance) {
    // A scale of 2.0 overrides Distance 40 with 7.5, whichever of the two comes first. A scale of
    // 1.0 leaves 40 in place silently, while zero, negative and non-finite scales leave it in
    // place and log an entry.
    struct Case {
        const char* children;
        float distance;
        bool logs;
    } cases[] = {
        {"<Scale>2.0</Scale><Distance>40</Distance>", 7.5f, false},
        {"<Distance>40</Distance><Scale>2.0</Scale>", 7.5f, false},
        {"<Scale>1.0</Scale><Distance>40</Distance>", 40.0f, false},
        {"<Scale>0</Scale><Distance>40</Distance>", 40.0f, true},
        {"<Scale>-2</Scale><Distance>40</Distance>", 40.0f, true},
        {"<Scale>nan</Scale><Distance>40</Distance>", 40.0f, true},
        {"<Scale>inf</Scale><Distance>40</Distance>", 40.0f, true},
    };
    for (const Case& c : cases) {
        // Clearing the log for each case keeps an entry from an earlier case from deciding this
        // one.
        testsupport::resetLog();
        auto t = readTarget(std::string("<Image>T24x48.png</Image>") + c.children);
        ASSERT_TRUE(t) << c.children;
        EXPECT_FLOAT_EQ(t->Distance, c.distance) << c.children;
        EXPECT_EQ(logContains("not a usable scale"), c.logs) << c.children;
    }
}

TEST_F(TargetFile, UnitsOutsideTheTableReadAsFeet) {
    auto t = readTarget("<Image>T24x48.png</Image><Distance>30</Distance><Units>12</Units>");
    ASSERT_TRUE(t);
    // The unknown unit is replaced by 1, which is feet, so the 30 is kept as 30 feet instead of
    // being converted. The log entry names the rejected value.
    EXPECT_EQ(t->Units, 1);
    EXPECT_NEAR(t->scale->distance, 30.0f, 1e-4);
    EXPECT_TRUE(logContains("Units 12"));
}

TEST_F(TargetFile, MalformedValuesReadAsZeroWithALogEntry) {
    // An unreadable number does not reject the target. Floats and integers go through separate
    // converters, each with its own log text, so one bad value of each kind is used.
    auto t = readTarget("<Image>T24x48.png</Image><X>abc</X><HitsToDisable>many</HitsToDisable>");
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->X, 0.0f);
    EXPECT_EQ(t->HitsToDisable, 0);
    EXPECT_TRUE(logContains("convertStringToFloat: Error"));
    EXPECT_TRUE(logContains("convertStringToInt: Error"));
}

TEST_F(TargetFile, TargetsWithoutUsablePictureFail) {
    // A missing Image element, a file that cannot be loaded and an empty name end alike: a null
    // target and the same log message.
    for (const char* children : {"<X>1</X>", "<Image>Missing.png</Image>", "<Image></Image>"}) {
        testsupport::resetLog();
        EXPECT_FALSE(readTarget(children)) << children;
        EXPECT_TRUE(logContains("Unable to find or load target image")) << children;
    }
}

TEST_F(TargetFile, TimelineKeysAndScaleEvents) {
    // Mixes keys that count with ones that do not: an empty MoveEvent and an unknown element are
    // dropped, whereas a ScaleEvent inside DistanceEvents is taken as a distance key.
    auto t = readTarget(
        "<Image>T24x48.png</Image><TargetEvents>"
        "<TargetEvent><StartTime>1</StartTime><EndTime>4</EndTime>"
        "<MoveEvents><MoveEvent><StartX>5</StartX></MoveEvent><MoveEvent></MoveEvent><Other>1</Other>"
        "<MoveEvent><EndY>7</EndY></MoveEvent></MoveEvents>"
        "<DistanceEvents><ScaleEvent><StartDistance>3</StartDistance></ScaleEvent>"
        "<DistanceEvent><EndTime>2</EndTime></DistanceEvent></DistanceEvents></TargetEvent>"
        "<TargetEvent></TargetEvent><TargetEvent><EndTime>9</EndTime></TargetEvent>"
        "</TargetEvents>");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->events.size(), 2u);  // the empty record has no content and is skipped
    const auto& e = t->events[0];
    EXPECT_FLOAT_EQ(e.StartTime, 1.0f);
    EXPECT_FLOAT_EQ(e.EndTime, 4.0f);
    // Of three MoveEvent elements the empty one is dropped, so index 1 is the third element, the
    // one with EndY 7. In the same way events[1] below is the third TargetEvent.
    ASSERT_EQ(e.MoveEvents.size(), 2u);
    EXPECT_FLOAT_EQ(e.MoveEvents[0].StartX, 5.0f);
    EXPECT_FLOAT_EQ(e.MoveEvents[1].EndY, 7.0f);
    ASSERT_EQ(e.DistanceEvents.size(), 2u);
    EXPECT_FLOAT_EQ(e.DistanceEvents[0].StartDistance, 3.0f);
    EXPECT_FLOAT_EQ(e.DistanceEvents[0].EndDistance, 1.0f);  // default of a distance key
    EXPECT_FLOAT_EQ(e.DistanceEvents[1].EndTime, 2.0f);
    EXPECT_FLOAT_EQ(t->events[1].EndTime, 9.0f);

    // Written back, a scale key is a distance key with the same values.
    const std::string text = written(*tree, [&](File& f) { return t->write(f, ""); });
    EXPECT_EQ(text.find("ScaleEvent"), std::string::npos);
    Parsed p(text);
    auto back = Target::createFromXml(p.root);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->events, t->events);
}

TEST_F(TargetFile, FailedWritesLogOneEntryPerLevel) {
    auto t = Target::create(false);
    ASSERT_TRUE(t->loadSettings("Small.png"));
    // One default event gives writeEvents something to write; the closed file then makes it return
    // false.
    t->events.resize(1);
    auto closed = File::create();  // never opened: every write fails
    testsupport::resetLog();
    EXPECT_FALSE(t->writeEvents(*closed, ""));
    EXPECT_TRUE(logContains("Exception: Error writing to XML file"));

    auto manager = TargetManager::create();
    manager->targets.push_back(t);
    // Without this reset the entry from the first half would satisfy the check below.
    testsupport::resetLog();
    EXPECT_FALSE(manager->write(*closed, "\t\t\t"));
    EXPECT_TRUE(logContains("Exception: Error writing to XML file"));
}

TEST_F(TargetFile, FailedTargetFailsTheTargetList) {
    // A file that takes the opening lines and then refuses: /dev/full.
    auto full = File::create();
    // On Linux this device can be opened, but data flushed to it fails as if the disk were full.
    // Systems without it skip the test.
    if (!full->openWrite("/dev/full", File::Binary)) GTEST_SKIP() << "no /dev/full";
    auto t = Target::create(false);
    // The image is needed here: a target without one is skipped by the writer, so the failure
    // would not arise inside the target.
    ASSERT_TRUE(t->loadSettings("Small.png"));
    // The short opening lines fit in the buffer and appear to succeed. The token of 1,048,576
    // characters forces a flush, so the error arises while the target is being written.
    t->ScoreToken.assign(1 << 20, 'x');  // larger than the stream's buffer
    auto manager = TargetManager::create();
    manager->targets.push_back(t);
    testsupport::resetLog();
    EXPECT_FALSE(manager->write(*full, "\t\t\t"));
    const std::string page = testsupport::logPage();
    const size_t inner = page.find("Exception: Error writing to XML file");
    const size_t outer = page.find("Exception: Error writing targets");
    ASSERT_NE(inner, std::string::npos) << page;
    ASSERT_NE(outer, std::string::npos) << page;
    // The target logs first and the list afterwards, which shows that the failure travelled up
    // from the inner write.
    EXPECT_LT(inner, outer);
}
