# The plant's status pages (added): the last alarm, the user level and the
# clock above a container of three pages that the page buttons choose: the
# air temperatures, the fan speeds and the damper.
from controller import DAMPER, EXTRACT_AIR, EXTRACT_FAN_SPEED, SUPPLY_AIR, SUPPLY_FAN_SPEED
from parts import (BAR_HEIGHT, BAR_Y, CENTRED, NAV_FACE, NAV_WIDTH, SCREEN_CONTROL_BASE, SHOWN,
                   nav_button, screen)
from uisource import (Action, Bar, BarMap, Clock, Cmp, Condition, Container, Content, DapArray,
                      Gauge, InputScreenVar, Pointer, Screen, Slider, StaticText, StatusDisplay,
                      StatusPart, VMD_ADD_UNIT, ValueDisplay, VmEvent, VmVal, Widget)
from titles import named

PLANT_PAGE_SV = 23  # (0, 80, 5, 23): the page shown
PLANT_PAGE = (0, 80, 5, PLANT_PAGE_SV)
LAST_ALARM = (0, 0, 0, 29042)  # the first active-alarm slot
BASE = SCREEN_CONTROL_BASE + 16  # below: the navigation bar
LEFT_ALIGNED_MIDDLE = 12  # the kit's left and vertically centred text alignment
RIGHT_ALIGNED_MIDDLE = 1 | 12
SLIDER_COPY = 0x10  # CA_COPYVMVAL: the source is a control's value
DAMPER_NEARLY_OPEN = 90  # percent
NO_VALUE = 0xFF  # the byte registers' marker before the first answer

ALARM_ICONS = ["OK", "INFO", "WARNING", "ALARM_ACTIVE", "FAULT"]  # by alarm level 0-4
USER_ICONS = ["LOCKED"] + ["UNLOCKED"] * 7  # by user level 0-7


def text(x, y, w, h, id, key=None, font="LATO_14", align=LEFT_ALIGNED_MIDDLE, wflags=SHOWN):
    return Widget("OBJ_TEXT", x, y, w, h, id, font=font, color="TEXT", wflags=wflags,
                  cflags=align, options=StaticText(text=key) if key else None)


def status_rows():
    status = StatusDisplay(DapArray([LAST_ALARM]), ALARM_ICONS, USER_ICONS, button=NAV_FACE,
                           alarm=StatusPart(4, 28), user=StatusPart(36, 28),
                           timeout=StatusPart(70, 90, LEFT_ALIGNED_MIDDLE))
    return [
        Widget("OBJ_STATUS", 0, 0, 300, 32, BASE, font="LATO_14", color="TEXT", wflags=SHOWN,
               options=status),
        Widget("OBJ_CLOCK", 300, 0, 180, 32, BASE + 1, font="LATO_18", color="TEXT",
               wflags=SHOWN, cflags=CENTRED, options=Clock("clock.template", NAV_FACE)),
    ]


def air_page():
    ids = BASE + 10
    # The rings of the kit's gauge defaults: the value arc inside the scale,
    # the arc pointer outside it. The extract air shows only its arc pointer:
    # value arcs of its own would hide the supply air's.
    rings = dict(arc_offset=-5, arc_width=10, arc_pointer_offset=5, arc_pointer_width=10)
    gauge = Gauge([
        Pointer(DapArray([SUPPLY_AIR]), text_id=ids + 1, needle="NEEDLE_DEFAULT",
                arc_start="ACCENT", arc_end="INACTIVE", **rings),
        Pointer(DapArray([EXTRACT_AIR]), text_id=ids + 2, arc_start="TRANSPARENT",
                arc_end="TRANSPARENT", arc_pointer="ALARM", **rings),
    ], mode=1, show_numbers=True, show_unit=True, start_angle=200, end_angle=340,
        scale_width=2, mark_length=10, tick_length=5, label_arc_width=2)
    # The bars' percentages go to the right end of the name rows: the flex
    # painter's white text would sit on the light part of the bar.
    bar = lambda y, id, source, text_id: Widget(  # noqa: E731
        "OBJ_PROGBAR", 200, y, 270, 24, id, font="LATO_14", wflags=SHOWN,
        options=Bar([BarMap(DapArray([source]), text_id=text_id)], mode=0, scale_width=6))
    return Content([
        Widget("OBJ_TACHO", 10, 5, 180, 180, ids, font="LATO_14", wflags=SHOWN, options=gauge),
        text(200, 0, 270, 20, ids + 3, "plant.supplyAir"),
        text(390, 0, 80, 20, ids + 7, align=RIGHT_ALIGNED_MIDDLE),
        text(200, 20, 270, 30, ids + 1, font="LATO_18"),
        text(200, 50, 270, 20, ids + 4, "plant.extractAir"),
        text(390, 50, 80, 20, ids + 8, align=RIGHT_ALIGNED_MIDDLE),
        text(200, 70, 270, 30, ids + 2, font="LATO_18"),
        bar(120, ids + 5, SUPPLY_AIR, ids + 7),
        bar(160, ids + 6, EXTRACT_AIR, ids + 8),
    ])


