// SPDX-License-Identifier: GPL-3.0-or-later
#include "opponent/SoundManager.h"

#include "profile/UserPrefsContoller.h"

namespace pisti {

// Plays the game's effects at fixed levels, each checked against the stored volume switch, and
// keeps a single instance alive across screens.
void SoundManager::OnLoadLate() {
    SetUpSingleton();
}

void SoundManager::SetUpSingleton() {
    int alive = 0;
    // Copies already being destroyed are not counted, so they cannot make the remaining one remove
    // itself. A count of 1 keeps this object; 2 destroys it.
    for (SoundManager* sound : GetApp().GetWorld().FindComponents<SoundManager>(true))
        if (!sound->Object().PendingDestroy()) ++alive;
    if (alive < 2)
        Object().keepAcrossScreens = true;
    else
        GetApp().Destroy(Self());
}

// The stored master volume is an on/off switch: anything but 0 plays at full level.
void SoundManager::PlayOneShot(const std::string& clip, float volume) {
    if (UserPrefsContoller::GetMasterVolume(Store()) == 0.0f) return;
    if (!clip.empty()) GetApp().Sound().PlayClip(clip, volume);
}

void SoundManager::ThrowingCard() {
    PlayOneShot(throwingCard, 0.2f);
}
void SoundManager::MadePisti() {
    PlayOneShot(madePisti, 0.2f);
}
void SoundManager::GottenBySound() {
    PlayOneShot(cardLanded, 0.4f);
}
void SoundManager::TokenSound() {
    PlayOneShot(tokenSound, 0.2f);
}
void SoundManager::YouLoseSound() {
    PlayOneShot(applause, 1.0f);
}

// Starts both clips together, and tests the switch itself because it does not go through
// PlayOneShot.
void SoundManager::WinGameSound() {
    if (UserPrefsContoller::GetMasterVolume(Store()) == 0.0f) return;
    GetApp().Sound().PlayClip(applause, 1.0f);
    GetApp().Sound().PlayClip(winGame, 1.0f);
}

}  // namespace pisti
