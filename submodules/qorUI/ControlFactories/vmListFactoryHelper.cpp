#include "vmListFactoryHelper.h"

#include "vmUiHelper.h"
#include "vmlang.h"

#include <cstdio>
#include <cstring>

namespace {

// Longest label before the cut to the target's size.
constexpr int kLabelSize = 50;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Copies at most size - 1 bytes of source, never splitting a character.
void copyOnBoundary(char* target, int size, const char* source) {
    int length = static_cast<int>(std::strlen(source));
    if (length > size - 1) {
        length = size - 1;
        while (length > 0 && isContinuationByte(source[length])) {
            length--;
        }
    }
    std::memcpy(target, source, static_cast<size_t>(length));
    target[length] = '\0';
}

bool languageText(uint16_t id, char* text) {
    return ui_getLDString(getActLang(), id, text, kLabelSize) == 0 && text[0] != '\0';
}

} // namespace

void getLabelText(char* target, int targetSize, uint16_t nameID, const char* name, int numID,
                  uint16_t unnamedStringID) {
    if (target == nullptr || targetSize <= 0) {
        return;
    }
    target[0] = '\0';
    char base[kLabelSize] = {};
    if (name != nullptr && name[0] != '\0') {
        copyOnBoundary(base, kLabelSize, name);
    } else if (!languageText(nameID, base) && !languageText(unnamedStringID, base)) {
        copyOnBoundary(base, kLabelSize, "---");
    }
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), " (%d)", numID);
    char label[kLabelSize];
    const int baseLength = static_cast<int>(std::strlen(base));
    std::memcpy(label, base, static_cast<size_t>(baseLength) + 1);
    copyOnBoundary(label + baseLength, kLabelSize - baseLength, suffix);
    copyOnBoundary(target, targetSize, label);
}

int checkAndSetCallback(sCallbacks* listCb, int option, void* argument) {
    switch (option) {
    case 0:
        listCb->addedCb = reinterpret_cast<void (*)(void*, int, void*)>(argument);
        return 1;
    case 1:
        listCb->removedCb = reinterpret_cast<void (*)(void*, int)>(argument);
        return 1;
    case 2:
        listCb->setSelCb = reinterpret_cast<void (*)(void*, int)>(argument);
        return 1;
    case 3:
        listCb->rebuildCb = reinterpret_cast<void (*)(void*)>(argument);
        return 1;
    case 4:
        listCb->extArg = argument;
        return 1;
    default:
        return 0;
    }
}
