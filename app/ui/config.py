# Global configuration: the screen saver's screens and popups, the text ids
# of date formatting and of the factory-reset question (pinned ids) and the
# text that holds each language's decimal mark.
from uisource import GlobalConfig, SaverConfig

NONE = 255
STANDBY_SCREEN = 44
HOME_SCREEN = 13
STANDBY_POPUP = 8
MAY = 7  # the long name of May shares the short text

CONFIG = GlobalConfig(
    saver=SaverConfig(screens=[STANDBY_SCREEN, HOME_SCREEN] + [NONE] * 8,
                      popups=[STANDBY_POPUP] + [NONE] * 9),
    daytime=[1, 2],
    short_months=list(range(3, 15)),
    long_months=[15, 16, 17, 18, MAY] + list(range(19, 26)),
    short_days=list(range(42, 49)),
    long_days=list(range(33, 40)),
    reset_box=[49, 50, 51, 52],
    decimal_mark="fmt.decimal_mark",
)
