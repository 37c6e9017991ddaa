// The SDL2 window under Xvfb: a 3.2 core context, drawing, read-back, events.
#include <epoxy/gl.h>
#include <SDL.h>

#include "platform/gl/Draw.h"
#include "platform/gl/Framebuffer.h"
#include "platform/gl/Image.h"
#include "platform/gl/Window.h"
#include "tests/gl/harness/GLHarness.h"

// Opens a real window, checks its size and context version, draws into the back buffer and reads
// the pixels back, then feeds made-up input through SDL's own queue. The window's poll must turn
// that input into its own event type with the position, button and key intact. Without a display
// the test is skipped, not failed.
TEST(Window, OpensWithACoreContextDrawsAndDeliversEvents) {
    if (!platform::Window::displayAvailable()) GTEST_SKIP() << "no display";
    int dw = 0, dh = 0;
    EXPECT_TRUE(platform::Window::displaySize(0, dw, dh));
    EXPECT_GT(dw, 0);
    EXPECT_FALSE(platform::Window::displaySize(99, dw, dh));

    platform::WindowOptions o;
    o.width = 320;
    o.height = 200;
    o.title = "Main";
    auto win = platform::Window::create(o);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->width(), 320);
    EXPECT_EQ(win->height(), 200);
    EXPECT_NE(win->nativeWindow(), 0u);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Version 3.2 gives 3 * 10 + 2 = 32.
    EXPECT_GE(major * 10 + minor, 32);

    platform::Framebuffer::bindWindow();
    platform::clear(glm::vec4(0, 0, 0, 1));
    platform::ScopedColor c(glm::vec4(0, 0, 1, 1));
    platform::drawSolidRect(platform::Rectf(0, 0, 10, 10));
    platform::Image img;
    // The pixels are read before swapBuffers, since a swap leaves the back buffer's contents
    // undefined.
    glReadBuffer(GL_BACK);
    ASSERT_TRUE(platform::readCurrentFramebuffer(0, 0, 320, 200, img));
    EXPECT_EQ(gltest::pixelAt(img, 5, 5), (gltest::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(gltest::pixelAt(img, 50, 50), (gltest::Rgba{0, 0, 0, 255}));
    win->swapBuffers();

    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 12;
    e.button.y = 34;
    SDL_PushEvent(&e);
    // The union is cleared again so that no mouse fields linger in the key event.
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    bool mouse = false, key = false;
    platform::WindowEvent ev;
    // Other window events may come first, so each round drains the queue; 200 rounds of 5 ms allow
    // about a second.
    for (int i = 0; i < 200 && !(mouse && key); ++i) {
        while (win->pollEvent(ev)) {
            if (ev.type == platform::WindowEvent::MouseDown && ev.x == 12 && ev.y == 34 && ev.button == 1)
                mouse = true;
            if (ev.type == platform::WindowEvent::KeyDown && ev.key == SDLK_ESCAPE) key = true;
        }
        SDL_Delay(5);
    }
    EXPECT_TRUE(mouse);
    EXPECT_TRUE(key);
}
