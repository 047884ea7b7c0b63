# Values of the air-handling-unit controller that the screens show, by the
# data-access point of their register (group 1, function 0 of the panel).
SUPPLY_AIR = (0, 1, 0, 40290)  # input register 290, 0.1 degC
EXTRACT_AIR = (0, 1, 0, 40291)  # input register 291, 0.1 degC
SUPPLY_FAN_SPEED = (0, 1, 0, 31543)  # holding register 1543, percent
EXTRACT_FAN_SPEED = (0, 1, 0, 31544)  # holding register 1544, percent
DAMPER = (0, 1, 0, 31545)  # holding register 1545, percent, written by the panel
