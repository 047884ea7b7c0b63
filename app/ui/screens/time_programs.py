# Time programmes: the switching tables of channels 0-6 (screens 16-22),
# the holiday periods (23) and the edit screens of the switching points
# (24-30 for channels 0-6, 31 copies channel 0 to the others).
from parts import screen
from uisource import Screen

CHANNELS = 7
TABLE_SCREEN = 16
EDIT_SCREEN = 24
EDIT_TITLES = {24: "ui.title.timer_ec1_edit", 25: "ui.title.timer_ec2_edit",
               26: "ui.title.timer_ec3_edit", 27: "ui.title.timer_ec3_edit",
               28: "ui.title.timer_edit", 29: "ui.title.timer_ec1_edit",
               30: "ui.title.timer_edit", 31: "ui.title.timer_edit"}

SCREENS = (
    [screen(Screen, TABLE_SCREEN + n, "ui.title.time_channel_table", "ui.desc.channel_%d" % n)
     for n in range(CHANNELS)]
    + [screen(Screen, TABLE_SCREEN + CHANNELS, "ui.title.time_channel_table", "ui.desc.holidays")]
    + [screen(Screen, EDIT_SCREEN + n, EDIT_TITLES[EDIT_SCREEN + n], "ui.desc.channel_edit_%d" % n)
       for n in range(CHANNELS)]
    + [screen(Screen, EDIT_SCREEN + CHANNELS, EDIT_TITLES[EDIT_SCREEN + CHANNELS],
              "ui.desc.timer_copy")]
)
