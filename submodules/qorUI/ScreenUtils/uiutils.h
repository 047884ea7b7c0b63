#pragma once
// Small helpers of the UI: the click and error sounds.

// Reads whether the click sound is on.
void initPiezoEnable(void);
// The click sound of a touch that an action accepted.
void piezoClick(void);
// The error sound of a touch that an action refused.
void piezoScream(void);