def fans_page():
    ids = BASE + 20
    rows = []
    for n, (x, source, name) in enumerate([(90, SUPPLY_FAN_SPEED, "plant.supplyFan"),
                                           (290, EXTRACT_FAN_SPEED, "plant.extractFan")]):
        bar = Bar([BarMap(DapArray([source]), text_id=ids + 4 * n + 1, start_color="OK",
                          end_color="INACTIVE")], mode=1, align=1, scale_width=8)
        rows += [
            Widget("OBJ_PROGBAR", x, 5, 60, 150, ids + 4 * n, font="LATO_14", wflags=SHOWN,
                   options=bar),
            text(x - 50, 158, 160, 20, ids + 4 * n + 1, font="LATO_18", align=CENTRED),
            text(x - 50, 178, 160, 20, ids + 4 * n + 2, name, align=CENTRED),
        ]
    return Content(rows)


def damper_page():
    ids = BASE + 30
    warning = ids + 3
    damper = DapArray([DAMPER])
    open_now = [Cmp("VMCMP_GT", DAMPER_NEARLY_OPEN), Cmp("VMCMP_NE", NO_VALUE)]
    not_open = [Cmp("VMCMP_LTE", DAMPER_NEARLY_OPEN), Cmp("VMCMP_EQ", NO_VALUE)]
    slider = Widget("OBJ_SLIDER", 40, 50, 400, 60, ids, wflags=SHOWN,
                    options=Slider(damper, tick_size=6, num_ticks=11),
                    actions=[Action("CA_COPYVMVAL", VmVal(damper, ids, SLIDER_COPY))])
    return Content([
        text(40, 20, 400, 24, ids + 1, "plant.damper", font="LATO_18"),
        slider,
        Widget("OBJ_VMDISPLAY", 40, 120, 400, 40, ids + 2, font="LATO_18", color="TEXT",
               wflags=SHOWN, cflags=CENTRED,
               options=ValueDisplay(damper, NAV_FACE, flags=VMD_ADD_UNIT)),
        text(40, 165, 400, 30, warning, "plant.damperOpen", font="LATO_18", wflags=0),
    ], events=[
        VmEvent([Condition(damper, open_now, combine="AND")],
                actions=[Action("CA_SHOWCONTROL", warning)]),
        VmEvent([Condition(damper, not_open)], actions=[Action("CA_HIDECONTROL", warning)]),
    ])


def page_rows():
    pages = Container([air_page(), fans_page(), damper_page()], PLANT_PAGE)
    step = lambda x, id, icon, code: nav_button(  # noqa: E731
        x, BAR_Y, NAV_WIDTH, BAR_HEIGHT, id, icon, Action(code, InputScreenVar(PLANT_PAGE_SV)))
    return [
        Widget("OBJ_CONTAINER", 0, 34, 480, 198, BASE + 2, color="TRANSPARENT", wflags=SHOWN,
               options=pages),
        step(160, BASE + 3, "PAGE_LEFT", "CA_DECSCREENVAR"),
        step(272, BASE + 4, "PAGE_RIGHT", "CA_INCSCREENVAR"),
    ]


def _plant_screen():
    plant = screen(Screen, 33, "ui.title.plant", "ui.desc.plant", added=True)
    plant.widgets += status_rows() + page_rows()
    return plant


SCREENS = [_plant_screen()]

# Each screen with its name in its bar.
SCREENS = named(SCREENS)
