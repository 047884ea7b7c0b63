#pragma once
// First-order low-pass filter (PT1) for sensor values sampled at a fixed interval.

#include <cstdint>

typedef struct PT1 {
    double filteredValue;   // the filter's output
    double unfilteredValue; // the last value fed
    uint16_t tau;           // time constant in seconds
    uint16_t intervalMSec;  // sampling interval in milliseconds
    int8_t InitPT1;         // 0 until the first value arrived
} PT1;

// Sets the time constant and interval and empties the filter.
void initPT1(PT1* filter, uint16_t tau, uint16_t intervalMSec);
// Feeds one sample: the first after initPT1 passes through, later ones move
// the output by k = (intervalMSec / 1000) / tau towards the sample.
void PT1AddValue(PT1* filter, double value);
