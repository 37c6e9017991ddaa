// The course target: loading its picture and size, distance and units, the
// alignment operations, the pick test, copying and the edit flags.

#include <gtest/gtest.h>

#include "editor/render/EditorHooks.h"
#include "coursefile/Target.h"
#include "editor/render/ResourceManager.h"
#include "geometry/TargetScale.h"
#include "tests/coursefile/Fixture.h"

using namespace cft;
using editor::Target;
using testsupport::logContains;

// Fixture for targets that already have a picture. The tests rely on the sizes that follow at 15
// feet: T24x48.png covers 320 x 640 scene units and Small.png covers 100 x 50, both centred on the
// position given here.
class TargetTest : public EditorTest {
protected:
    // Sets the position before loading, so the first rectangle is already laid out around the
    // wanted centre. The checks are EXPECT and not ASSERT because a gtest ASSERT can only leave a
    // function that returns void.
    std::shared_ptr<Target> placed(const std::string& image, float x, float y, bool object = false) {
        auto t = Target::create(object);
        EXPECT_TRUE(t);
        t->setPosition(x, y);
        EXPECT_TRUE(t->loadSettings(image)) << image;
        return t;
    }
};

// A plain TEST runs without the fixture's setup. Resetting the hooks also drops what an earlier
// test in the same process installed, so create() finds no renderer, logs the reason and returns
// null.
TEST(TargetWithoutRenderer, IsNotMade) {
    testsupport::resetLog();
    editor::resetEditorHooks();
    EXPECT_FALSE(Target::create(false));
    EXPECT_TRUE(logContains("Unable to get offscreen renderer"));
}

TEST_F(TargetTest, NewTargetDefaults) {
    auto t = Target::create(false);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->FaceSound, "None");
    EXPECT_EQ(t->Sound, "None");
    EXPECT_EQ(t->Units, 1);
    EXPECT_FLOAT_EQ(t->ShowTime, 5.0f);
    // -1 stands for "no picture", the same value that a failed load leaves behind. The scale is
    // null as well until a picture has been loaded.
    EXPECT_EQ(t->textureId, -1);
    EXPECT_TRUE(t->Name.empty());
    EXPECT_TRUE(t->events.empty());
    EXPECT_FALSE(t->scale);
}

TEST_F(TargetTest, LoadedPictureGivesItsSceneRectangle) {
    auto t = placed("T24x48.png", 640.0f, 360.0f);
    EXPECT_EQ(t->Image, "T24x48.png");
    EXPECT_EQ(t->textureId, editor::ResourceManager::textureIdOf("Targets/T24x48.png"));
    // Position is the centre of the rectangle, so left is 640 - 320 / 2 = 480 and top is 360 - 640
    // / 2 = 40.
    t->setDistance(15.0f);
    EXPECT_NEAR(t->bounds.width, 320.0f, 0.01f);
    EXPECT_NEAR(t->bounds.height, 640.0f, 0.01f);
    EXPECT_NEAR(t->bounds.left, 480.0f, 0.01f);
    EXPECT_NEAR(t->bounds.top, 40.0f, 0.01f);
    EXPECT_FALSE(editor::courseModified == false);  // setDistance marks the course modified
    // Cleared by hand because setDistance has just raised it; otherwise the check after the next
    // load would see the old mark.
    editor::courseModified = false;
    EXPECT_TRUE(t->loadSettings("Small.png"));
    EXPECT_FALSE(editor::courseModified);  // loading a picture does not
    EXPECT_TRUE(editor::sceneDirty);
}

TEST_F(TargetTest, MissingPictureHidesTheTargetButKeepsItsSettings) {
    auto t = placed("T24x48.png", 640.0f, 360.0f);
    // A copy by value, while the scale on the next line is a shared pointer. Comparing that
    // pointer later shows that the failed load kept the very same scale object and did not build
    // an equal one.
    const auto before = t->bounds;
    auto scale = t->scale;
    EXPECT_FALSE(t->loadSettings("Missing.png"));
    EXPECT_TRUE(logContains("Unable to load texture image Targets/Missing.png."));
    EXPECT_EQ(t->textureId, -1);
    EXPECT_EQ(t->Image, "T24x48.png");
    EXPECT_EQ(t->scale, scale);
    EXPECT_FLOAT_EQ(t->bounds.width, before.width);
    // No picture: hit anywhere inside the rectangle, even over the transparent column.
    EXPECT_TRUE(t->hitTest(static_cast<int>(before.left), 360));
}

