#pragma once
// The size of the player's window: one value for the whole program, set by the
// shell once it has its window and read by the target geometry, the GUI and the
// app core. 1280 x 720 until it is set; a program without a window of its own
// (the course editor) never sets it.
void setApplicationWindowSize(int width, int height);
// Back to 1280 x 720 and not set.
void clearApplicationWindowSize();
int applicationWindowWidth();
int applicationWindowHeight();
// True once the shell (or a test) has set it.
bool applicationWindowSizeSet();
