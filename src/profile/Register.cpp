#include "game/Game.h"
#include "profile/UserPrefsContoller.h"

namespace pisti {

void RegisterProfileComponents(ComponentRegistry& registry) {
    registry.Register<UserPrefsContoller>("UserPrefsContoller")
        .Op("PlayerName", &UserPrefsContoller::PlayerName);
}

}  // namespace pisti
