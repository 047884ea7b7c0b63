/*
 * Smooths a sampled value by moving the output a fixed fraction towards each new sample.
 */
#include "pt1.h"

namespace {
constexpr double kMillisecondsPerSecond = 1000.0;
} // namespace

void initPT1(PT1* filter, uint16_t tau, uint16_t intervalMSec) {
    filter->tau = tau;
    filter->intervalMSec = intervalMSec;
    filter->InitPT1 = 0;
}

void PT1AddValue(PT1* filter, double value) {
    filter->unfilteredValue = value;
    if (filter->InitPT1 == 0) {
        filter->filteredValue = value;
        filter->InitPT1 = 1;
        return;
    }
    // With tau 10 and 250 ms, k is 0.025: a step from 20 to 30 first yields 20.25.
    const double k = (filter->intervalMSec / kMillisecondsPerSecond) / filter->tau;
    filter->filteredValue = (1.0 - k) * filter->filteredValue + k * value;
}
