/*
 * Builds one constant table in which each row ties a hardware item to the variable that mirrors
 * it. A row names the kind of device, the item within it, a request word and the variable's
 * address. The request word is 0 for the plain rows; the others combine a request number with a
 * start or cyclic flag through the two helpers. Nothing here runs the exchange: the table and its
 * row count are data for the code that walks them.
 */
#include "hwSyncConf.h"

#include "SysValues.h"
#include "backlight.h"
#include "sensor.h"

namespace {

// The flag and the number share one word, so a request number must stay clear of the flag bits:
// start(14) is HWSYNC_START with 14 in the low bits.
constexpr uint32_t start(uint32_t request) { return HWSYNC_START | request; }
constexpr uint32_t cyclic(uint32_t request) { return HWSYNC_CYCLIC | request; }

// Requests of the sensor rows (see doTempIoctl and doHumiIoctl).
constexpr uint32_t kTempRaw = 1;
// The temperature requests serve all three channels, each with the same variable numbers: this one
// goes to 102, the production offset to 111, the compensation to 112 and the filter to 120.
constexpr uint32_t kTempUserOffset = 14;
constexpr uint32_t kTempProductionOffset = 15;
constexpr uint32_t kTempCompensation = 16;
constexpr uint32_t kTempFilter = 21;
// Name and status are asked for through SENSOR_TEMP rows only, also for the sensor that measures
// humidity too.
constexpr uint32_t kName = 22;
constexpr uint32_t kStatus = 23;
// Humidity has its own numbering: its filter is 2 and its user offset 3, where temperature uses 21
// and 14, so these belong in SENSOR_HUMI rows only.
constexpr uint32_t kHumiFilter = 2;
constexpr uint32_t kHumiUserOffset = 3;

constexpr uint8_t kSensorGroup = 201;
constexpr int kLedGreen = 0;
constexpr int kLedRed = 1;

// The function number tells the channels apart: sensorVar(8, 101) is {0, 201, 8, 101}.
constexpr tDAP sensorVar(uint8_t function, uint16_t variable) {
    return {0, kSensorGroup, function, variable};
}

} // namespace

