# Rows that many screens and popups share.
from uisource import Action, Widget

DISPLAY_WIDTH = 480
BUTTON_SIZE = 40  # the 32-pixel icons on a 40-pixel touch area
HELP_ID = 8192  # the help button's control id on every screen
POPUP_CONTROL_BASE = 8400  # popup n: close 8400 + 2n, help 8401 + 2n


def screen_help():
    """The help button in the screen's top right corner."""
    return Widget("OBJ_BUTTON", DISPLAY_WIDTH - BUTTON_SIZE, 0, BUTTON_SIZE, BUTTON_SIZE, HELP_ID,
                  bitmap="HELP", actions=[Action("CA_SCREENHELP")])


def popup_buttons(popup_id, width):
    """Close and help buttons in the popup's top right corner."""
    close_id = POPUP_CONTROL_BASE + 2 * popup_id
    return [
        Widget("OBJ_BUTTON", width - BUTTON_SIZE, 0, BUTTON_SIZE, BUTTON_SIZE, close_id,
               bitmap="CLOSE", actions=[Action("CA_ENDPOPUP", popup_id)]),
        Widget("OBJ_BUTTON", width - 2 * BUTTON_SIZE, 0, BUTTON_SIZE, BUTTON_SIZE, close_id + 1,
               bitmap="HELP", actions=[Action("CA_POPUPHELP", popup_id)]),
    ]


def screen(cls, id, title, description, **kwargs):
    """A screen with its help button (the welcome and standby screens have none)."""
    return cls(id, title, description, widgets=[screen_help()], **kwargs)
