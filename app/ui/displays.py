# Rows that show values: value displays and bitmaps chosen by a value.
from uisource import (VMD_ADD_UNIT, VMD_LOW_FRACT, VMD_LOWER_TEXT, Action, BitmapMap,
                      ButtonInfo, DapArray, ValueDisplay, Widget)

LEFT_MIDDLE = 0 | 12  # the kit's left and vertically centred text
TEXT_INSET = 8  # the text's distance from the face's left edge
SHOWN = 0x2  # the kit's create flag of a visible window
# The unit is appended and the fraction digits lowered; " °C" has a capital
# letter, which the fonts do not carry raised, so the unit stays as it is.
NUMBER = VMD_ADD_UNIT | VMD_LOW_FRACT


def value_display(x, y, w, h, id, dap, template=None, flags=NUMBER, font="LATO_18",
                  lower=False, source=None, title=0):
    """A display of the variable dap inside the template (a text key with
    "#value", or a date pattern); lower adds "unit address / function".
    source, a data source, stands for dap (its screen variable picks the
    variable shown); title is the id of a control showing that variable's name."""
    if lower:
        flags |= VMD_LOWER_TEXT
    options = ValueDisplay(source or DapArray([dap]),
                           ButtonInfo(template, "MENU", (TEXT_INSET, 0)), title=title,
                           flags=flags, lower_font="LATO_14" if lower else None,
                           lower_color="TEXT" if lower else None)
    return Widget("OBJ_VMDISPLAY", x, y, w, h, id, font=font, color="TEXT", wflags=SHOWN,
                  cflags=LEFT_MIDDLE, options=options)


def bit_bitmap(x, y, size, id, dap, rows, own=None):
    """A size x size icon chosen by the value of dap: rows are (value, bitmap
    name); other values show own (None: nothing)."""
    return Widget("OBJ_BMP", x, y, size, size, id, bitmap=own, wflags=SHOWN,
                  options=BitmapMap(DapArray([dap]), rows))


def setting_row(x, y, id, dap, width=220):
    """The name of the variable dap (id) above a display of its value (id + 1)
    that opens the variable's input dialog when touched."""
    name = Widget("OBJ_TEXT", x, y, width, 20, id, font="LATO_14", color="TEXT", wflags=SHOWN,
                  cflags=LEFT_MIDDLE)
    value = value_display(x, y + 20, width, 36, id + 1, dap, flags=VMD_ADD_UNIT)
    value.options.title = id
    value.actions = [Action("CA_INPUTVMVAL", DapArray([dap]))]
    return [name, value]
