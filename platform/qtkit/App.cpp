#include "platform/qtkit/App.h"
