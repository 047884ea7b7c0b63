import importlib.util as _importlib_util
import os as _os

# Values of the air-handling-unit controller that the screens show, by the
# data-access point of their register (group 1, function 0 of the panel).
SUPPLY_AIR = (0, 1, 0, 40290)  # input register 290, 0.1 degC
EXTRACT_AIR = (0, 1, 0, 40291)  # input register 291, 0.1 degC
SUPPLY_FAN_SPEED = (0, 1, 0, 31543)  # holding register 1543, percent
EXTRACT_FAN_SPEED = (0, 1, 0, 31544)  # holding register 1544, percent
DAMPER = (0, 1, 0, 31545)  # holding register 1545, percent, written by the panel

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
SETPOINT_SHIFT = (0, 1, 0, _layout.HOLDING_OFFSET + _layout.SETPOINT_SHIFT)


def switching_time_dap(channel, day_type, point):
    return (0, 1, 0, _layout.HOLDING_OFFSET + _layout.switching_time(channel, day_type, point))


def comfort_setpoint_dap(day_type, point):
    return (0, 1, 0, _layout.HOLDING_OFFSET + _layout.comfort_setpoint(day_type, point))
