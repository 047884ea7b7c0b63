/*
 * Builds and reads members of cJSON objects. Both adders create an item and hand it to one helper
 * that settles its ownership, while the getters look a member up and check its type before
 * touching its value.
 */
#include "jsonhelper.h"

namespace {

// Adds item under key; deletes it when it cannot be added.
int addItem(cJSON* object, const char* key, cJSON* item) {
    if (item == nullptr) {
        return -1;
    }
    if (object == nullptr || key == nullptr || !cJSON_AddItemToObject(object, key, item)) {
        cJSON_Delete(item);
        return -1;
    }
    return 0;
}

} // namespace

int addNumberToJSON(cJSON* object, cJSON* /*add_obj*/, const char* key, double value) {
    return addItem(object, key, cJSON_CreateNumber(value));
}

int addStringToJSON(cJSON* object, cJSON* /*add_obj*/, const char* key, const char* value) {
    return addItem(object, key, cJSON_CreateString(value));
}

const char* getStringFromJSON(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    // The type check is false for a null item, so a missing member and one of another type both
    // end as null.
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

int getIntFromJSON(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsNumber(item) ? item->valueint : JSON_INT_INVALID;
}
