"""Kinds that take no option record: the sub-window rows (an opening and a
closing row with the same id)."""

from . import KindOptions, register

register(KindOptions("OBJ_SUBWINDOW"))