// Feet are the common measure behind each unit code: 2 multiplies by 3, 3 divides by 30.48, 4
// multiplies by 3.28084, 0 divides by 12 and 1 keeps the number. So 360 in unit 0 is 360 / 12 = 30
// feet.
TEST_F(TargetTest, DistanceInEachUnit) {
    struct Case {
        int units;
        float distance;
        float feet;
    } cases[] = {{2, 10.0f, 30.0f}, {3, 100.0f, 3.28084f}, {4, 10.0f, 32.8084f}, {0, 360.0f, 30.0f}, {1, 20.0f, 20.0f}};
    auto t = placed("T24x48.png", 640.0f, 360.0f);
    for (const Case& c : cases) {
        t->Units = c.units;
        t->setDistance(c.distance);
        EXPECT_NEAR(t->distanceInFeet(), c.feet, 1e-3) << c.units;
        // The scale never works with less than the shooter's 15 feet here. 100 in unit 3 is 3.28
        // feet, which distanceInFeet() reports unchanged while the scale is given 15.
        EXPECT_NEAR(t->scale->distance, std::max(c.feet, 15.0f), 1e-3) << c.units;
        EXPECT_FLOAT_EQ(t->Distance, c.distance);
    }
}

TEST_F(TargetTest, UnknownUnitCountsAsFeetWithALogEntry) {
    auto t = placed("T24x48.png", 640.0f, 360.0f);
    // Units is a plain field, so assigning it converts nothing; the number is interpreted when
    // setDistance runs. Code 7 falls back to feet and 30 stays 30.
    t->Units = 7;
    t->setDistance(30.0f);
    EXPECT_NEAR(t->scale->distance, 30.0f, 1e-4);
    EXPECT_TRUE(logContains("Units 7"));
}

TEST_F(TargetTest, NearerThanTheShooterKeepsTheEnteredDistance) {
    auto t = placed("T24x48.png", 640.0f, 360.0f);
    // 5 feet is in front of the shooter at 15, so the picture is drawn as if at 15 and keeps its
    // width of 320. The typed 5 stays in Distance until resetDistance replaces it with 15.
    t->setDistance(5.0f);
    EXPECT_FLOAT_EQ(t->Distance, 5.0f);
    EXPECT_NEAR(t->bounds.width, 320.0f, 0.01f);
    t->resetDistance();
    EXPECT_FLOAT_EQ(t->Distance, 15.0f);
}

// The cases share one target and build on each other: an operation changes one axis and the
// expected value of the other axis comes from the case before. In the 1280 x 720 scene, right is
// 1280 - 100 / 2 = 1230 and bottom is 720 - 50 / 2 = 695.
TEST_F(TargetTest, AlignmentOperations) {
    auto t = placed("Small.png", 300.0f, 200.0f);
    t->setDistance(15.0f);
    ASSERT_NEAR(t->bounds.width, 100.0f, 0.01f);
    ASSERT_NEAR(t->bounds.height, 50.0f, 0.01f);
    struct Case {
        void (Target::*op)();
        float x, y;
    } cases[] = {
        {&Target::moveToRight, 1230.0f, 200.0f}, {&Target::moveToBottom, 1230.0f, 695.0f},
        {&Target::moveToLeft, 50.0f, 695.0f},    {&Target::moveToTop, 50.0f, 25.0f},
        {&Target::centerHorizontally, 640.0f, 25.0f}, {&Target::centerVertically, 640.0f, 360.0f},
    };
    for (const Case& c : cases) {
        // Both flags are lowered for each case, so an operation that forgets to raise one cannot
        // pass on the mark of its predecessor.
        editor::courseModified = false;
        editor::sceneDirty = false;
        (t.get()->*c.op)();
        EXPECT_NEAR(t->X, c.x, 0.01f);
        EXPECT_NEAR(t->Y, c.y, 0.01f);
        EXPECT_NEAR(t->bounds.left, c.x - 50.0f, 0.01f);
        EXPECT_TRUE(editor::courseModified);
        EXPECT_TRUE(editor::sceneDirty);
    }
}

