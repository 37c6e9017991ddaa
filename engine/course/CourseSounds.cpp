/*
 * Plays system slots and a course's named sounds, telling the observer first, so a slot is
 * reported even without a sound system.
 */
#include "engine/course/CourseSounds.h"

#include "common/SoundList.h"
#include "engine/app/ProgramState.h"
#include "engine/course/Course.h"

namespace player {

namespace {

CourseSoundObserver& observer() {
    static CourseSoundObserver instance;
    return instance;
}

}  // namespace

void setCourseSoundObserver(CourseSoundObserver o) { observer() = std::move(o); }

void playSystemSound(int slot) {
    if (observer()) observer()("slot " + std::to_string(slot));
    if (auto sounds = getSoundSystem()) sounds->play(slot);
}

void playCourseSound(const std::string& name) {
    auto course = getCourse();
    if (!course) return;
    auto list = course->soundList();
    if (!list) return;
    // The name "None" still goes to the list; only the observer is spared it.
    if (observer() && name != "None") observer()(name);
    list->play(name);
}

}  // namespace player
