#pragma once
// Hands the compiled-in UI definition and skins to the UI task.

#include "uiDefTypes.h"

#include <cstdint>

// The UI definition in use (set by the UI task's start sequence).
extern const sQorApp* Application;

// The screen or popup of that id in the definition in use: 0 found
// (out-parameters may be null), 1 not found.
int findScreenByID(uint8_t screenID, const sQorScreen** screen, uint8_t* index);
int findPopupByID(uint8_t popupID, const sQorPopup** popup, uint8_t* index);

// Stores the address of the UI definition in *app; returns 0.
int loadUIDef(const sQorApp** app);
// Makes skin index skin the one the skin lookups serve: 0 done; 1 no such
// skin, nothing changed.
int loadSkin(uint8_t skin);
// Bit i set for every compiled-in skin i (all bits from 32 skins on).
uint32_t getAvailableSkins(void);
// Bit i set for every compiled-in language i (all bits from 32 on).
uint32_t getAvailableLangs(void);

#ifdef QOR_TEST_BUILD
// Serves other tables instead of the generated ones, so that definitions the
// generator refuses can be tried; a null app restores the generated tables.
void uiLoaders_setTestTables(const sQorApp* app, const sSkinData* const* skins, uint8_t numSkins);
#endif
