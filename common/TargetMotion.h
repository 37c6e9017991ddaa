#pragma once
// Target motions as course files number them ("TargetAction"), and the states a
// running motion passes through. The player runs the motions; the course editor
// offers them by name, in code order.

// Any code outside 1 to 9 means no motion.
enum MotionCode : int {
    MotionNone = 0,
    MotionTurn = 1,
    MotionPopupBottom = 2,
    MotionPopupTop = 3,
    MotionPopupLeft = 4,
    MotionPopupRight = 5,
    MotionKnockDownBottom = 6,
    MotionKnockDownTop = 7,
    MotionKnockDownLeft = 8,
    MotionKnockDownRight = 9,
};

constexpr int kMotionCodeCount = 10;

// The names of the codes, the index being the code.
constexpr const char* kMotionCodeNames[kMotionCodeCount] = {
    "NoAction",   "Turn",            "PopupBottom",  "PopupTop",      "PopupLeft",
    "PopupRight", "KnockdownBottom", "KnockdownTop", "KnockdownLeft", "KnockdownRight",
};

enum MotionState : int {
    // At (or coming to) the front for a turn or pop-up; standing for a knock-down.
    MotionAtFront = 0,
    // Leaving for good.
    MotionLeaving = 1,
    // Leaving, waiting the motion's delay at the end angle, then returning.
    MotionLeavingToReturn = 2,
    // Standing up again (knock-down only).
    MotionStandingUp = 3,
    // At the end angle for good.
    MotionDone = 4,
};
