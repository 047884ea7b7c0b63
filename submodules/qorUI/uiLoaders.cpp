// The compiled-in UI definition and skins, handed to the UI task.

#include "uiLoaders.h"

#include "skinHelper.h"
#include "vmDefTypes.h"

// Generated with the application's tables (UIres/qorUIDef, UIres/skins/ui_skins).
extern const sQorApp uidef;
extern const sSkinData* const qorUISkins[];
extern const uint8_t numQorUISkins;

const sQorApp* Application = nullptr;

namespace {

// Bits of the availability masks.
constexpr unsigned kMaskBits = 32;

struct UiTables {
    const sQorApp* app;
    const sSkinData* const* skins;
    uint8_t numSkins;
};

// The single mutable copy behind loadUIDef, loadSkin and getAvailableSkins, so replacing it
// through the reference changes what all three serve.
UiTables& tables() {
    static UiTables t = {&uidef, qorUISkins, numQorUISkins};
    return t;
}

// Bit i for every i < count; all bits when count reaches the mask's width.
uint32_t lowBits(unsigned count) {
    // Shifting a 32-bit value by 32 or more is undefined, so the full mask is a separate case.
    // Below that, a count of 3 gives 8 - 1 = 7, bits 0 to 2.
    if (count >= kMaskBits) {
        return 0xFFFFFFFFu;
    }
    return (uint32_t{1} << count) - 1u;
}

// Binary search, so records must ascend by field. With ids 2, 5, 9 and id 9, mid 1 holds 5, low
// becomes 2, and index 2 matches. A miss leaves both outputs untouched.
template <typename Record, typename Id>
int findById(const Record* records, int count, Id id, Id Record::*field, const Record** found,
             uint8_t* index) {
    int low = 0;
    int high = count - 1;
    // An empty table starts with high at -1 and skips the loop.
    while (records != nullptr && low <= high) {
        const int mid = (low + high) / 2;
        const Id value = records[mid].*field;
        if (value == id) {
            if (found != nullptr) {
                *found = &records[mid];
            }
            if (index != nullptr) {
                *index = static_cast<uint8_t>(mid);
            }
            return 0;
        }
        if (value < id) {
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return 1;
}
} // namespace

int loadUIDef(const sQorApp** app) {
    *app = tables().app;
    return 0;
}

int loadSkin(uint8_t skin) {
    const UiTables& t = tables();
    if (skin >= t.numSkins) {
        return 1;
    }
    // Only the pointer changes; widgetData is not pushed into the kit here.
    currentSkin = t.skins[skin];
    return 0;
}

uint32_t getAvailableSkins(void) { return lowBits(tables().numSkins); }

uint32_t getAvailableLangs(void) { return lowBits(numQorUILangs); }

int findScreenByID(uint8_t screenID, const sQorScreen** screen, uint8_t* index) {
    // loadUIDef does not set Application itself, so lookups miss until its caller does.
    if (Application == nullptr) {
        return 1;
    }
    return findById(Application->screens, Application->numOfScreens, screenID,
                    &sQorScreen::screenID, screen, index);
}

int findPopupByID(uint8_t popupID, const sQorPopup** popup, uint8_t* index) {
    if (Application == nullptr) {
        return 1;
    }
    return findById(Application->popups, Application->numOfPopups, popupID, &sQorPopup::popupID,
                    popup, index);
}

#ifdef QOR_TEST_BUILD
void uiLoaders_setTestTables(const sQorApp* app, const sSkinData* const* skins, uint8_t numSkins) {
    if (app == nullptr) {
        tables() = {&uidef, qorUISkins, numQorUISkins};
        return;
    }
    // Keeps pointers only, so the tables must outlive their use. Application and currentSkin still
    // point to the earlier records until set again.
    tables() = {app, skins, numSkins};
}
#endif
