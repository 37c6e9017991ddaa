#pragma once
// The zeroing screen as the player shows it: the lane backdrop, aim targets,
// test shots, status texts and separator bars in the display frame, its
// buttons (a GUI root of its own) and title over it in window pixels.
#include <memory>

#include "engine/zeroing/ShotOffsetScreen.h"

namespace player {

std::unique_ptr<ShotOffsetScreen> createShotOffsetScreen();

}  // namespace player
