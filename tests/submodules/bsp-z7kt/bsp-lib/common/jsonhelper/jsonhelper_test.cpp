/*
 * Checks the helpers that add members to a cJSON object and read them back by key. Added members
 * are verified through the printed text, and lookups must report a wrong type or a missing key
 * through a null pointer or JSON_INT_INVALID.
 */
#include "jsonhelper.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string print(const cJSON* object) {
    char* text = cJSON_PrintUnformatted(object);
    std::string result = text;
    // cJSON hands over ownership of the printed text, so it is copied into the string and then
    // freed.
    std::free(text);
    return result;
}

TEST(JsonHelper, AddsNumberAndStringMembers) {
    cJSON* object = cJSON_CreateObject();
    EXPECT_EQ(0, addNumberToJSON(object, nullptr, "t", 21.5));
    EXPECT_EQ("{\"t\":21.5}", print(object));
    EXPECT_EQ(0, addStringToJSON(object, nullptr, "unit", "degC"));
    EXPECT_EQ("{\"t\":21.5,\"unit\":\"degC\"}", print(object));
    cJSON_Delete(object);
}

// The sanitizer build reports any item left behind.
TEST(JsonHelper, RefusesWithoutObjectAndLeaksNothing) {
    EXPECT_EQ(-1, addNumberToJSON(nullptr, nullptr, "t", 1.0));
    EXPECT_EQ(-1, addStringToJSON(nullptr, nullptr, "s", "text"));
    cJSON* object = cJSON_CreateObject();
    EXPECT_EQ(-1, addNumberToJSON(object, nullptr, nullptr, 1.0));
    EXPECT_EQ(-1, addStringToJSON(object, nullptr, "s", nullptr));
    // An empty object proves that the refused calls attached nothing, not even a member without a
    // value.
    EXPECT_EQ("{}", print(object));
    cJSON_Delete(object);
}

TEST(JsonHelper, ReadsMembersByTypeAndExactKey) {
    // "name" and "Name" differ only in case, so a lookup ignoring case would find something for
    // "NAME" instead of null.
    cJSON* object = cJSON_Parse(R"({"name":"AHU","count":42,"neg":-7,"Name":"x"})");
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("AHU", getStringFromJSON(object, "name"));
    EXPECT_EQ(nullptr, getStringFromJSON(object, "count"));
    EXPECT_EQ(nullptr, getStringFromJSON(object, "missing"));
    EXPECT_EQ(nullptr, getStringFromJSON(object, "NAME"));
    EXPECT_EQ(42, getIntFromJSON(object, "count"));
    EXPECT_EQ(-7, getIntFromJSON(object, "neg"));
    EXPECT_EQ(JSON_INT_INVALID, getIntFromJSON(object, "name"));
    EXPECT_EQ(JSON_INT_INVALID, getIntFromJSON(object, "missing"));
    EXPECT_EQ(JSON_INT_INVALID, getIntFromJSON(nullptr, "count"));
    EXPECT_EQ(static_cast<int>(0x80000000u), JSON_INT_INVALID);
    cJSON_Delete(object);
}

} // namespace
