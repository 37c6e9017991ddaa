/*
 * Builds a four-stage demonstration course in memory and saves it. write() calls build(), which
 * creates the course, sets its scoring and ratings, and then adds the stages in order, filling
 * them through addStage, instruct and place. addStage and place answer nullptr on failure, and
 * build() then gives up with nullptr, so a partly built course is not saved. Targets returned by
 * place already belong to their stage; build() goes on tuning them through the shared pointer.
 */
#include "tools/gen-sample-course/SampleCourse.h"

#include "common/Rating.h"
#include "coursefile/Course.h"
#include "coursefile/Instructions.h"
#include "coursefile/Stage.h"
#include "coursefile/StageManager.h"
#include "coursefile/Target.h"
#include "coursefile/TargetManager.h"

namespace samplecourse {

using namespace editor;

namespace {

// One target or scenery object for place(); object chooses addObject over addTarget. The brace
// lists in build() depend on this field order.
struct Placement {
    bool object;
    const char* image;
    int x, y;
    float distance;
    int units;
    int action;
};

std::shared_ptr<Target> place(Stage& stage, const Placement& p, const std::string& name) {
    // Whether the addition worked is read from the count, which must have grown by exactly one.
    const size_t before = stage.targets->size();
    if (p.object) stage.addObject(name, p.x, p.y, p.image);
    else stage.addTarget(name, p.x, p.y, p.image);
    if (stage.targets->size() != before + 1) return nullptr;
    std::shared_ptr<Target> t = stage.targets->targets.back();
    t->Units = p.units;
    t->setDistance(p.distance);
    t->TargetAction = p.action;
    // Comes after the new target is taken from the back of the list, since sorting may move it
    // elsewhere; t still points to it.
    stage.targets->sortDrawOrder();
    return t;
}

void instruct(Stage& stage, std::initializer_list<const char*> lines, float delay, float r, float g, float b) {
    for (const char* line : lines) {
        auto i = Instruction::create();
        i->text = line;
        stage.instructions->instructions.push_back(i);
    }
    stage.instructions->InstructionDelay = delay;
    stage.instructions->colour = {r, g, b, 1.0f};
}

std::shared_ptr<Stage> addStage(StageManager& stages, const char* name, int parTime, int rounds, int missScore) {
    const int index = stages.addStage();
    if (index < 0) return nullptr;
    std::shared_ptr<Stage> stage = stages.getStage(index);
    stage->Name = name;
    stage->ParTime = parTime;
    stage->RoundLimit = rounds;
    stage->MissScore = missScore;
    return stage;
}

MoveEvent move(float t0, float t1, float x0, float y0, float x1, float y1) { return {t0, t1, x0, y0, x1, y1}; }
DistanceEvent approach(float t0, float t1, float d0, float d1) { return {t0, t1, d0, d1}; }

}  // namespace

std::shared_ptr<CourseEditor> build() {
    auto course = CourseEditor::createNew(kCategory, kName);
    if (!course) return nullptr;
    setCurrentCourse(course);
    course->Description = "Four stages that show every target motion: turning, pop-up and knock-down targets, "
                          "moving targets on a timeline, scenery objects & no-shoot targets.";
    course->PassingScore = 70;
    course->ScoreCondition = 1;
    course->RatingCondition = 1;
    course->UseDefaultScreenSize = false;
    // The bands join without gap or overlap, and "Qualified" starts at the PassingScore of 70, so
    // change the two together.
    const struct {
        const char* name;
        int lower, upper;
    } ratings[] = {{"Needs practice", 0, 69}, {"Qualified", 70, 89}, {"Expert", 90, 200}};
    for (const auto& r : ratings) {
        auto rating = Rating::createNamed(r.name);
        rating->LowerScore = r.lower;
        rating->UpperScore = r.upper;
        course->ratings.push_back(rating);
    }

    StageManager& stages = *course->stageManager;
    if (!stages.setBackgroundImage("Background1.png")) return nullptr;

    // Stage 1: turning targets, a target without motion and a no-shoot target.
    auto s1 = addStage(stages, "Turning targets", 12, 8, -5);
    if (!s1) return nullptr;
    instruct(*s1, {"Load eight rounds.", "Engage each turning target twice when it faces you.",
                   "Do not shoot the no-shoot target."},
             6.0f, 1.0f, 1.0f, 0.5f);
    // t is reused for one target after another. The stage's list holds the earlier ones, so
    // pointing t elsewhere loses nothing.
    auto t = place(*s1, {false, "B27.png", 380, 390, 7.0f, 2, 1}, "Left turner");
    if (!t) return nullptr;
    t->InitialDelay = 1.0f;
    t->ShowTime = 3.0f;
    t->RepeatAction = true;
    t->RepeatActionDelay = 2.0f;
    t->setHitsToDisable(2);
    t->setFaceSound("Beep");
    t->setSound("Ding");
    if (!(t = place(*s1, {false, "Bullseye.png", 900, 330, 25.0f, 1, 0}, "Standing bullseye"))) return nullptr;
    t->ShowTime = 12.0f;
    if (!(t = place(*s1, {false, "IPSC.png", 640, 420, 10.0f, 4, 1}, "No-shoot"))) return nullptr;
    t->NoShoot = true;
    t->InitialDelay = 0.5f;
    t->setSound("Buzzer");

    // Stage 2: pop-ups from every side.
    auto s2 = addStage(stages, "Pop-ups", 15, 8, 0);
    if (!s2) return nullptr;
    instruct(*s2, {"Targets pop up from the bottom, the top, the left and the right.", "One hit each."}, 0.0f,
              1.0f, 1.0f, 1.0f);
    // The last number runs from 2 to 5 and gives the four targets different TargetAction values;
    // it also ends the name, as in "Pop-up 2".
    const Placement popups[] = {{false, "Popper.png", 220, 430, 20.0f, 1, 2},
                                {false, "Popper.png", 500, 300, 30.0f, 1, 3},
                                {false, "Popper.png", 780, 430, 40.0f, 1, 4},
                                {false, "Popper.png", 1060, 300, 15.0f, 2, 5}};
    // Gives InitialDelay 0.5, 2.0, 3.5 and 5.0. The step of 1.5 is shorter than the ShowTime of
    // 2.5, so neighbouring targets overlap in time.
    float delay = 0.5f;
    for (const Placement& p : popups) {
        if (!(t = place(*s2, p, std::string("Pop-up ") + std::to_string(p.action)))) return nullptr;
        t->InitialDelay = delay;
        t->ShowTime = 2.5f;
        t->setHitsToDisable(1);
        t->setSound("Steel");
        delay += 1.5f;
    }

    // Stage 3: knock-down plates in front of scenery.
    auto s3 = addStage(stages, "Knock-downs", 10, 6, 0);
    if (!s3) return nullptr;
    s3->BackgroundName = "Background2.png";
    instruct(*s3, {"Knock every plate down.", "Plates fall to the bottom, the top, the left or the right."},
             4.0f, 0.5f, 1.0f, 0.5f);
    const Placement plates[] = {{false, "SteelPlate.png", 260, 360, 12.0f, 4, 6},
                                {false, "SteelPlate.png", 520, 360, 15.0f, 4, 7},
                                {false, "SteelPlate.png", 780, 360, 18.0f, 4, 8},
                                {false, "SteelPlate.png", 1040, 360, 21.0f, 4, 9}};
    for (const Placement& p : plates) {
        if (!(t = place(*s3, p, std::string("Plate ") + std::to_string(p.action)))) return nullptr;
        t->ShowTime = 10.0f;
        t->setHitsToDisable(1);
        t->setSound("Steel");
    }
    if (!place(*s3, {true, "Barrel.png", 640, 560, 10.0f, 1, 0}, "Barrel")) return nullptr;

    // Stage 4: targets on a timeline and scenery objects.
    auto s4 = addStage(stages, "Moving targets", 20, 10, -10);
    if (!s4) return nullptr;
    instruct(*s4, {"Targets cross the lane and come closer.", "Lead the crossing target; hold fire when it hides."},
             8.0f, 1.0f, 0.5f, 0.0f);
    if (!(t = place(*s4, {false, "IPSC.png", 200, 380, 20.0f, 2, 1}, "Crossing target"))) return nullptr;
    t->ShowTime = 8.0f;
    t->RepeatAction = true;
    t->RepeatActionDelay = 1.0f;
    TargetEvent cross;
    cross.StartTime = 0.0f;
    cross.EndTime = 4.0f;
    // Two legs of 440 pixels in 2 seconds keep an even speed of 220 a second. The first leg starts
    // where the target was placed and the second where the first ends, so the path has no jump.
    cross.MoveEvents = {move(0.0f, 2.0f, 200.0f, 380.0f, 640.0f, 380.0f), move(2.0f, 4.0f, 640.0f, 380.0f, 1080.0f, 380.0f)};
    TargetEvent back;
    back.StartTime = 4.0f;
    back.EndTime = 8.0f;
    // These times run on the same clock as the event's own StartTime, not from 0 within the event.
    // The distance starts at the 20 given to place(), and the end at 8 equals ShowTime.
    back.DistanceEvents = {approach(4.0f, 8.0f, 20.0f, 10.0f)};
    t->events = {cross, back};
    if (!(t = place(*s4, {false, "B27.png", 900, 400, 50.0f, 1, 2}, "Advancing target"))) return nullptr;
    TargetEvent advance;
    advance.StartTime = 1.0f;
    advance.EndTime = 6.0f;
    advance.MoveEvents = {move(1.0f, 6.0f, 900.0f, 400.0f, 760.0f, 420.0f)};
    // The approach slows down: 15 in 2 seconds, then 15 in 3 seconds. It begins at the placed
    // distance of 50, and both parts stay within the event's 1 to 6 seconds.
    advance.DistanceEvents = {approach(1.0f, 3.0f, 50.0f, 35.0f), approach(3.0f, 6.0f, 35.0f, 20.0f)};
    t->events = {advance};
    t->setHitsToDisable(3);
    if (!place(*s4, {true, "Crate.png", 420, 600, 8.0f, 1, 0}, "Crate")) return nullptr;
    if (!place(*s4, {true, "Rock.png", 1100, 620, 30.0f, 1, 0}, "Rock")) return nullptr;

    // Leaves the course on its first stage, whatever index the additions above left behind.
    stages.currentStageIndex = 0;
    return course;
}

// False means either that the course could not be built or that saving failed; the two are not
// told apart.
bool write() {
    auto course = build();
    if (!course) return false;
    // The tree may already hold the shipped copy: replace it rather than have the
    // save pick the next free name ("Training Tour0").
    course->baseName = kName;
    return course->save();
}

}  // namespace samplecourse
