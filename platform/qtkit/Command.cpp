#include "platform/qtkit/Command.h"
