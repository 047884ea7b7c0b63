// First-run check of the panel.

#include "z7kt-port.h"

#include "calibration.h"
#include "posixOsTaskRuntime.h"
#include "uiLoaders.h"
#include "uiProbe.h"
#include "vmUiHelper.h"
#include "vmlang.h"
#include "vmpersistence.h"

#include <cstring>

namespace {

// Texts of the reset question when the UI definition has none.
constexpr const char* kDefaultTitle = "Reset";
constexpr const char* kDefaultQuestion = "Reset Device to Factory-Settings?";
constexpr const char* kDefaultAccept = "Yes";
constexpr const char* kDefaultDecline = "No";

// GUI_MessageBoxEx: the operator accepted.
constexpr int kAccepted = 0;
// setTaskStatus: excused from the software watchdog, supervised again.
constexpr uint16_t kTaskBusy = 1;
constexpr uint16_t kTaskSupervised = 0;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The language text id in the active language, or fallback.
void loadText(char* dst, int size, uint16_t id, const char* fallback) {
    char text[PORT_RESET_TEXT_SIZE] = "";
    if (ui_getLDString(getActLang(), id, text, static_cast<int>(sizeof(text))) < 0) {
        text[0] = '\0';
    }
    text[sizeof(text) - 1] = '\0';
    portCopyText(dst, size, text, fallback);
}

} // namespace

void portCopyText(char* dst, int size, const char* src, const char* fallback) {
    if (dst == nullptr || size <= 0) {
        return;
    }
    const char* text = src != nullptr && src[0] != '\0' ? src : fallback;
    size_t length = std::strlen(text);
    size_t room = static_cast<size_t>(size - 1);
    if (length > room) {
        length = room;
        // Step back to the start of a character that is cut.
        while (length > 0 && isContinuationByte(text[length])) {
            length--;
        }
    }
    std::memcpy(dst, text, length);
    dst[length] = '\0';
}

int checkFirstRun(portTickType startTime) {
    if (calibrateOnBoot(startTime) == 0) {
        return 0;
    }
    const sQorApp* app = nullptr;
    loadUIDef(&app);
    const sQorGlobalConfig& config = app->config;
    char title[PORT_RESET_TITLE_SIZE];
    char question[PORT_RESET_TEXT_SIZE];
    char accept[PORT_RESET_TITLE_SIZE];
    char decline[PORT_RESET_TITLE_SIZE];
    loadText(title, sizeof(title), config.resetBoxTitleStrId, kDefaultTitle);
    loadText(question, sizeof(question), config.resetBoxTextStrId, kDefaultQuestion);
    loadText(accept, sizeof(accept), config.resetBoxAcceptStrId, kDefaultAccept);
    loadText(decline, sizeof(decline), config.resetBoxDeclineStrId, kDefaultDecline);
    // The box waits for the operator as long as it takes.
    setTaskStatus(kTaskBusy);
    int answer = uiProbe_messageBox(title, question, accept, decline, 0);
    setTaskStatus(kTaskSupervised);
    if (answer == kAccepted) {
        resetPersitence(); // defaults, then the program restarts
    }
    return 0;
}

void qorUICtrlTask(void*) {}

void verifyUIFiles(void) {}
