# The controller's values the shipped screens show and change, as the
# data-access points (unit, group, function, variable) of the panel's
# variables that the Modbus master fills. Each register has one meaning.

# Measured values.
SUPPLY_AIR = (0, 1, 0, 40290)
EXTRACT_AIR = (0, 1, 0, 40291)
OUTDOOR_AIR = (0, 1, 0, 40292)
EXHAUST_AIR = (0, 1, 0, 40293)
ROOM_AIR = (0, 201, 1, 35601)

# Setpoints and limits of the temperature control, 1 decimal, step 0.5 K.
SUPPLY_SETPOINT = (0, 1, 0, 31037)
EXTRACT_SETPOINT = (0, 1, 0, 31038)
ROOM_SETPOINT = (0, 1, 0, 31039)
SUPPLY_MIN = (0, 1, 0, 31040)
SUPPLY_MAX = (0, 1, 0, 31041)
CO2_SETPOINT = (0, 1, 0, 30503)

# The heating and cooling controllers: proportional bands and integral times.
HEAT_PBAND = (0, 1, 0, 30504)
HEAT_ITIME = (0, 1, 0, 30505)
COOL_PBAND = (0, 1, 0, 30506)
COOL_ITIME = (0, 1, 0, 30507)

# Fan compensation: outdoor temperatures where it starts and ends, reduction.
FANCOMP_START = (0, 1, 0, 31042)
FANCOMP_END = (0, 1, 0, 31043)
FANCOMP_REDUCTION = (0, 1, 0, 30508)

# Operating mode (Off, Auto, Manual, Service) and the summer/winter coil.
OPERATING_MODE = (0, 1, 0, 31566)
SUMMER_WINTER = (0, 1, 0, 10501)
