#pragma once
// A stage's instruction list belongs to the course model now.
#include "engine/course/Instructions.h"
