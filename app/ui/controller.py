import importlib.util as _importlib_util
import os as _os

# What the shipped screens show of the controller's registers (function
# (1, 0), filled by the Modbus master) and of the panel's own sensors: one
# meaning per register, recorded once here. Holding registers 0-495 (time
# programmes, holiday dates) and the comfort-setpoint table stay reserved.

# Data-access points (unit, group, function, variable); the panel's own unit
# 0 holds the controller's mirror.
PANEL = 0

# Measured air temperatures (input registers, 1 decimal, " °C").
SUPPLY_AIR = (PANEL, 1, 0, 40290)
EXTRACT_AIR = (PANEL, 1, 0, 40291)
OUTDOOR_AIR = (PANEL, 1, 0, 40292)
EXHAUST_AIR = (PANEL, 1, 0, 40293)
# The panel's room sensor (read level 0).
ROOM_AIR = (PANEL, 201, 1, 35601)
# Date of the next service (input register).
NEXT_SERVICE = (PANEL, 1, 0, 41047)
# Fan state bits (discrete inputs).
SUPPLY_FAN_ON = (PANEL, 1, 0, 20003)
EXTRACT_FAN_ON = (PANEL, 1, 0, 20004)
SUPPLY_FAN_FAULT = (PANEL, 1, 0, 20005)
EXTRACT_FAN_FAULT = (PANEL, 1, 0, 20006)
# Fan stage (holding register, 0..3): 0 off, 1 low, 2 normal, 3 high.
FAN_STAGE = (PANEL, 1, 0, 31567)
# Fan speeds and the damper (holding registers, percent; the panel writes
# the damper).
SUPPLY_FAN_SPEED = (PANEL, 1, 0, 31543)
EXTRACT_FAN_SPEED = (PANEL, 1, 0, 31544)
DAMPER = (PANEL, 1, 0, 31545)

# Setpoints and limits of the temperature control, 1 decimal, step 0.5 K.
SUPPLY_SETPOINT = (PANEL, 1, 0, 31037)
EXTRACT_SETPOINT = (PANEL, 1, 0, 31038)
ROOM_SETPOINT = (PANEL, 1, 0, 31039)
SUPPLY_MIN = (PANEL, 1, 0, 31040)
SUPPLY_MAX = (PANEL, 1, 0, 31041)
CO2_SETPOINT = (PANEL, 1, 0, 30503)

# The heating and cooling controllers: proportional bands and integral times.
HEAT_PBAND = (PANEL, 1, 0, 30504)
HEAT_ITIME = (PANEL, 1, 0, 30505)
COOL_PBAND = (PANEL, 1, 0, 30506)
COOL_ITIME = (PANEL, 1, 0, 30507)

# Fan compensation: outdoor temperatures where it starts and ends, reduction.
FANCOMP_START = (PANEL, 1, 0, 31042)
FANCOMP_END = (PANEL, 1, 0, 31043)
FANCOMP_REDUCTION = (PANEL, 1, 0, 30508)

# Operating mode (Off, Auto, Manual, Service) and the summer/winter coil.
OPERATING_MODE = (PANEL, 1, 0, 31566)
SUMMER_WINTER = (PANEL, 1, 0, 10501)
# Manual operation (coil, VMT_BOOL): the controller follows the panel's settings.
MANUAL_COIL = (PANEL, 1, 0, 10502)

# The time programmes (app/vm/g001_controller.py lays the registers out and
# tools/simcontroller serves them): switching times at holding 64c + 16t + k
# for channel c, day type t and point k; channel 0's comfort setpoints and
# the setpoint shift.
_LAYOUT_PATH = _os.path.join(_os.path.dirname(_os.path.abspath(__file__)), "..", "vm",
                             "g001_controller.py")
_spec = _importlib_util.spec_from_file_location("controller_layout", _LAYOUT_PATH)
_layout = _importlib_util.module_from_spec(_spec)
_spec.loader.exec_module(_layout)

CHANNELS, DAY_TYPES, POINTS = _layout.CHANNELS, _layout.DAY_TYPES, _layout.POINTS
UNUSED_POINT_MINUTES = 1500  # the controller's 2500 (hhmm) of an unused point
NO_TIME_MINUTES = 1441  # a cleared point: beyond the day, the series ends there
SETPOINT_SHIFT = (PANEL, 1, 0, _layout.HOLDING_OFFSET + _layout.SETPOINT_SHIFT)


def switching_time_dap(channel, day_type, point):
    return (PANEL, 1, 0, _layout.HOLDING_OFFSET + _layout.switching_time(channel, day_type, point))


def comfort_setpoint_dap(day_type, point):
    return (PANEL, 1, 0, _layout.HOLDING_OFFSET + _layout.comfort_setpoint(day_type, point))
