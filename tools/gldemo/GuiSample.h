#pragma once
// The GUI sample mode of the GL demo: shows "GUI/SampleLayout.xml" of a working
// folder with every widget kind, so a person can click, type and toggle
// through it; every queued widget message is listed on screen.
#include <string>

namespace platform {
class Window;
}

namespace gldemo {

// Runs until the window is closed or Escape is pressed; 0 on a normal end,
// 1 when the GUI files cannot be loaded.
int runGuiSample(platform::Window& window, const std::string& workFolder);

}  // namespace gldemo
