# Rows that list things: browser lists with their step buttons and the paged
# variable list with the row controls each of its rows shows.
import functools

from parts import SHOWN
from uisource import Action, ButtonInfo, ListOptions, VarList, Widget

LEFT_MIDDLE = 0 | 12  # the kit's left and vertically centred text
CENTRED = 2 | 12  # horizontally and vertically centred
FONT = "LATO_14"
ROW_HEIGHT = 30  # a row window of the paged list: 32 px per row less 2
TEXT_INSET = 4  # a row text's distance from its control's left edge
ICON_SIZE = 32
# The row controls end 4 px before the paged list's scroll bar (335 px list,
# 15 px bar): the value and its step buttons, or one wide control, from x 170.
VALUE_X = 170
WIDE_WIDTH = 146
STEP_SIZE = 28  # the value's decrement and increment buttons
STEP_WIDTH, STEP_HEIGHT = 72, 40  # the up and down buttons under a browser list
# Screen variables of the preferences' screen-variable function (0/80/5).
FUNCTION_SV = 20  # unit, group and function the browser lists select
GROUP_SV = 21  # display group (-1: all variables)
SENSOR_SV = 22
ALARM_FUNCTION_SV = 27


def browser_list(x, y, w, h, id, list_type, source, rows=5, next=0, previous=0):
    """A list box over a list source, with the selection frame."""
    return Widget("OBJ_LIST", x, y, w, h, id, font=FONT, color="TEXT", wflags=SHOWN,
                  options=ListOptions(list_type, rows, source, frame=1, next=next,
                                      previous=previous))


def step_button(x, y, w, h, id, code, target, bitmap):
    """A button that moves the list control target (CA_INCPOS, CA_DECPOS)."""
    return Widget("OBJ_BUTTON", x, y, w, h, id, bitmap=bitmap, wflags=SHOWN, cflags=CENTRED,
                  actions=[Action(code, target)], options=ButtonInfo(button_type="MENU"))


def _control(x, w, id, cflags=LEFT_MIDDLE, bitmap=None, image_offset=(0, 0), text=None,
             h=ROW_HEIGHT):
    """A row control on the flat face of the skins (a button without a type
    would take the kit's default face)."""
    return Widget("OBJ_BUTTON", x, 0, w, h, id, font=FONT, color="TEXT", bitmap=bitmap,
                  wflags=SHOWN, cflags=cflags,
                  options=ButtonInfo(text=text, button_type="MENU", text_offset=(TEXT_INSET, 0),
                                     image_offset=image_offset))


NAME_WIDTH = 112
ID_WIDTH = 54


def var_list_rows(first_id, name_width=NAME_WIDTH, row_height=ROW_HEIGHT):
    """The row controls, relative to their row: name and id labels, then the
    value with its step buttons or one wide control by the variable's type.
    A wider name column moves the others right; a taller row fits a name of
    two lines."""
    value_x = VALUE_X + name_width - NAME_WIDTH
    control = functools.partial(_control, h=row_height)

    wide = [control(value_x, WIDE_WIDTH, first_id + 5 + n) for n in range(7)]
    # The list control's arrow sits at its right end, beside the left-aligned text.
    wide[1] = control(value_x, WIDE_WIDTH, first_id + 6, bitmap="PAGE_DOWN",
                      image_offset=(WIDE_WIDTH - ICON_SIZE, 0))
    # A bool shows one of two fixed texts: the one for true or the one for false.
    wide[2] = control(value_x, WIDE_WIDTH, first_id + 7, text="val.on")
    wide[3] = control(value_x, WIDE_WIDTH, first_id + 8, text="val.off")
    return dict(
        name=control(0, name_width, first_id),
        id=control(name_width + 2, ID_WIDTH, first_id + 1, CENTRED),
        numeric=(control(value_x, STEP_SIZE, first_id + 2, CENTRED, "MINUS"),
                 control(value_x + STEP_SIZE + 2, WIDE_WIDTH - 2 * STEP_SIZE - 4,
                         first_id + 3, CENTRED),
                 control(value_x + WIDE_WIDTH - STEP_SIZE, STEP_SIZE, first_id + 4, CENTRED,
                         "PLUS")),
        text=wide[0], list=wide[1], bools=(wide[2], wide[3]), event=wide[4],
        event_report=wide[5], error=wide[6])


def var_list(x, y, w, h, id, rows, first_row_id, next, previous, function=None, sv=None,
             group_sv=None, name_width=NAME_WIDTH, row_height=ROW_HEIGHT):
    """The paged variable list: by pages, without step buttons and list bitmap
    above write level 6."""
    source = VarList(function=function, sv=sv, group_sv=group_sv, unnamed="varlist.unnamedVar",
                     unnamed_entry="varlist.unnamedEntry", no_variable="varlist.noVariable",
                     type_unknown="varlist.typeUnknown", pages=True, hide_high=True,
                     **var_list_rows(first_row_id, name_width, row_height))
    return Widget("OBJ_LIST", x, y, w, h, id, font=FONT, color="TEXT", wflags=SHOWN,
                  options=ListOptions("LIST_VAR", rows, source, next=next, previous=previous))
