#pragma once

#include "platform/App.h"

namespace pisti {

// Keeps both players' names and avatars equal to the profile, every frame.
class UsersInformation : public Component {
  public:
    ObjRef playerNamePlace;
    ObjRef compNamePlace;
    ObjRef playerAvatarPlace;
    ObjRef compAvatarPlace;

    void OnFrame() override;
    void UserInfoManagement();
};

}  // namespace pisti
