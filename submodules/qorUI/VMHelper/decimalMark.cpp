/*
 * Picks the decimal mark from a language text that the UI definition names, and writes it into a
 * number's text in place.
 */
#include "decimalMark.h"

#include "uiLoaders.h"
#include "vmlang.h"

#include <cstring>

char ui_decimalMark(char fallback) {
    const sQorApp* app = nullptr;
    if (loadUIDef(&app) != 0 || app == nullptr || app->config.decimalMarkStrId == 0) {
        return fallback;
    }
    const char* text = getLDString(getActLang(), app->config.decimalMarkStrId);
    // An empty text falls back too, since its first character is the terminator.
    if (text == nullptr || (text[0] != ',' && text[0] != '.')) {
        return fallback;
    }
    return text[0];
}

void ui_localiseDecimalMark(char* text, char fallback) {
    if (text == nullptr) {
        return;
    }
    char* mark = std::strpbrk(text, ",.");
    if (mark != nullptr) {
        *mark = ui_decimalMark(fallback);
    }
}
