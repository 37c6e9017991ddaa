#pragma once
// The run command's headless start of an editor: with TESS_EDITOR_SCREENSHOT
// set, the main window is saved to that file soon after it is shown and the
// program ends (0 when the picture was saved).
namespace kit {

// program names the editor in the line printed about the picture.
void scheduleScreenshotFromEnvironment(const char* program);

}  // namespace kit
