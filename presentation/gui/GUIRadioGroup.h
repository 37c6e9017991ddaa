#pragma once
// The radio group is declared with the radio button.
#include "presentation/gui/GUIRadioButton.h"
