#include "game/Game.h"

namespace pisti {

void RegisterResultComponents(ComponentRegistry& registry) { (void)registry; }

}  // namespace pisti
