/*
 * Samples temperature and humidity into a context and answers reads from the stored values.
 * HDC1080_Init builds the context and starts a task that loops through HDC1080_Step, which calls
 * sampleLocked whenever a period is over. Task and callers share the context's mutex, and the
 * helpers that sample, read or handle requests expect it to be held already. The precise
 * temperatures stay in hundredths of a degree Celsius and become tenths of the chosen unit only
 * when handed out.
 */
#include "hdc1080.h"

#include "bspLock.h"
#include "humidityCompensation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const eSensorTypeDefinition kSupportedTypes[] = {BSP_SENSOR_TYPE_TEMP, BSP_SENSOR_TYPE_HUMD};
// Must match the length of kSupportedTypes, since callers receive the bare pointer together with
// this count.
constexpr uint8_t kSupportedTypeCount = 2;

constexpr uint16_t kSamplePeriodMs = 1000;
constexpr uint16_t kFilterTauS = 30;
// Equal to kSamplePeriodMs because each good sample feeds a filter once; change the two together.
constexpr uint16_t kFilterIntervalMs = 1000;
constexpr uint16_t kTaskStack = 2048;
constexpr unsigned long kTaskPriority = 4;

// Hundredths per tenth, and the Fahrenheit conversion in integer steps.
constexpr int32_t kTen = 10;
constexpr int32_t kFahrenheitFactor = 18; // 1.8 in tenths
constexpr int32_t kFahrenheitZeroHundredths = 3200;
constexpr int32_t kHalfTenthInHundredths = 5;
constexpr int32_t kFahrenheitRounding = 50; // half a tenth of 18 x hundredths
constexpr int kHumidityMax = 100;

std::atomic<bool> g_taskless{false};
std::atomic<tHDC1080PortRead> g_portRead{HDC1080_portRead};

bool isFahrenheit(const strHDC1080ctx* c) { return (c->options & SENSOR_OPTION_FAHRENHEIT) != 0; }

// Hundredths of a degree Celsius to tTEMP tenths in the output unit.
tTEMP toOutputUnit(const strHDC1080ctx* c, int32_t hundredths) {
    // Celsius is cut, not rounded: 2157 hundredths give 215 tenths.
    if (!isFahrenheit(c)) {
        return static_cast<tTEMP>(hundredths / kTen);
    }
    // The factor 18 leaves the product ten times too large, which the first division removes. For
    // 2157: 38826 + 50 = 38876, / 10 = 3887, + 3200 = 7087, / 10 = 708, that is 70.8 degrees
    // Fahrenheit.
    const int32_t fahrenheit = ((kFahrenheitFactor * hundredths + kFahrenheitRounding) / kTen +
                                kFahrenheitZeroHundredths) /
                               kTen;
    return static_cast<tTEMP>(fahrenheit);
}

void restartFilters(strHDC1080ctx* c) {
    initPT1(&c->temperaturePT1, kFilterTauS, kFilterIntervalMs);
    initPT1(&c->humidityPT1, kFilterTauS, kFilterIntervalMs);
}

// Relative humidity of the raw reading (taken at t1, hundredths) carried
// over to the output temperature (hundredths), limited to 0..100 %.
tHUMI humidityAt(const strHDC1080ctx* c, int32_t t1, int32_t output) {
    // Absolute humidity serves as the link between both temperatures: the same water content gives
    // a higher relative humidity at a cooler output temperature. The raw value therefore has to be
    // paired with t1, the temperature before compensation, and not with the output.
    const double absolute = relativeToAbsoluteHumidity(c->humidityRaw + c->productionOffsetHumidity,
                                                       tTEMP2Float(static_cast<tTEMP>(t1 / kTen)));
    const double relative = absoluteToRelativeHumidity(
        absolute, tTEMP2Float(static_cast<tTEMP>((output + kHalfTenthInHundredths) / kTen)));
    // Clamped before the conversion: a wrapped or negative byte would show a plausible value.
    return static_cast<tHUMI>(std::clamp(relative, 0.0, static_cast<double>(kHumidityMax)));
}

