#include <iostream>

#include "game/Game.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::cout << "pisti " << PISTI_VERSION << '\n';
    return 0;
}
