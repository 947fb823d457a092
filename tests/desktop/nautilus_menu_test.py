"""The Nautilus menu provider against a stand-in for Nautilus: which items it offers for a selection,
and the command line an item starts. Usage: nautilus_menu_test.py PROVIDER.py"""

import sys
import types
import unittest
from unittest import mock


class MenuItem:
    def __init__(self, name, label, icon):
        self.name, self.label, self.icon = name, label, icon
        self.handlers = []

    def connect(self, signal, handler, *data):
        self.handlers.append((signal, handler, data))

    def activate(self):
        for signal, handler, data in self.handlers:
            if signal == "activate":
                handler(self, *data)


class Location:
    def __init__(self, path):
        self.path = path

    def get_path(self):
        return self.path


class FileInfo:
    def __init__(self, path, mime_type="application/octet-stream"):
        self.path, self.mime_type = path, mime_type

    def get_location(self):
        return Location(self.path)

    def get_mime_type(self):
        return self.mime_type


def load_provider(path):
    nautilus = types.SimpleNamespace(MenuProvider=type("MenuProvider", (), {}), MenuItem=MenuItem)
    gobject = types.SimpleNamespace(GObject=type("GObject", (), {}))
    sys.modules["gi"] = types.ModuleType("gi")
    sys.modules["gi.repository"] = types.SimpleNamespace(GObject=gobject, Nautilus=nautilus)
    # The provider is a plain file, not an installed package: run its source as a module of its own.
    module = types.ModuleType("quandrel_nautilus")
    module.__file__ = path
    with open(path, encoding="utf-8") as source:
        exec(compile(source.read(), path, "exec"), module.__dict__)
    return module


class MenuTest(unittest.TestCase):
    def setUp(self):
        self.provider = MODULE.QuandrelMenu()

    def labels(self, files, language="en_GB.UTF-8"):
        with mock.patch.dict("os.environ", {"LANG": language}, clear=True):
            return [item.label for item in self.provider.get_file_items(files)]

    def test_items_for_each_selection(self):
        lists = [FileInfo("/d/SHA256SUMS", "text/x-checksum-list"), FileInfo("/d/a.chksum",
                                                                             "application/x-quandrel-checksum")]
        self.assertEqual(self.labels([FileInfo("/d/a.iso")]), ["Create checksums with Quandrel"])
        self.assertEqual(self.labels(lists), ["Create checksums with Quandrel", "Verify with Quandrel"])
        self.assertEqual(self.labels(lists + [FileInfo("/d/a.iso")]), ["Create checksums with Quandrel"])
        self.assertEqual(self.labels(lists, "de_DE.UTF-8"),
                         ["Checksummen mit Quandrel erstellen", "Mit Quandrel prüfen"])
        self.assertEqual(self.labels([FileInfo(None)]), [], "a remote file has no path to hand over")
        self.assertEqual(self.labels([]), [])

    def test_older_nautilus_passes_the_window_first(self):
        self.assertEqual(len(self.provider.get_file_items(object(), [FileInfo("/d/a.iso")])), 1)

    def test_item_starts_quandrel_with_the_paths(self):
        files = [FileInfo("/d/-a file"), FileInfo("/d/b")]
        with mock.patch.object(MODULE.subprocess, "Popen") as popen:
            self.provider.get_file_items(files)[0].activate()
        popen.assert_called_once()
        self.assertEqual(popen.call_args.args[0], ["quandrel", "--open", "--", "/d/-a file", "/d/b"])


if __name__ == "__main__":
    MODULE = load_provider(sys.argv.pop(1))
    unittest.main()
