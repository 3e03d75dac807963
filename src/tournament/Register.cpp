#include "game/Game.h"

namespace pisti {

void RegisterTournamentComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace pisti
