#pragma once
// The sounds a running course plays: the sound system's four slots (0 shot,
// 1 empty, 2 start tone, 3 par time) and the named user sounds of the course's
// sound list (hit and face sounds). Every play is also told to an observer,
// which tests install to follow a run without listening to it.
#include <functional>
#include <string>

namespace player {

void playSystemSound(int slot);
// Through the current course's sound list; nothing without a course or list.
void playCourseSound(const std::string& name);

// The observer gets "slot N" for a system sound and the name for a user sound.
using CourseSoundObserver = std::function<void(const std::string&)>;
void setCourseSoundObserver(CourseSoundObserver observer);

}  // namespace player
