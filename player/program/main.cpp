// The player, tessaro: [TestMode] [Launcher] [NetworkMode [screen name]].
#include "player/app/Main.h"
#include "platform/xwin/DialogWindow.h"

int main(int argc, char** argv) {
    // Before any other X call: the course window talks to the X server from a
    // thread of its own.
    xwin::initThreads();
    return player::runPlayer(argc, argv);
}
