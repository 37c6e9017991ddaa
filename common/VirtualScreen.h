#pragma once
// The 1280 x 720 virtual screen: every course is laid out on it, every frame of
// the player is drawn to it and the course editor's scene shows it. A window of
// another size sees it scaled; until the program knows its window it takes the
// window to be this size.
constexpr int kVirtualWidth = 1280;
constexpr int kVirtualHeight = 720;