// Temperature and humidity of the HDC1080 share function 1, so humidity needs variable numbers of
// its own, such as 502 beside 102. The raw temperature request stands twice there and feeds both
// 101 and 501. The copy rules in cr.cpp read 35601 and 35605, so a changed address has to change
// there as well.
const sHwSync hwSyncInfo[] = {
    // Factory values, copied in at start; the touch calibration is written back.
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_PRODUCTION_DATE, 0), 0, {0, 0, 0, 20000}},
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_SERIAL_STR, 0), 0, {0, 0, 0, 20001}},
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_SW_VERSION, 0), 0, {0, 0, 0, 20004}},
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_HW_VERSION, 0), 0, {0, 0, 0, 4093}},
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_TOUCH_OFFSET, 0), 0, {0, 80, 2, 0}},
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_TOUCH_OFFSET, 1), 0, {0, 80, 2, 1}},
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_TOUCH_OFFSET, 2), 0, {0, 80, 2, 2}},
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_TOUCH_OFFSET, 3), 0, {0, 80, 2, 3}},
    {MISC_SYSVALUE, HWSYNC_SYSVALUE(SYSVAL_TOUCH_OFFSET, 4), 0, {0, 80, 2, 4}},
    // The room climate sensor.
    {SENSOR_TEMP, SENSOR_HDC1080, 0, sensorVar(1, 35601)},
    {SENSOR_HUMI, SENSOR_HDC1080, 0, sensorVar(1, 35605)},
    {SENSOR_TEMP, SENSOR_HDC1080, start(kTempRaw), sensorVar(1, 101)},
    {SENSOR_TEMP, SENSOR_HDC1080, start(kTempUserOffset), sensorVar(1, 102)},
    {SENSOR_TEMP, SENSOR_HDC1080, start(kTempProductionOffset), sensorVar(1, 111)},
    {SENSOR_TEMP, SENSOR_HDC1080, start(kTempCompensation), sensorVar(1, 112)},
    {SENSOR_TEMP, SENSOR_HDC1080, start(kTempFilter), sensorVar(1, 120)},
    {SENSOR_TEMP, SENSOR_HDC1080, start(kTempRaw), sensorVar(1, 501)},
    {SENSOR_HUMI, SENSOR_HDC1080, start(kHumiUserOffset), sensorVar(1, 502)},
    {SENSOR_HUMI, SENSOR_HDC1080, start(kHumiFilter), sensorVar(1, 520)},
    {SENSOR_TEMP, SENSOR_HDC1080, cyclic(kName), sensorVar(1, 65008)},
    {SENSOR_TEMP, SENSOR_HDC1080, cyclic(kStatus), sensorVar(1, 65009)},
    // The temperature sensor's external channel.
    {SENSOR_TEMP, SENSOR_LM90_EXT, 0, sensorVar(8, 35601)},
    {SENSOR_TEMP, SENSOR_LM90_EXT, start(kTempRaw), sensorVar(8, 101)},
    {SENSOR_TEMP, SENSOR_LM90_EXT, start(kTempUserOffset), sensorVar(8, 102)},
    {SENSOR_TEMP, SENSOR_LM90_EXT, start(kTempProductionOffset), sensorVar(8, 111)},
    {SENSOR_TEMP, SENSOR_LM90_EXT, start(kTempCompensation), sensorVar(8, 112)},
    {SENSOR_TEMP, SENSOR_LM90_EXT, start(kTempFilter), sensorVar(8, 120)},
    {SENSOR_TEMP, SENSOR_LM90_EXT, cyclic(kName), sensorVar(8, 65008)},
    {SENSOR_TEMP, SENSOR_LM90_EXT, cyclic(kStatus), sensorVar(8, 65009)},
    // Its internal channel.
    {SENSOR_TEMP, SENSOR_LM90_INT, 0, sensorVar(9, 35601)},
    {SENSOR_TEMP, SENSOR_LM90_INT, start(kTempRaw), sensorVar(9, 101)},
    {SENSOR_TEMP, SENSOR_LM90_INT, start(kTempUserOffset), sensorVar(9, 102)},
    {SENSOR_TEMP, SENSOR_LM90_INT, start(kTempProductionOffset), sensorVar(9, 111)},
    {SENSOR_TEMP, SENSOR_LM90_INT, start(kTempCompensation), sensorVar(9, 112)},
    {SENSOR_TEMP, SENSOR_LM90_INT, start(kTempFilter), sensorVar(9, 120)},
    {SENSOR_TEMP, SENSOR_LM90_INT, cyclic(kName), sensorVar(9, 65008)},
    {SENSOR_TEMP, SENSOR_LM90_INT, cyclic(kStatus), sensorVar(9, 65009)},
    // The backlight regulator's settings.
    {MISC_BACKLIGHT, 0, start(BACKLIGHT_SET_MIN), {0, 80, 1, 3}},
    {MISC_BACKLIGHT, 0, start(BACKLIGHT_SET_MAX), {0, 80, 1, 2}},
    {MISC_BACKLIGHT, 0, start(BACKLIGHT_SET_TYPE), {0, 80, 1, 0}},
    {MISC_BACKLIGHT, 0, start(BACKLIGHT_SET_TIMEOUT), {0, 80, 1, 1}},
    // The front LEDs.
    {ACTOR_LED, kLedGreen, 0, {0, 80, 8, 0}},
    {ACTOR_LED, kLedRed, 0, {0, 80, 8, 1}},
};
// The table has no closing row, so a reader needs this count to know where to stop.
const uint16_t numHwSyncInfos = sizeof(hwSyncInfo) / sizeof(hwSyncInfo[0]);
