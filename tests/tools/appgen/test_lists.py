"""The generator's checks of list templates."""

import os
import sys
import unittest

ROOT = os.environ.get("QOR_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "appgen"))

import lists  # noqa: E402
from vmsource import Link, ListFilter, ListTemplate  # noqa: E402


class FakeApp:
    def __init__(self, templates):
        self.list_templates = templates
        self.app_file = "app.py"
        for template in templates:
            template.file = "lists.py"


LINK = [Link(4, 30)]

# (what, template, expected part of the detail or None when accepted)
CASES = [
    ("plain list", ListTemplate(1, 1, LINK, 4), None),
    ("filter list", ListTemplate(1, 4, LINK, 4, ListFilter(7, 0)), None),
    ("capacity 0 without links", ListTemplate(1, 0, [], 0), None),
    ("flags above 4 bits", ListTemplate(1, 16, LINK, 4), "do not fit 4 bits"),
    ("filter mode 6", ListTemplate(1, 6, LINK, 4, ListFilter(7, 0)), "filter mode 6"),
    ("filter mode without filter", ListTemplate(1, 2, LINK, 4), "a filter belongs"),
    ("filter without filter mode", ListTemplate(1, 1, LINK, 4, ListFilter(7, 0)),
     "a filter belongs"),
    ("filter value above a byte", ListTemplate(1, 2, LINK, 4, ListFilter(7, 256)),
     "out of range"),
    ("sixteen links", ListTemplate(1, 0, LINK * 16, 4), "16 links"),
    ("group above a byte", ListTemplate(1, 0, [Link(4, 256)], 4), "not a byte"),
    ("capacity above 16 bits", ListTemplate(1, 0, LINK, 65536), "not 16 bits"),
    ("entries without a link", ListTemplate(1, 0, [], 4), "needs a link"),
    ("list id above a byte", ListTemplate(256, 0, LINK, 4), "list id 256"),
]


class ListTemplateChecks(unittest.TestCase):
    def test_each_rule(self):
        for what, template, expected in CASES:
            with self.subTest(what):
                errors = lists.check(FakeApp([template]))
                if expected is None:
                    self.assertEqual([], errors)
                else:
                    self.assertEqual(1, len(errors), [e.detail for e in errors])
                    self.assertIn(expected, errors[0].detail)
                    self.assertEqual(lists.LIST_TEMPLATES, errors[0].rule)

    def test_duplicate_ids(self):
        errors = lists.check(FakeApp([ListTemplate(3, 0, LINK, 1), ListTemplate(3, 0, LINK, 1)]))
        self.assertEqual(["list 3: list id 3 defined twice"], [e.detail for e in errors])

    def test_no_templates_give_an_empty_well_formed_table(self):
        text = lists.emit(FakeApp([]))
        self.assertIn("const ListTemplate systemListTemplates[1] = {};", text)
        self.assertIn("const uint16_t numLists = 0;", text)


if __name__ == "__main__":
    unittest.main()
