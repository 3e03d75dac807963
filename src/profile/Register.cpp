#include "game/Game.h"

namespace pisti {

void RegisterProfileComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace pisti
