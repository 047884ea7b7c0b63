"""Loads the ui/ directory of an application source directory.

Layout:
  ui/app.py          APP: default screen, skin and language
  ui/config.py       CONFIG: the global configuration
  ui/skins.py        SKINS: the skins in index order
  ui/bitmaps.py      BITMAPS: the bitmap catalogue (icons and PNG images)
  ui/images/         PNG images of the catalogue
  ui/screens/*.py    SCREENS: one module per screen group
  ui/popups.py       POPUPS
  ui/dialogs.py      DIALOGS: {dialog slot name: Dialog} (optional)
  ui/shape.py        the base build's shape, reported against (optional)
"""

import os
import sys

import loader


class UiModel:
    def __init__(self, root):
        self.root = root
        self.app = None
        self.app_file = None
        self.config = None
        self.config_file = None
        self.skins = []
        self.skins_file = None
        self.bitmaps = []
        self.bitmaps_file = None
        self.screens = []  # in id order once loaded
        self.popups = []
        self.popups_file = None
        self.dialogs = {}  # slot name of the dialogs record -> Dialog
        self.dialogs_file = None
        self.shape = None


def _module(root, name, attribute):
    path = os.path.join(root, name)
    if not os.path.exists(path):
        return None, path
    module = loader._load_module(path, "qor_ui_" + name[:-3].replace("/", "_"))
    if attribute is not None and not hasattr(module, attribute):
        raise loader.SourceError(path, "%s is missing" % attribute)
    return module, path


def _stamp(items, path):
    for item in items:
        item.file = path
    return items


def catalogue_ids(bitmaps):
    """Names by bitmap id from 0 (None: an empty id) over the catalogue."""
    ids = [b.id for b in bitmaps if isinstance(b.id, int) and b.id >= 0]
    names = [None] * (max(ids, default=0) + 1)
    for bitmap in bitmaps:
        if bitmap.id in ids:
            names[bitmap.id] = bitmap.name
    return names


def load(app, root):
    """Sets app.ui to the model of root/ui, or None without that directory."""
    ui_dir = os.path.join(root, "ui")
    app.ui = None
    if not os.path.isdir(ui_dir):
        return
    model = UiModel(ui_dir)
    sys.path.insert(0, ui_dir)
    try:
        module, model.app_file = _module(ui_dir, "app.py", "APP")
        if module is None:
            raise loader.SourceError(model.app_file, "missing")
        model.app = module.APP
        model.app.file = model.app_file
        module, model.config_file = _module(ui_dir, "config.py", "CONFIG")
        model.config = module.CONFIG if module else None
        if model.config is not None:
            model.config.file = model.config_file
        module, model.skins_file = _module(ui_dir, "skins.py", "SKINS")
        model.skins = _stamp(list(module.SKINS), model.skins_file) if module else []
        module, model.bitmaps_file = _module(ui_dir, "bitmaps.py", "BITMAPS")
        model.bitmaps = list(module.BITMAPS) if module else []
        module, model.popups_file = _module(ui_dir, "popups.py", "POPUPS")
        model.popups = _stamp(list(module.POPUPS), model.popups_file) if module else []
        module, model.dialogs_file = _module(ui_dir, "dialogs.py", "DIALOGS")
        model.dialogs = dict(module.DIALOGS) if module else {}
        _stamp(model.dialogs.values(), model.dialogs_file)
        screens_dir = os.path.join(ui_dir, "screens")
        if os.path.isdir(screens_dir):
            for name in sorted(n for n in os.listdir(screens_dir) if n.endswith(".py")):
                module, path = _module(ui_dir, "screens/" + name, "SCREENS")
                model.screens += _stamp(list(module.SCREENS), path)
        model.shape, _ = _module(ui_dir, "shape.py", None)
    finally:
        sys.path.remove(ui_dir)
    catalogue = catalogue_ids(model.bitmaps)
    for skin in model.skins:
        if skin.bitmaps is None:
            skin.bitmaps = list(catalogue)
    model.screens.sort(key=lambda s: s.id if isinstance(s.id, int) else -1)
    model.popups.sort(key=lambda p: p.id if isinstance(p.id, int) else -1)
    app.ui = model
