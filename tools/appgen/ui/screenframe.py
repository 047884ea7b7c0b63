"""What every shipped screen with a navigation bar shows the operator: its
name (a static text in the bar, or a heading in the top left corner), a key
to Home (Home itself needs none) and keys that look alike only where they do
the same (rules ui-screen-name, ui-home-key, ui-bar-icons). The bar is the
row of the screen's back key (CA_PREVSCREEN) and everything level with it or
below; screens without one (the welcome and standby screens) are not held
to it."""

import uisource
from ui.validate import Error, owner_name

NAME = "ui-screen-name"
HOME_KEY = "ui-home-key"
BAR_ICONS = "ui-bar-icons"
HOME_SCREEN = 13  # the shipped application's Home
HEADING_CORNER = 8  # a heading starts this close to the top left corner
HEADING_WIDTH = 300  # and is at least this wide
SIGNATURE_DEPTH = 6  # argument records nest no deeper than this


def codes(widget, code):
    return [a for a in widget.actions if isinstance(a, uisource.Action) and a.code == code]


def bar_top(screen):
    """The y of the screen's back key, None without one."""
    backs = [w.y for w in screen.widgets if w.kind == "OBJ_BUTTON" and codes(w, "CA_PREVSCREEN")]
    return min(backs) if backs else None


def is_static_text(widget):
    return widget.kind == "OBJ_TEXT" and isinstance(widget.options, uisource.StaticText)


def names_itself(screen, top):
    return any(is_static_text(w) and (w.y >= top or (w.x <= HEADING_CORNER and
                                                     w.y <= HEADING_CORNER and
                                                     w.w >= HEADING_WIDTH))
               for w in screen.widgets)


def leads_home(widget):
    return any(a.arg == HOME_SCREEN for a in codes(widget, "CA_SHOWSCREEN"))


def signature(value, depth=0):
    """A comparable form of an action list: what the key does."""
    if isinstance(value, (int, float, str, type(None))):
        return value
    if depth > SIGNATURE_DEPTH:
        return type(value).__name__
    if isinstance(value, (list, tuple)):
        return tuple(signature(v, depth + 1) for v in value)
    if isinstance(value, dict):
        return tuple((str(k), signature(v, depth + 1)) for k, v in sorted(value.items(), key=str))
    if not hasattr(value, "__dict__"):
        return repr(value)
    return (type(value).__name__, signature(vars(value), depth + 1))


def check_screen(screen, errors):
    top = bar_top(screen)
    if top is None:
        return
    where = owner_name(screen)
    if not names_itself(screen, top):
        errors.append(Error(screen.file, where, NAME,
                            "no name in the bar and no heading in the top left corner"))
    keys = [w for w in screen.widgets if w.kind == "OBJ_BUTTON" and w.y >= top]
    if screen.id != HOME_SCREEN and not any(leads_home(w) for w in keys):
        errors.append(Error(screen.file, where, HOME_KEY,
                            "no key of the bar leads to Home (screen %d)" % HOME_SCREEN))
    by_icon = {}
    for key in keys:
        if key.bitmap is not None:
            by_icon.setdefault(key.bitmap, []).append(key)
    for icon, same in sorted(by_icon.items()):
        if len({signature(k.actions) for k in same}) > 1:
            errors.append(Error(screen.file, where, BAR_ICONS,
                                "keys %s show %s and do different things" %
                                (", ".join(str(k.id) for k in same), icon)))


def check(app):
    errors = []
    for screen in app.ui.screens:
        check_screen(screen, errors)
    return errors
