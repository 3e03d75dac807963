#include "game/Game.h"

namespace pisti {

void RegisterTableComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace pisti