// Needs the mutex held. The humidity calculation depends on the output temperature, so the
// temperature has to be stored and filtered first.
void sampleLocked(strHDC1080ctx* c) {
    // Loaded once, so all three reads of a sample go through the same function.
    const tHDC1080PortRead portRead = g_portRead.load();
    (void)portRead(c->ctx, BSP_SENSOR_TYPE_TEMP, &c->temperatureRaw, c->options);
    // A failed humidity read does not end the sample; the temperature below is still updated.
    if (portRead(c->ctx, BSP_SENSOR_TYPE_HUMD, &c->humidityRaw, c->options) != BSP_OK) {
        c->humidityRaw = HUMI_INVALID;
        c->humidity = HUMI_INVALID;
    }
    // Without a precise temperature neither output can be computed, so both are marked invalid and
    // the filters keep their state.
    if (portRead(c->ctx, BSP_SENSOR_TYPE_TEMP, &c->temperaturePreciseRaw,
                 c->options | SENSOR_OPTION_PRECISE) != BSP_OK) {
        c->temperaturePrecise = TEMP_PRECISE_INVALID;
        c->humidity = HUMI_INVALID;
        return;
    }
    // Offsets are tenths, hence the factor. A raw 2500 with production offset 3 gives t1 = 2530,
    // and compensation offset 20 then leaves 2330 as the stored temperature.
    const int32_t t1 = c->temperaturePreciseRaw + kTen * c->productionOffsetTemperature;
    c->temperaturePrecise = t1 - kTen * c->compensationOffset;
    // Fed even when the filter is switched off, so enabling it later continues from recent
    // samples. It must precede HDC1080_Read_Loc below, which may return the filter's output.
    PT1AddValue(&c->temperaturePT1, c->temperaturePrecise);

    tTEMP_PRECISE output = 0;
    if (c->humidityRaw == HUMI_INVALID || HDC1080_Read_Loc(c, &output) != BSP_OK) {
        c->humidity = HUMI_INVALID;
        return;
    }
    c->humidity = humidityAt(c, t1, output);
    PT1AddValue(&c->humidityPT1, c->humidity);
}

bsp_err_t readTemperature(const strHDC1080ctx* c, tTEMP* out) {
    tTEMP_PRECISE hundredths = 0;
    const bsp_err_t result = HDC1080_Read_Loc(c, &hundredths);
    if (result != BSP_OK) {
        return result;
    }
    *out = toOutputUnit(c, hundredths);
    return BSP_OK;
}

// The user offset is added after filtering, so a change shows at once instead of creeping in. The
// sum is limited before it is narrowed to a byte: 97 with offset 5 gives 100. On failure the
// output stays untouched.
bsp_err_t readHumidity(const strHDC1080ctx* c, tHUMI* out) {
    if (c->humidity == HUMI_INVALID) {
        return BSP_ERR_NOVALUE;
    }
    const long value = c->usePT1FilterHumi != 0 ? std::lround(c->humidityPT1.filteredValue)
                                                : static_cast<long>(c->humidity);
    *out = static_cast<tHUMI>(std::clamp<long>(value + c->userOffsetHumidity, 0, kHumidityMax));
    return BSP_OK;
}

// Requests 1 and 2: a sample value (hundredths) in the output unit; the
// invalid marker and 40 while there is no sample.
bsp_err_t storeSample(const strHDC1080ctx* c, tTEMP_PRECISE sample, int32_t offsetHundredths,
                      void* data) {
    // Tested before the offset is added, because marker plus offset would no longer be recognised
    // and would pass for a temperature.
    if (sample == TEMP_PRECISE_INVALID) {
        *static_cast<tTEMP*>(data) = TEMP_INVALID;
        return BSP_ERR_NOVALUE;
    }
    *static_cast<tTEMP*>(data) = toOutputUnit(c, sample + offsetHundredths);
    return BSP_OK;
}

tTEMP compensationInOutputUnit(const strHDC1080ctx* c) {
    if (!isFahrenheit(c)) {
        return c->compensationOffset;
    }
    // A temperature difference, so the 32 degree shift is left out: 20 tenths Celsius give (5 +
    // 360) / 10 = 36 tenths Fahrenheit.
    return static_cast<tTEMP>((kHalfTenthInHundredths + kFahrenheitFactor * c->compensationOffset) /
                              kTen);
}

// Request 28: switches the output unit; the filters and the unit-dependent
// values start over, the user offset is converted.
bsp_err_t setUnit(strHDC1080ctx* c, char unit) {
    if (unit != 'F' && unit != 'C') {
        return BSP_ERR_ARG;
    }
    const bool toFahrenheit = unit == 'F';
    // Leaving early keeps the samples and filters, and prevents the user offset from being
    // converted twice.
    if (toFahrenheit == isFahrenheit(c)) {
        return BSP_OK;
    }
    // The units are known to differ here, so toggling the bit selects the requested one.
    c->options ^= SENSOR_OPTION_FAHRENHEIT;
    // Reads report no value from here until the next good sample, which also keeps the restarted
    // filters from being read before they are fed. temperaturePreciseRaw stays, so request 2 can
    // still answer.
    c->temperaturePrecise = TEMP_PRECISE_INVALID;
    c->humidity = HUMI_INVALID;
    restartFilters(c);
    const int32_t offset = c->userOffsetTemperature;
    // The offset is a difference too, so it is only scaled: 5 tenths Celsius become 95 / 10 = 9
    // tenths Fahrenheit, and 9 * 5 / 9 gives 5 again on the way back.
    c->userOffsetTemperature = static_cast<tTEMP>(
        toFahrenheit ? (kFahrenheitFactor * offset + kHalfTenthInHundredths) / kTen
                     : offset * 5 / 9);
    return BSP_OK;
}

