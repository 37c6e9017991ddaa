// The player, tessaro: [TestMode] [Launcher] [NetworkMode [screen name]].
#include "player/app/Main.h"

int main(int argc, char** argv) { return player::runPlayer(argc, argv); }
