"""Arguments of the navigation actions: screen and popup ids travel as
integers in the args pointer; the help actions take none."""

from uisource import NO_SCREEN, PREVIOUS_SCREEN

from . import ActionArg, register

NAV_CODES = (PREVIOUS_SCREEN, NO_SCREEN)


def _no_arg(arg, ui):
    return [] if arg is None else ["takes no argument"]


def _null(arg, unit):
    return "nullptr"


def _integer(arg, unit):
    return unit.int_arg(arg)


def _id_arg(arg, ui):
    # Whether the id names a screen or popup is the navigation rule's check.
    return [] if isinstance(arg, int) and not isinstance(arg, bool) else [
        "an id expected, not %r" % (arg,)]


def _screen_target(arg):
    return [] if arg in NAV_CODES else [("screen", arg)]


def _popup_target(arg):
    return [("popup", arg)]


register(ActionArg("CA_SHOWSCREEN", _id_arg, _integer, _screen_target))
register(ActionArg("CA_PREVSCREEN", _no_arg, _null))
register(ActionArg("CA_SCREENHELP", _no_arg, _null))
for _code in ("CA_SHOWPOPUP", "CA_ENDPOPUP", "CA_POPUPHELP"):
    register(ActionArg(_code, _id_arg, _integer, _popup_target))
