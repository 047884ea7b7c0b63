"""Registry of the dialog layouts of the definition, in the order of the
dialogs record. A dialog without a registered layout is a null pointer."""

DIALOGS = ["numDlgInfo", "textDlgInfo", "timeDlgInfo", "selectionDlgInfo", "geoDlgInfo",
           "errorCollDlgInfo", "eventDlgInfo", "helpDlgInfo"]

REGISTRY = {}  # dialog name -> emit(ui, unit) returning the C++ expression of its address


def register(name, emit):
    if name not in DIALOGS:
        raise ValueError("unknown dialog %s" % name)
    REGISTRY[name] = emit


def emit_all(ui, unit):
    return [REGISTRY[name](ui, unit) if name in REGISTRY else "nullptr" for name in DIALOGS]