bsp_err_t ioctlLocked(strHDC1080ctx* c, eSensorIoctl request, void* data) {
    // The shared handler goes first; a request it accepts never reaches the switch.
    if (sensorSharedTemperatureIoctl(c, request, data)) {
        return BSP_OK;
    }
    switch (request) {
    case eSensorIoctlGetSupportedTypes:
        sensorStoreData(data, strSensorSupportedTypes{c->supportedTypes, c->typeArrySize});
        return BSP_OK;
    case eSensorIoctlGetRawTemperature:
        return storeSample(c, c->temperaturePrecise, 0, data);
    case eSensorIoctlGetRawTemperatureWithProductionOffset:
        return storeSample(c, c->temperaturePreciseRaw, kTen * c->productionOffsetTemperature,
                           data);
    case eSensorIoctlGetRawTemperatureWithProductionOffsetCelsiusFixed:
        // Bypasses toOutputUnit and has no check for a missing sample.
        sensorStoreData(data,
                        static_cast<tTEMP>(c->temperatureRaw + c->productionOffsetTemperature));
        return BSP_OK;
    case eSensorIoctlGetRawHumidity:
        sensorStoreData(data, c->humidityRaw);
        return BSP_OK;
    case eSensorIoctlGetCompensationOffset:
        sensorStoreData(data, compensationInOutputUnit(c));
        return BSP_OK;
    case eSensorIoctlGetUserOffsetHumi:
        sensorStoreData(data, c->userOffsetHumidity);
        return BSP_OK;
    case eSensorIoctlSetUserOffsetHumi:
        c->userOffsetHumidity = sensorDataAs<int8_t>(data);
        return BSP_OK;
    case eSensorIoctlEnablePT1FilterHumi:
        c->usePT1FilterHumi = sensorDataAs<uint8_t>(data);
        return BSP_OK;
    case eSensorIoctlGetStatusPT1FilterHumi:
        sensorStoreData(data, c->usePT1FilterHumi);
        return BSP_OK;
    case eSensorIoctlGetSensorUnit:
        // Copies the letter and its terminator, so data must have room for two bytes, whereas the
        // matching set request reads a single char.
        std::memcpy(data, isFahrenheit(c) ? "F" : "C", 2);
        return BSP_OK;
    case eSensorIoctlSetSensorUnit:
        return setUnit(c, sensorDataAs<char>(data));
    default:
        return BSP_ERR_ARG;
    }
}

strHDC1080ctx* newContext() {
    // Zeroed memory means that all offsets start at 0 and the unit is Celsius; only fields needing
    // another start value are set below.
    auto* c = static_cast<strHDC1080ctx*>(std::calloc(1, sizeof(strHDC1080ctx)));
    if (c == nullptr) {
        return nullptr;
    }
    c->semphr = BSP_MutexCreate();
    if (c->semphr == nullptr) {
        std::free(c);
        return nullptr;
    }
    c->temperaturePreciseRaw = TEMP_PRECISE_INVALID;
    c->humidityRaw = HUMI_INVALID;
    c->temperaturePrecise = TEMP_PRECISE_INVALID;
    c->humidity = HUMI_INVALID;
    c->supportedTypes = kSupportedTypes;
    c->typeArrySize = kSupportedTypeCount;
    c->timeoutMS = kSamplePeriodMs;
    c->usePT1FilterTemp = 1;
    c->usePT1FilterHumi = 1;
    restartFilters(c);
    // Starts the first period now, so the first sample is due one second later and reads report no
    // value until then.
    fixedTimeInit(&c->fixedDelay);
    return c;
}

// The port context and the mutex are reachable only through the block, so it is freed last.
// Nothing may use the context any more, the task included.
void releaseContext(strHDC1080ctx* c) {
    HDC1080_portRelease(c->ctx);
    delete c->semphr;
    std::free(c);
}

} // namespace

const strSensorFunctions hdc1080Functions = {
    HDC1080_Init, nullptr, HDC1080_Read, HDC1080_Ioctl, nullptr, nullptr,
};

