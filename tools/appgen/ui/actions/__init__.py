"""Registry of the click actions' arguments.

Every action code has a number; a code may be used only once its argument is
registered here (a module of this package calls register). A registered
argument brings its checks and its emitter."""

import importlib
import pkgutil

CODES = [
    "CA_INCVMVAL", "CA_DECVMVAL", "CA_INPUTVMVAL", "CA_SETVMVAL", "CA_COPYVMVAL",
    "CA_SETVMDEFAULT", "CA_INCVMINFO", "CA_DECVMINFO", "CA_SETVMINFO", "CA_COPYVMINFO",
    "CA_GETACTDATE", "CA_INPUTUSERLEVELPW", "CA_INPUTTIME", "CA_INPUTGEOLOCATION",
    "CA_CALCVMVAL", "CA_VMHELP", "CA_INCSCREENVAR", "CA_DECSCREENVAR", "CA_INPUTSCREENVAR",
    "CA_SETSV", "CA_SHOWSCREEN", "CA_PREVSCREEN", "CA_SCREENHELP", "CA_SHOWPOPUP",
    "CA_ENDPOPUP", "CA_POPUPHELP", "CA_WINMOVE", "CA_WINMOVEDELTA", "CA_SHOWCONTROL",
    "CA_HIDECONTROL", "CA_ENABLECONTROL", "CA_DISABLECONTROL", "CA_SETCONTROLBMP",
    "CA_SETCONTROLCOLOR", "CA_SETCONTROLTXT", "CA_SETCONTROLPRESSED", "CA_STARTTIMER",
    "CA_RESETTIMER", "CA_STOPTIMER", "CA_SHOWALARMS", "CA_SAVEBUSCONFIG",
    "CA_SETSELECTIONFRAME", "CA_INCPOS", "CA_DECPOS",
]
NUMBERS = {name: number for number, name in enumerate(CODES)}


class ActionArg:
    """The argument of one action code.

    check(arg, ui) returns a list of problems (empty when fine);
    targets(arg) returns ("screen" | "popup", id) pairs the action navigates to;
    emit(arg, unit) returns the C++ expression of the args pointer.
    """

    def __init__(self, code, check, emit, targets=None):
        self.code = code
        self.check = check
        self.emit = emit
        self.targets = targets or (lambda arg: [])


REGISTRY = {}


def register(arg):
    REGISTRY[arg.code] = arg


def lookup(code):
    """The registered argument of code, or None."""
    return REGISTRY.get(code)


for _info in pkgutil.iter_modules(__path__):
    importlib.import_module(__name__ + "." + _info.name)
