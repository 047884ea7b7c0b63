"""Kinds that take no option record: the sub-window rows (an opening and a
closing row with the same id) and the button with a bitmap face."""

from . import KindOptions, register

register(KindOptions("OBJ_SUBWINDOW"))
register(KindOptions("OBJ_BUTTON"))
