#include "platform/qtkit/ResourceDictionary.h"
