#pragma once
// Counts the UI's clicks and error tones (piezoClick, piezoScream) through the
// sounds table; nothing reaches the buzzer while a counter is installed.

#include "uiutils.h"

enum class PiezoSound { Click, Scream };

// Called for each sound while installed.
using PiezoListener = void (*)(PiezoSound sound);

namespace piezo_counter_detail {
inline PiezoListener listener = nullptr;
inline void tell(PiezoSound sound) {
    if (listener != nullptr) {
        listener(sound);
    }
}
inline void click() { tell(PiezoSound::Click); }
inline void scream() { tell(PiezoSound::Scream); }
} // namespace piezo_counter_detail

// Sends the UI's sounds to listener until piezoCounterUninstall.
inline void piezoCounterInstall(PiezoListener listener) {
    piezo_counter_detail::listener = listener;
    uiSounds = {piezo_counter_detail::click, piezo_counter_detail::scream};
}

// Gives the sounds back to the buzzer.
inline void piezoCounterUninstall() {
    uiSounds = uiutils_boardSounds();
    piezo_counter_detail::listener = nullptr;
}