TEST_F(TargetTest, PickTestEdgesAndAlpha) {
    // 64 x 128 picture drawn 320 x 640 at (480, 40): picture column 0 (alpha 0) covers
    // scene x 480..484, column 1 (alpha 1) 485..489.
    auto t = placed("T24x48.png", 640.0f, 360.0f);
    // One picture column is 320 / 64 = 5 scene units wide. x 482 gives (482 - 480) / 5 = 0.4,
    // column 0, and x 486 gives 1.2, column 1. Left and top belong to the rectangle, left + width
    // and top + height do not.
    t->setDistance(15.0f);
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {482, 360, false},  // alpha 0
        {486, 360, true},   // alpha 1
        {600, 40, true},    // top edge
        {600, 680, false},  // top + height
        {799, 360, true},   // last column inside
        {800, 360, false},  // left + width
        {479, 360, false}, {600, 39, false},
    };
    for (const Case& c : cases) EXPECT_EQ(t->hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(TargetTest, PickTestOfATinyTargetStaysInsideThePicture) {
    auto t = placed("T24x48.png", 100.5f, 100.5f);
    // The width shrinks in proportion to the distance: 320 * 15 / 100000 = 0.048. Around the
    // centre 100.5 the rectangle runs from about 100.476 to 100.524, so neither 100 nor 101 is
    // inside.
    t->setDistance(100000.0f);  // far away: under one pixel
    ASSERT_LT(t->bounds.width, 1.0f);
    // No whole pixel lies inside a rectangle narrower than one pixel that sits
    // between pixel positions.
    for (int x = 99; x <= 102; ++x)
        for (int y = 99; y <= 102; ++y) EXPECT_FALSE(t->hitTest(x, y)) << x << "," << y;
    // The rectangle is overwritten directly to reach sizes that no distance would give exactly.
    // The picture and its alpha values stay loaded.
    t->bounds = {10.0f, 10.0f, 0.5f, 0.5f};
    EXPECT_FALSE(t->hitTest(10, 10));  // reads picture column 0 (transparent), no division by zero
    t->bounds = {10.0f, 10.0f, 1.5f, 0.5f};
    EXPECT_FALSE(t->hitTest(10, 10));
    EXPECT_TRUE(t->hitTest(11, 10));  // u = 1: the last column, not past it
    t->bounds = {10.0f, 10.0f, 1.0e30f, 1.0e30f};
    // Far inside a huge rectangle: u and v are tiny, so column 0 (transparent) is read.
    EXPECT_FALSE(t->hitTest(2000000000, 2000000000));
    // Comparisons with NaN are false and converting NaN to an integer is undefined in C++, so a
    // rectangle without valid numbers has to count as a miss.
    t->bounds = {NAN, NAN, NAN, NAN};
    EXPECT_FALSE(t->hitTest(10, 10));
}

TEST_F(TargetTest, SoundsAndHitCountMarkModifiedOnlyOnChange) {
    auto t = placed("Small.png", 100.0f, 100.0f);
    editor::courseModified = false;
    // These three values equal the defaults of a new target. A setter that raised the flag without
    // comparing first would mark a course as changed merely because a page wrote its own contents
    // back.
    t->setFaceSound("None");
    t->setSound("None");
    t->setHitsToDisable(0);
    EXPECT_FALSE(editor::courseModified);
    t->setFaceSound("Beep");
    EXPECT_TRUE(editor::courseModified);
    editor::courseModified = false;
    // While the interface is being refreshed, the setters still store their values but leave the
    // modified flag alone. The last two checks confirm the storing half of that rule.
    editor::uiRefreshing = true;
    t->setSound("Ding");
    t->setHitsToDisable(3);
    t->moveTo(10.0f, 10.0f);
    t->setDistance(40.0f);
    t->centerHorizontally();
    EXPECT_FALSE(editor::courseModified);
    EXPECT_EQ(t->Sound, "Ding");
    EXPECT_EQ(t->HitsToDisable, 3);
}

// A copy must share no timeline data with its source, and its picture and scale are built anew
// from the copied settings.
TEST_F(TargetTest, CopiesTakeTheirNamesAndDeepCopiesOfTheTimeline) {
    auto source = placed("T24x48.png", 300.0f, 300.0f);
    source->Name = "Alpha";
    source->Units = 2;
    // Assigned directly and not through setDistance, so the source keeps its old scale. The copy
    // works its own out from the fields: 12 in unit 2 is 12 * 3 = 36 feet.
    source->Distance = 12.0f;
    source->TargetAction = 3;
    source->NoShoot = true;
    editor::TargetEvent e1;
    e1.StartTime = 1.0f;
    e1.MoveEvents.resize(3);
    e1.MoveEvents[2].EndX = 9.0f;
    editor::TargetEvent e2;
    e2.DistanceEvents.resize(1);
    source->events = {e1, e2};

    // An empty name means "derive it from the source", and the last argument decides whether "
    // Copy" is added. A given name such as "Beta" is taken as it is, even with that argument true.
    auto dup = Target::createCopy(source, "", true);
    ASSERT_TRUE(dup);
    EXPECT_EQ(dup->Name, "Alpha Copy");
    auto same = Target::createCopy(source, "", false);
    EXPECT_EQ(same->Name, "Alpha");
    EXPECT_EQ(Target::createCopy(source, "Beta", true)->Name, "Beta");
    EXPECT_EQ(dup->Units, 2);
    EXPECT_FLOAT_EQ(dup->Distance, 12.0f);
    EXPECT_NEAR(dup->scale->distance, 36.0f, 1e-4);
    EXPECT_TRUE(dup->NoShoot);
    EXPECT_FALSE(dup->selected);
    ASSERT_EQ(dup->events.size(), 2u);
    EXPECT_EQ(dup->events, source->events);
    // Changing one nested event and removing a whole event covers both levels of the copy: the
    // vector of events and the vectors inside each event.
    source->events[0].MoveEvents[2].EndX = 1.0f;
    source->events.pop_back();
    EXPECT_EQ(dup->events.size(), 2u);
    EXPECT_FLOAT_EQ(dup->events[0].MoveEvents[2].EndX, 9.0f);

    // This target never had a picture loaded. Copying it gives null, and the log, emptied just
    // before, must hold no "Error:" entry for it.
    auto empty = Target::create(false);
    testsupport::resetLog();
    EXPECT_FALSE(Target::createCopy(empty, "", true));
    EXPECT_EQ(testsupport::logPage().find("Error:"), std::string::npos);
}

TEST_F(TargetTest, ObjectsLoadFromTheirFolder) {
    auto o = placed("Box.png", 100.0f, 100.0f, true);
    EXPECT_EQ(o->textureId, editor::ResourceManager::textureIdOf("Objects/Box.png"));
    o->setDistance(15.0f);
    EXPECT_NEAR(o->bounds.width, 160.0f, 0.01f);  // 1 foot of an 8-feet screen
    // The folder is chosen by the flag passed to create(), so the same file name that loads for an
    // object is not found for a target.
    auto t = Target::create(false);
    EXPECT_FALSE(t->loadSettings("Box.png"));  // not in "Targets/"
}

TEST_F(TargetTest, DefaultScreenSizeOfTheCurrentCourseDecidesTheSettingsFile) {
    testsupport::writeText(tree->settings("ScreenSettings.ini"), "[Screen]\nShooterDistance = 30\n");
    auto fromFile = placed("T24x48.png", 0, 0);
    EXPECT_FLOAT_EQ(fromFile->scale->shooterDistance, 30.0f);
    // From here on the current course answers that it wants the default screen. The built-in
    // shooter distance of 15 then wins over the 30 in the file.
    editor::setCurrentCourseScreenQuery([](bool& useDefault) {
        useDefault = true;
        return true;
    });
    auto builtIn = placed("T24x48.png", 0, 0);
    EXPECT_FLOAT_EQ(builtIn->scale->shooterDistance, 15.0f);
    // The query is still installed, yet the distance becomes 30: the argument of rescale overrides
    // the answer of the course.
    builtIn->rescale(true);
    EXPECT_FLOAT_EQ(builtIn->scale->shooterDistance, 30.0f);
}

TEST(TargetNames, RandomNamesAreFourDigits) {
    // "Target " and four digits, the first not 0.
    auto fourDigits = [](const std::string& name) {
        const std::string prefix = "Target ";
        if (name.size() != prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return false;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return name[prefix.size()] != '0';
    };
    // Repeated because the names are random; one draw could easily miss a leading zero or a short
    // number. Uniqueness is not required, and repeats among the 200 are accepted.
    for (int i = 0; i < 200; ++i) {
        const std::string name = Target::randomTargetName();
        ASSERT_TRUE(fourDigits(name)) << name;
    }
}
