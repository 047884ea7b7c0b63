#pragma once
// Conversion between relative and absolute humidity with the Magnus formula,
// used to carry a humidity reading over to another temperature.

// Grams of water per cubic metre at relativeHumidity percent and celsius degrees.
float relativeToAbsoluteHumidity(double relativeHumidity, double celsius);
// Percent relative humidity of absoluteHumidity (g/m3) at celsius degrees.
float absoluteToRelativeHumidity(double absoluteHumidity, double celsius);
