#pragma once
// UI utilities: sounds.

// The click sound of a touch that an action accepted.
void piezoClick();
// The error sound of a touch that an action refused.
void piezoScream();
