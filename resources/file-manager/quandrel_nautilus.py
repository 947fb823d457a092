"""Quandrel in the context menu of Nautilus (Debian's python3-nautilus).

"Create checksums with Quandrel" for any selection of local files and folders, "Verify with
Quandrel" when every selected file is a checksum list. Both hand the files to quandrel --open, which
opens the main window for one file and the list window for a list or several files.
"""

import os
import subprocess

from gi.repository import GObject, Nautilus

LIST_TYPES = {"text/x-checksum-list", "application/x-quandrel-checksum"}

LABELS = {
    "create": ("Create checksums with Quandrel", "Checksummen mit Quandrel erstellen"),
    "verify": ("Verify with Quandrel", "Mit Quandrel prüfen"),
}


def german():
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"):
        value = os.environ.get(variable)
        if value:
            return value.startswith("de")
    return False


def local_paths(files):
    """The selected files' paths; None when one of them has none (a remote or virtual location)."""
    paths = []
    for item in files:
        location = item.get_location()
        path = location.get_path() if location is not None else None
        if not path:
            return None
        paths.append(path)
    return paths


def open_in_quandrel(_item, paths):
    # Started on its own: Nautilus does not wait for the window to close.
    subprocess.Popen(["quandrel", "--open", "--", *paths], start_new_session=True)


class QuandrelMenu(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, *args):
        # Nautilus 43 passes the files alone; older versions pass the window first.
        files = args[-1]
        paths = local_paths(files) if files else None
        if not paths:
            return []
        actions = ["create"]
        if all(item.get_mime_type() in LIST_TYPES for item in files):
            actions.append("verify")
        items = []
        for action in actions:
            item = Nautilus.MenuItem(name="Quandrel::" + action, label=LABELS[action][german()],
                                     icon="quandrel")
            item.connect("activate", open_in_quandrel, paths)
            items.append(item)
        return items
