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
