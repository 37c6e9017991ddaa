#include "sysedit/app/BindableData.h"
