"""Loads an application source directory into one model.

Layout of a source directory:
  app.py              version tags, device types of the device names
  vm/units.py         UNITS: the unit table
  vm/persistence.py   ROWS: the persistence table
  vm/*.py             GROUPS (function groups) and TEXTS (composed texts)
  vm/lists.py         LIST_TEMPLATES: the list templates of the list task
  texts/texts.tsv     id, key, then one column per language
  texts/sets.py       SETS: (set id, [text key per list value])
  modbus/master.py    MASTER: the Modbus master's map (optional)
  ui/                 the user interface (optional, see ui/load.py)
"""

import csv
import importlib.util
import os
import sys

import vmsource
from ui import load as ui_load

# Language codes in the order of the generated language table.
LANGUAGE_ORDER = ["de", "en", "sv", "fr", "it", "nl"]


class SourceError(Exception):
    def __init__(self, file, message):
        super().__init__(message)
        self.file = file


class App:
    def __init__(self):
        self.root = None
        self.settings = {}
        self.codes_required = True
        self.version = None
        self.software_version = 0
        self.devices = {}  # device name -> device type
        self.device_type = None  # type of the panel itself
        self.resource_config = []  # (device type, flags) rows
        self.units = []
        self.groups = {}  # device name -> [Group]
        self.persistence = []
        self.persistence_file = None
        self.languages = []
        self.texts = []  # vmsource.Text
        self.sets = {}  # set id -> [text key]
        self.sets_file = None
        self.texts_file = None
        self.app_file = None
        self.fixture = True  # test fixtures may waive the cell and RAM-record rules
        self.events = []  # vmsource.EventDefinition
        self.ldinit = []  # vmsource.LdInit
        self.list_templates = []  # vmsource.ListTemplate, in table order
        self.modbus_master = []  # vmsource.MbInterface
        self.modbus_file = None
        self.ui = None  # ui.load.UiModel, None without ui/


def _load_module(path, name):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    try:
        spec.loader.exec_module(module)
    except Exception as exc:  # a broken source names its file
        raise SourceError(path, "cannot load: %s" % exc) from exc
    return module


def read_settings(path):
    """Reads NAME=value lines (the build settings written by CMake)."""
    settings = {}
    if not path:
        return settings
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.strip()
            if line and not line.startswith("#") and "=" in line:
                key, value = line.split("=", 1)
                settings[key.strip()] = value.strip()
    return settings


def load(root, settings_path=None, codes_required=True, shared_dirs=()):
    """codes_required False: a missing installation code reads as 0 (for
    outputs that do not depend on the codes). shared_dirs: directories of
    modules that the sources may import besides their own."""
    app = App()
    app.root = root
    app.settings = read_settings(settings_path)
    app.codes_required = codes_required
    sys.dont_write_bytecode = True
    vm_dir = os.path.join(root, "vm")
    search_dirs = [vm_dir] + [os.path.abspath(path) for path in shared_dirs]
    sys.path[0:0] = search_dirs
    try:
        _load_app(app, root)
        _load_vm(app, vm_dir)
        _load_texts(app, root)
        _load_modbus(app, root)
        ui_load.load(app, root)
    finally:
        for path in search_dirs:
            sys.path.remove(path)
    return app


def _load_app(app, root):
    path = os.path.join(root, "app.py")
    module = _load_module(path, "qor_app_settings")
    app.version = module.APP_VERSION
    app.software_version = module.SOFTWARE_VERSION
    app.devices = dict(module.DEVICES)
    app.device_type = module.DEVICE_TYPE
    app.resource_config = list(getattr(module, "RESOURCE_CONFIG", [(app.device_type, 0)]))
    app.app_file = path


def _load_vm(app, vm_dir):
    names = sorted(n for n in os.listdir(vm_dir) if n.endswith(".py"))
    for name in names:
        path = os.path.join(vm_dir, name)
        module = _load_module(path, "qor_vm_" + name[:-3])
        for unit in getattr(module, "UNITS", []):
            unit.file = path
            app.units.append(unit)
        rows = getattr(module, "ROWS", None)
        if rows is not None:
            app.persistence_file = path
            for row in rows:
                row.file = path
                app.persistence.append(row)
        for group in getattr(module, "GROUPS", []):
            _stamp(group, path)
            app.groups.setdefault(group.device, []).append(group)
        for text in getattr(module, "TEXTS", []):
            text.file = path
            app.texts.append(text)
        for item in getattr(module, "EVENTS", []):
            item.file = path
            app.events.append(item)
        for item in getattr(module, "LDINIT", []):
            item.file = path
            app.ldinit.append(item)
        for item in getattr(module, "LIST_TEMPLATES", []):
            item.file = path
            app.list_templates.append(item)
        _resolve_codes(app, module, path)


def _stamp(group, path):
    group.file = path
    for function in group.functions:
        function.file = path
        for var in function.variables:
            var.file = path


def _resolve_codes(app, module, path):
    for group in getattr(module, "GROUPS", []):
        for function in group.functions:
            for var in function.variables:
                if isinstance(var.default, vmsource.Code):
                    key = "QOR_LEVEL_CODE_%d" % var.default.number
                    if key not in app.settings and not app.codes_required:
                        var.default = 0
                        continue
                    if key not in app.settings:
                        raise SourceError(path, "build setting %s missing" % key)
                    value = app.settings[key]
                    if not value.isdigit():
                        raise SourceError(path, "build setting %s is not a number" % key)
                    var.default = int(value)


def _load_texts(app, root):
    path = os.path.join(root, "texts", "texts.tsv")
    app.texts_file = path
    with open(path, encoding="utf-8", newline="") as handle:
        reader = csv.reader(handle, delimiter="\t", quoting=csv.QUOTE_NONE)
        header = next(reader)
        if header[:2] != ["id", "key"]:
            raise SourceError(path, "header must start with id, key")
        languages = header[2:]
        unknown = [lang for lang in languages if lang not in LANGUAGE_ORDER]
        if unknown or not languages:
            raise SourceError(path, "unknown language columns %s" % unknown)
        app.languages = [lang for lang in LANGUAGE_ORDER if lang in languages]
        for number, row in enumerate(reader, start=2):
            if not row or row[0].startswith("#"):
                continue
            row = row + [""] * (len(header) - len(row))
            try:
                text_id = int(row[0])
            except ValueError:
                raise SourceError(path, "line %d: bad text id" % number)
            text = vmsource.Text(text_id, row[1], **dict(zip(languages, row[2:])))
            text.file = path
            app.texts.append(text)
    sets_path = os.path.join(root, "texts", "sets.py")
    app.sets_file = sets_path
    module = _load_module(sets_path, "qor_sets")
    for set_id, keys in module.SETS:
        if set_id in app.sets:
            raise SourceError(sets_path, "set %d defined twice" % set_id)
        app.sets[set_id] = list(keys)


def _load_modbus(app, root):
    # The map may take its addresses from the variable sources (vm/ is on
    # the path while it loads).
    path = os.path.join(root, "modbus", "master.py")
    if not os.path.exists(path):
        return
    module = _load_module(path, "qor_modbus_master")
    app.modbus_file = path
    app.modbus_master = list(getattr(module, "MASTER", []))
