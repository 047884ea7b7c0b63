from vmsource import Unit

# The panel itself (unit 0) and under its bus id 257 (device type 4,
# address 1): both use the same group array.
UNITS = [
    Unit(0, "MMI", "MMI"),
    Unit(257, "MMI", "MMI"),
]
