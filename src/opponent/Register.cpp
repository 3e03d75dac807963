#include "game/Game.h"

namespace pisti {

void RegisterPlayComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace pisti
