"""Registry of the widget kinds' option records.

A kind may carry options only once a module of this package registered its
option record (C++ type, checks, emitter); a kind registered with ctype None
takes no option record."""

import importlib
import pkgutil

from uisource import KINDS

NUMBERS = {name: number for number, name in enumerate(KINDS)}


class KindOptions:
    """check(options, ui) returns a list of problems (a text reported under
    ui-kind, or (rule, text)); emit(options, unit)
    returns the C++ expression of the data pointer; header declares ctype.
    check_row(options, widget) returns the problems of the row with these
    options; row_actions(options, unit) returns None, or the C++ expression
    the row's clickActions holds in place of actions (numActions 0);
    sources(options) returns the data sources the options name (checked like
    those of actions; with mixed_types their variables may differ in type)."""

    def __init__(self, kind, ctype=None, check=None, emit=None, header=None, check_row=None,
                 row_actions=None, sources=None, mixed_types=False):
        self.kind = kind
        self.ctype = ctype
        self.check = check
        self.emit = emit
        self.header = header
        self.check_row = check_row or (lambda options, widget: [])
        self.row_actions = row_actions or (lambda options, unit: None)
        self.sources = sources or (lambda options: [])
        self.mixed_types = mixed_types


REGISTRY = {}


def register(options):
    REGISTRY[options.kind] = options


def headers():
    """The headers of the registered option records, sorted."""
    return sorted({entry.header for entry in REGISTRY.values() if entry.header})


def takes_options(kind):
    entry = REGISTRY.get(kind)
    return entry is not None and entry.ctype is not None


for _info in pkgutil.iter_modules(__path__):
    importlib.import_module(__name__ + "." + _info.name)
