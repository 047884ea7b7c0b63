"""The Modbus master's map of the air-handling-unit controller: interface 0
polls one slave whose values live in function (1, 0). Every address of the
controller's tables has its variable at address + the table's offset."""

from g001_controller import (COIL_OFFSET, COILS, DISCRETE, DISCRETE_OFFSET, HOLDING,
                             HOLDING_DATES, HOLDING_OFFSET, HOLDING_TIMES, INPUT_DATES,
                             INPUT_OFFSET, INPUT_STRINGS, INPUT_TIMES, INPUTS)
from vmsource import MbInterface, MbRow, MbSlave

# Registers of the input strings: one character per register. The first two
# strings are the unit name and a status text; the others are names of
# twenty characters each.
STRING_REGISTERS = {1028: 12, 1050: 40}
NAME_REGISTERS = 20


def bit_rows(addresses, offset):
    return [MbRow(a, a + offset) for a in addresses]


def register_row(address, offset, times, dates, strings):
    if address in strings:
        count = STRING_REGISTERS.get(address, NAME_REGISTERS)
        return MbRow(address, address + offset, count, "string", encoding="ASCII_1BPR")
    if address in times:
        return MbRow(address, address + offset, kind="time")
    if address in dates:
        return MbRow(address, address + offset, kind="date")
    return MbRow(address, address + offset)


def register_rows(addresses, offset, times=(), dates=(), strings=()):
    return [register_row(a, offset, set(times), set(dates), set(strings)) for a in addresses]


CONTROLLER = MbSlave(
    1, 0,
    coils=bit_rows(COILS, COIL_OFFSET),
    discrete=bit_rows(DISCRETE, DISCRETE_OFFSET),
    inputs=register_rows(INPUTS, INPUT_OFFSET, INPUT_TIMES, INPUT_DATES, INPUT_STRINGS),
    holding=register_rows(HOLDING, HOLDING_OFFSET, HOLDING_TIMES, HOLDING_DATES))

MASTER = [MbInterface(0, [CONTROLLER])]
