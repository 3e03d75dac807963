// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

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

    // Shows avatar `avatar` ("M01") on `place`; used by every player panel.
    static void ShowAvatar(const ObjRef& place, const std::string& avatar);
};

}  // namespace pisti
