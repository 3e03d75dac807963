#include "game/Game.h"

namespace pisti {

void RegisterShellComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace pisti
