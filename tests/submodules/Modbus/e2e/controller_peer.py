#!/usr/bin/python3
"""A pymodbus controller for the master's end-to-end tests: sparse blocks
that hold exactly the registers and bits of the shipped master map (string
rows: all their registers), so any other address answers exception 2, and a
context that logs "fc address count" per request, refuses chosen (function
code, address) pairs and can hold the read of holding register 0.

usage: controller_peer.py PORT LOG
Commands on standard input, one answer line each:
  refuse FC ADDRESS    validate refuses that pair from now on
  hold                 the next read of holding register 0 waits ...
  release              ... until this
  value TABLE ADDRESS  "ok <value>" (TABLE: co, di, hr, ir)
"""

import os
import sys
import threading

ROOT = os.environ.get("QOR_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "appgen"))

import loader  # noqa: E402

HOLD_LIMIT = 20.0  # a held read goes on after this many seconds in any case
# Values the tests decode: times, dates, a name, a coil, a negative number.
VALUES = {"hr": {0: 1230, 448: 229, 449: 1301, 450: 1231, 1037: 0xFFFB}, "co": {501: 1},
          "ir": {}}
for index, char in enumerate("AHU 1"):
    VALUES["ir"][1028 + index] = ord(char)


def addresses(rows):
    out = []
    for row in rows:
        out.extend(range(row.address, row.address + row.elements))
    return out


def main(port, log_path):
    from pymodbus.datastore import (ModbusServerContext, ModbusSlaveContext,
                                    ModbusSparseDataBlock)
    from pymodbus.server import StartSerialServer
    from pymodbus.transaction import ModbusRtuFramer

    app = loader.load(os.path.join(ROOT, "app"), None, codes_required=False)
    slave = app.modbus_master[0].slaves[0]
    tables = {"co": slave.coils, "di": slave.discrete, "hr": slave.holding, "ir": slave.inputs}
    blocks = {name: ModbusSparseDataBlock({a: VALUES.get(name, {}).get(a, 0)
                                           for a in addresses(rows)})
              for name, rows in tables.items()}
    refused = set()
    released = threading.Event()
    released.set()
    log = open(log_path, "a", buffering=1)

    class Context(ModbusSlaveContext):
        def validate(self, fc_as_hex, address, count=1):
            log.write("%d %d %d\n" % (fc_as_hex, address, count))
            if (fc_as_hex, address) in refused:
                return False
            return super().validate(fc_as_hex, address, count)

        def getValues(self, fc_as_hex, address, count=1):
            if fc_as_hex == 3 and address == 0 and not released.is_set():
                released.wait(HOLD_LIMIT)
            return super().getValues(fc_as_hex, address, count)

    context = Context(zero_mode=True, **blocks)

    def commands():
        for line in sys.stdin:
            words = line.split()
            if words[:1] == ["refuse"]:
                refused.add((int(words[1]), int(words[2])))
                print("ok", flush=True)
            elif words[:1] == ["hold"]:
                released.clear()
                print("ok", flush=True)
            elif words[:1] == ["release"]:
                released.set()
                print("ok", flush=True)
            elif words[:1] == ["value"]:
                print("ok %d" % blocks[words[1]].getValues(int(words[2]), 1)[0], flush=True)
            else:
                print("err", flush=True)

    threading.Thread(target=commands, daemon=True).start()
    print("serving", flush=True)
    StartSerialServer(context=ModbusServerContext(slaves={255: context}, single=False),
                      framer=ModbusRtuFramer, port=port, baudrate=19200)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
