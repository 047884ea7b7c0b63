#pragma once
// Small helpers of the UI: the click sound.

// Reads whether the click sound is on.
void initPiezoEnable(void);