bsp_err_t HDC1080_Init(const strSensorDefinition* def, void** ctx) {
    // Cleared first, so the flag stays off if memory or the port fails.
    HARDWARE_STATUS &= ~HW_STATUS_TEMPSENSOR;
    strHDC1080ctx* c = newContext();
    if (c == nullptr) {
        return BSP_ERR_NOMEM;
    }
    const bsp_err_t port = HDC1080_portInit(def, &c->ctx);
    std::printf("HDC1080_Init: %d\n", static_cast<int>(port));
    // The context has not been handed out yet, so it can be freed here, and *ctx keeps the
    // caller's value.
    if (port != BSP_OK) {
        releaseContext(c);
        return port;
    }
    *ctx = c;
    bsp_err_t result = BSP_OK;
    // Started last because the task may use the context at once. It keeps the pointer, so the
    // context must outlive it.
    if (!g_taskless.load() && posixOs_task_create(HDC1080_Task, "HDC1080Task", kTaskStack, c,
                                                  kTaskPriority, &c->taskHandle) != 1) {
        std::printf("HDC1080_runTask() failed to create Task\n");
        result = BSP_ERR_INIT;
    }
    HARDWARE_STATUS |= HW_STATUS_TEMPSENSOR;
    return result;
}

// Takes no lock: sampleLocked and readTemperature call it with the mutex already held.
bsp_err_t HDC1080_Read_Loc(const strHDC1080ctx* ctx, tTEMP_PRECISE* out) {
    if (ctx->temperaturePrecise == TEMP_PRECISE_INVALID) {
        return BSP_ERR_NOVALUE;
    }
    int32_t value = ctx->usePT1FilterTemp != 0
                        ? static_cast<int32_t>(std::lround(ctx->temperaturePT1.filteredValue))
                        : ctx->temperaturePrecise;
    const int32_t offset = ctx->userOffsetTemperature;
    // Brings the user offset to hundredths Celsius. In Fahrenheit mode, 9 tenths become 5 tenths
    // Celsius and then 50.
    value += isFahrenheit(ctx) ? (offset * 5 / 9) * kTen : kTen * offset;
    *out = value;
    return BSP_OK;
}

// The kind decides the type written through data, so the buffer must fit a tTEMP or a tHUMI. It is
// left untouched on any error.
bsp_err_t HDC1080_Read(void* ctx, eSensorTypeDefinition kind, void* data) {
    auto* c = static_cast<strHDC1080ctx*>(ctx);
    if (c == nullptr || data == nullptr) {
        return BSP_ERR_ARG;
    }
    BSP_MutexTake(c->semphr);
    bsp_err_t result = BSP_ERR_KIND;
    if (kind == BSP_SENSOR_TYPE_TEMP) {
        result = readTemperature(c, static_cast<tTEMP*>(data));
    } else if (kind == BSP_SENSOR_TYPE_HUMD) {
        result = readHumidity(c, static_cast<tHUMI*>(data));
    }
    BSP_MutexGive(c->semphr);
    return result;
}

bsp_err_t HDC1080_Ioctl(void* ctx, eSensorIoctl request, void* data) {
    auto* c = static_cast<strHDC1080ctx*>(ctx);
    if (c == nullptr || data == nullptr) {
        return BSP_ERR_ARG;
    }
    // Held for the whole request, so a unit switch cannot fall into the middle of a sample.
    BSP_MutexTake(c->semphr);
    const bsp_err_t result = ioctlLocked(c, request, data);
    BSP_MutexGive(c->semphr);
    return result;
}

void HDC1080_Sample(strHDC1080ctx* ctx) {
    BSP_MutexTake(ctx->semphr);
    sampleLocked(ctx);
    BSP_MutexGive(ctx->semphr);
}

portTickType HDC1080_Step(strHDC1080ctx* ctx) {
    BSP_MutexTake(ctx->semphr);
    if (fixedTimeMillisecondsSince(&ctx->fixedDelay) >= ctx->timeoutMS) {
        // Restarted before sampling, so the time spent on the port reads counts towards the next
        // period.
        fixedTimeInit(&ctx->fixedDelay);
        sampleLocked(ctx);
    }
    // The period counts from the start of the last sample.
    const unsigned since = fixedTimeMillisecondsSince(&ctx->fixedDelay);
    // If sampling took 40 ms, 960 remain; if it took longer than the period, the result is 0
    // instead of an unsigned wrap to a huge delay.
    const portTickType wait = since < ctx->timeoutMS ? ctx->timeoutMS - since : 0;
    BSP_MutexGive(ctx->semphr);
    return wait;
}

void HDC1080_Task(void* arg) {
    if (arg == nullptr) {
        std::printf("HDC1080_Loop failed\n");
        return;
    }
    auto* c = static_cast<strHDC1080ctx*>(arg);
    // Sleeps until the next sample is due: nothing else wakes the task.
    for (;;) {
        vTaskDelay(HDC1080_Step(c));
    }
}

#ifdef QOR_TEST_BUILD
void HDC1080_TestSetTaskless(bool taskless) { g_taskless.store(taskless); }

void HDC1080_TestSetPortRead(tHDC1080PortRead read) {
    g_portRead.store(read != nullptr ? read : HDC1080_portRead);
}

void HDC1080_TestRelease(void* ctx) {
    if (ctx != nullptr) {
        releaseContext(static_cast<strHDC1080ctx*>(ctx));
    }
}
#endif
