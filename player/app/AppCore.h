#pragma once
// The player's app core: the start-up and shutdown order of the program-wide
// objects, the update and draw passes, the routing of keys, presses and camera
// shots, and the loading of courses. The objects themselves and their
// accessors are the run engine's (engine/app/ProgramState.h).
#include <functional>
#include <string>

#include "engine/app/ProgramState.h"

namespace player {

// Engine entry points (the shell, main thread).
bool engineInit();
bool engineEnterMenu();
bool engineUpdate(float dt);
void engineDraw(float dt);
void engineKeyDown(int code);
bool engineMouseDown(int x, int y);
void engineMouseUp(int x, int y);
void engineMouseMove(int x, int y, bool ctrlHeld);

bool initializeSystems();
void shutdownSystems();
bool updateFrame(float dt);
void drawFrame(float dt);
void routeKey(int code, int modifiers);
void routeMouseDown(float x, float y);
void routeMouseUp(int x, int y);
void routeMouseMove(int x, int y, bool ctrlHeld);

bool loadCourse(const std::string& category, const std::string& name, const std::string& path);
bool loadDefaultCourse();

// The shell installs the source of the live modifier bits (Shift 1, Ctrl 2, Alt 4).
void setModifierSource(std::function<int()> source);

// Seams for tests: every creation and release of a program-wide object is
// reported as "create <object>" or "release <object>"; every routed shot is
// reported before it is routed.
void setLifecycleObserver(std::function<void(const std::string&)> observer);
void setShotObserver(std::function<void(float, float)> observer);

}  // namespace player
