# The air-handling-unit panel: version tags and the device types it knows.
APP_VERSION = "TRV003000"
SOFTWARE_VERSION = 0x00030000
DEVICE_TYPE = 4
DEVICES = {"MMI": 4}
