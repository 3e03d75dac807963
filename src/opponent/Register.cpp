#include "game/Game.h"

namespace pisti {

void RegisterOpponentComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace pisti
