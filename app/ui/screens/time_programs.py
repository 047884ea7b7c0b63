# Time programmes: the switching tables of channels 0-6 (screens 16-22) with
# their day types as graphs and an editor of one day type's points, the
# holiday periods (23) and the edit screens of the switching points (24-30
# for channels 0-6, 31 copies channel 0 to the others).
from graphs import (CHANNEL_TITLES, DAY_TYPE_SV, POINT_SV, editor_rows, overview_rows,
                    state_events, text_row)
from parts import BAR_HEIGHT, BAR_Y, NAV_WIDTH, SCREEN_CONTROL_BASE, nav_button, screen
from uisource import Action, InputScreenVar, Screen

CHANNELS = 7
TABLE_SCREEN = 16
EDIT_SCREEN = 24
EDIT_TITLES = {24: "ui.title.timer_ec1_edit", 25: "ui.title.timer_ec2_edit",
               26: "ui.title.timer_ec3_edit", 27: "ui.title.timer_ec3_edit",
               28: "ui.title.timer_edit", 29: "ui.title.timer_ec1_edit",
               30: "ui.title.timer_edit", 31: "ui.title.timer_edit"}
GRAPHS = SCREEN_CONTROL_BASE + 100  # rows of the graphs: 8292...
EDITOR = SCREEN_CONTROL_BASE + 120  # the editor's container and contents: 8312...
STEPS = SCREEN_CONTROL_BASE + 160
# The day-type and point buttons sit in the free part of the navigation bar.
STEP_BUTTONS = [("PAGE_UP", "CA_DECSCREENVAR", DAY_TYPE_SV),
                ("PAGE_DOWN", "CA_INCSCREENVAR", DAY_TYPE_SV),
                ("PAGE_LEFT", "CA_DECSCREENVAR", POINT_SV),
                ("PAGE_RIGHT", "CA_INCSCREENVAR", POINT_SV)]
FIRST_STEP_X = 4 * NAV_WIDTH


def step_rows():
    return [nav_button(FIRST_STEP_X + NAV_WIDTH * n, BAR_Y, NAV_WIDTH, BAR_HEIGHT, STEPS + n,
                       icon, Action(code, InputScreenVar(sv)))
            for n, (icon, code, sv) in enumerate(STEP_BUTTONS)]


def channel_table(channel):
    table = screen(Screen, TABLE_SCREEN + channel, "ui.title.time_channel_table",
                   "ui.desc.channel_%d" % channel)
    table.widgets += [text_row(4, 0, 300, 18, GRAPHS - 1, CHANNEL_TITLES[channel])]
    table.widgets += overview_rows(channel, GRAPHS, 0, 18, 480, 38, 2)
    table.widgets += editor_rows(channel, EDITOR, 138)
    table.widgets += step_rows()
    table.events += state_events(channel, EDITOR)
    return table


SCREENS = (
    [channel_table(n) for n in range(CHANNELS)]
    + [screen(Screen, TABLE_SCREEN + CHANNELS, "ui.title.time_channel_table", "ui.desc.holidays")]
    + [screen(Screen, EDIT_SCREEN + n, EDIT_TITLES[EDIT_SCREEN + n], "ui.desc.channel_edit_%d" % n)
       for n in range(CHANNELS)]
    + [screen(Screen, EDIT_SCREEN + CHANNELS, EDIT_TITLES[EDIT_SCREEN + CHANNELS],
              "ui.desc.timer_copy")]
)
