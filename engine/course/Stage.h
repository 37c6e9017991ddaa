#pragma once
#include "engine/course/StageManager.h"
