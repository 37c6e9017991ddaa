#include "platform/qtkit/EventRelay.h"
