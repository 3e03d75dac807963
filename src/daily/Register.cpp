#include "game/Game.h"

namespace pisti {

void RegisterDailyComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace pisti
