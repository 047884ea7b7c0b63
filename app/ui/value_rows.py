# Rows of the screens that change values: a value that opens the keypad
# when tapped, "-" and "+" beside it, and text buttons that run actions.
from displays import SHOWN, value_display
from parts import CENTRED
from uisource import Action, ButtonInfo, DapArray, VmVal, Widget

ROW_HEIGHT = 44
STEP_WIDTH = 44  # the "-" and "+" keys
GAP = 4
TEXT_FONT = "LATO_18"
SMALL_FONT = "LATO_14"
KEY_FACE = "MENU"
HIDDEN = 0  # created invisible; an action shows it


def source(dap):
    return DapArray([dap])


def text_button(x, y, w, h, id, text, actions, font=TEXT_FONT, wflags=SHOWN):
    return Widget("OBJ_BUTTON", x, y, w, h, id, font=font, color="TEXT", wflags=wflags,
                  cflags=CENTRED, actions=actions, options=ButtonInfo(text, KEY_FACE))


def icon_button(x, y, w, h, id, bitmap, actions):
    return Widget("OBJ_BUTTON", x, y, w, h, id, bitmap=bitmap, wflags=SHOWN, cflags=CENTRED,
                  actions=actions, options=ButtonInfo(button_type=KEY_FACE))


def shown_value(x, y, w, id, dap, template, font=TEXT_FONT, h=ROW_HEIGHT, actions=()):
    """A value display; actions run when it is tapped."""
    display = value_display(x, y, w, h, id, dap, template, font=font)
    display.actions = list(actions)
    return display


def entry(x, y, w, id, dap, template, font=TEXT_FONT, h=ROW_HEIGHT):
    """A value that opens its dialog (keypad, keyboard, toggle) when tapped."""
    return shown_value(x, y, w, id, dap, template, font, h,
                       [Action("CA_INPUTVMVAL", source(dap))])


def stepper(x, y, w, id, dap, template, font=TEXT_FONT, input=True, key=STEP_WIDTH):
    """"-", the value (tapping it opens the keypad when input) and "+": ids
    id (value), id + 1 ("-") and id + 2 ("+")."""
    inner = w - 2 * (key + GAP)
    value_x = x + key + GAP
    value = (entry(value_x, y, inner, id, dap, template, font) if input
             else shown_value(value_x, y, inner, id, dap, template, font))
    return [
        value,
        icon_button(x, y, key, ROW_HEIGHT, id + 1, "MINUS",
                    [Action("CA_DECVMVAL", VmVal(source(dap)))]),
        icon_button(x + w - key, y, key, ROW_HEIGHT, id + 2, "PLUS",
                    [Action("CA_INCVMVAL", VmVal(source(dap)))]),
    ]


def on_off(x, y, w, id, dap, template, font=TEXT_FONT, on=1, off=0, key=64):
    """The value with "On" and "Off" keys (CA_SETVMVAL): ids id .. id + 2."""
    inner = w - 2 * (key + GAP)
    return [
        shown_value(x, y, inner, id, dap, template, font),
        text_button(x + inner + GAP, y, key, ROW_HEIGHT, id + 1, "edit.on",
                    [Action("CA_SETVMVAL", VmVal(source(dap), on))], font=SMALL_FONT),
        text_button(x + w - key, y, key, ROW_HEIGHT, id + 2, "edit.off",
                    [Action("CA_SETVMVAL", VmVal(source(dap), off))], font=SMALL_FONT),
    ]
