"""Reads and drives top-level X11 windows of the program with the standard X protocol only."""

import subprocess
import time

from Xlib import X, display, protocol


class Screen:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.wm_name = self.display.intern_atom("_NET_WM_NAME")
        self.utf8 = self.display.intern_atom("UTF8_STRING")
        self.wm_protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.display.intern_atom("WM_DELETE_WINDOW")
        self.wm_icon = self.display.intern_atom("_NET_WM_ICON")

    def close(self):
        self.display.close()

    def _title(self, window):
        try:
            prop = window.get_full_property(self.wm_name, self.utf8)
            if prop is not None:
                return prop.value.decode("utf-8", "replace")
            name = window.get_wm_name()
            return name if isinstance(name, str) else None
        except Exception:
            return None

    def _walk(self, window):
        try:
            children = window.query_tree().children
        except Exception:
            return
        for child in children:
            yield child
            yield from self._walk(child)

    def windows_titled(self, title):
        return [w for w in self._walk(self.root) if self._title(w) == title]

    def mapped_windows_titled(self, title):
        return [w for w in self.windows_titled(title) if self.is_viewable(w)]

    def is_viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Exception:
            return False

    def has_icon(self, window):
        """Whether the window offers the window manager an icon image (_NET_WM_ICON)."""
        try:
            prop = window.get_full_property(self.wm_icon, X.AnyPropertyType)
        except Exception:
            return False
        return prop is not None and len(prop.value) > 2

    def size(self, window):
        geometry = window.get_geometry()
        return geometry.width, geometry.height

    def wait_for_mapped(self, title, timeout=30.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.mapped_windows_titled(title)
            if found:
                return found[0]
            time.sleep(0.1)
        return None

    def read_clipboard(self, timeout=5.0):
        """The text on the CLIPBOARD selection, asked for as any X client pastes; None when no
        client owns it or it offers no text."""
        clipboard = self.display.intern_atom("CLIPBOARD")
        target = self.display.intern_atom("SKARVEL_E2E_PASTE")
        reader = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        try:
            reader.convert_selection(clipboard, self.utf8, target, X.CurrentTime)
            self.display.flush()
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                while self.display.pending_events():
                    event = self.display.next_event()
                    if event.type == X.SelectionNotify and event.requestor == reader:
                        if event.property == X.NONE:
                            return None
                        value = reader.get_full_property(target, X.AnyPropertyType)
                        return value.value.decode("utf-8") if value is not None else None
                time.sleep(0.05)
            return None
        finally:
            reader.destroy()
            self.display.flush()

    def request_close(self, window):
        """What a window manager sends when the user clicks the close button."""
        event = protocol.event.ClientMessage(
            window=window,
            client_type=self.wm_protocols,
            data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]),
        )
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()


def press_keys(keys):
    """Types a key combination through the X server's test extension, as a user's keyboard would,
    into the window under the pointer (there is no window manager to move the focus)."""
    subprocess.run(["xdotool", "mousemove", "640", "400", "key", keys], check=True)
