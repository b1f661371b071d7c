#!/usr/bin/env python3
"""A stand-in for an X screensaver daemon: it makes the window that the program it runs draws in.

    host_window.py X Y WIDTH HEIGHT [input-only]

Creates a bare, black, override-redirect window at X, Y (as a screensaver's own window is), maps
it and prints its id in decimal; with "input-only", an InputOnly window, which takes no drawing. The desktop around it is painted grey, so that anything drawn
outside the window shows. Then answers one line on standard output for each command line on
standard input:

    focus          the window that has the keyboard focus, in decimal
    take_focus     gives the keyboard focus to the window; "focused"
    grab           "grabbed" when this program can take the keyboard and the pointer (and lets
                   them go again), else "refused KEYBOARD POINTER" with Xlib's grab statuses
    alive          "viewable" while the window is there and shown
    resize W H     resizes the window; "resized"
    destroy        destroys the window; "destroyed"

It ends at the end of its input. Xlib is reached through ctypes, so that nothing needs building.
"""

import ctypes
import sys

GRAB_MODE_ASYNC = 1
CURRENT_TIME = 0
REVERT_TO_PARENT = 2
IS_VIEWABLE = 2
POINTER_EVENTS = (1 << 2) | (1 << 3)  # ButtonPressMask | ButtonReleaseMask
CW_BACK_PIXEL = 1 << 1
CW_OVERRIDE_REDIRECT = 1 << 9
COPY_FROM_PARENT = 0
INPUT_ONLY = 2
DESKTOP_GREY = 0x606060


class SetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def xlib():
    x = ctypes.CDLL("libX11.so.6")
    display, window = ctypes.c_void_p, ctypes.c_ulong
    signatures = {
        "XOpenDisplay": (display, [ctypes.c_char_p]),
        "XDefaultRootWindow": (window, [display]),
        "XCreateWindow": (window, [display, window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                   ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint,
                                   ctypes.c_void_p, ctypes.c_ulong,
                                   ctypes.POINTER(SetWindowAttributes)]),
        "XStoreName": (ctypes.c_int, [display, window, ctypes.c_char_p]),
        "XSetWindowBackground": (ctypes.c_int, [display, window, ctypes.c_ulong]),
        "XClearWindow": (ctypes.c_int, [display, window]),
        "XMapRaised": (ctypes.c_int, [display, window]),
        "XResizeWindow": (ctypes.c_int, [display, window, ctypes.c_uint, ctypes.c_uint]),
        "XDestroyWindow": (ctypes.c_int, [display, window]),
        "XGetInputFocus": (ctypes.c_int, [display, ctypes.POINTER(window),
                                          ctypes.POINTER(ctypes.c_int)]),
        "XSetInputFocus": (ctypes.c_int, [display, window, ctypes.c_int, ctypes.c_ulong]),
        "XGrabKeyboard": (ctypes.c_int, [display, window, ctypes.c_int, ctypes.c_int,
                                         ctypes.c_int, ctypes.c_ulong]),
        "XGrabPointer": (ctypes.c_int, [display, window, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_int, ctypes.c_int, window, ctypes.c_ulong,
                                        ctypes.c_ulong]),
        "XUngrabKeyboard": (ctypes.c_int, [display, ctypes.c_ulong]),
        "XUngrabPointer": (ctypes.c_int, [display, ctypes.c_ulong]),
        "XGetWindowAttributes": (ctypes.c_int, [display, window,
                                                ctypes.POINTER(WindowAttributes)]),
        "XSync": (ctypes.c_int, [display, ctypes.c_int]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(x, name)
        function.restype, function.argtypes = result, arguments
    return x


class Host:
    def __init__(self, x, y, width, height, input_only=False):
        self.x = xlib()
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit("host_window.py: cannot open the display")
        root = self.x.XDefaultRootWindow(self.display)
        self.x.XSetWindowBackground(self.display, root, DESKTOP_GREY)
        self.x.XClearWindow(self.display, root)
        attributes = SetWindowAttributes(background_pixel=0, override_redirect=1)
        # An InputOnly window has no background.
        kind, mask = ((INPUT_ONLY, CW_OVERRIDE_REDIRECT) if input_only
                      else (COPY_FROM_PARENT, CW_BACK_PIXEL | CW_OVERRIDE_REDIRECT))
        self.window = self.x.XCreateWindow(
            self.display, root, x, y, width, height, 0,
            COPY_FROM_PARENT, kind, None, mask, ctypes.byref(attributes))
        self.x.XStoreName(self.display, self.window, b"screensaver host")
        self.x.XMapRaised(self.display, self.window)
        self.x.XSync(self.display, 0)

    def focus(self):
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x.XGetInputFocus(self.display, ctypes.byref(window), ctypes.byref(revert))
        return str(window.value)

    def take_focus(self):
        self.x.XSetInputFocus(self.display, self.window, REVERT_TO_PARENT, CURRENT_TIME)
        self.x.XSync(self.display, 0)
        return "focused"

    def grab(self):
        keyboard = self.x.XGrabKeyboard(self.display, self.window, 0, GRAB_MODE_ASYNC,
                                        GRAB_MODE_ASYNC, CURRENT_TIME)
        pointer = self.x.XGrabPointer(self.display, self.window, 0, POINTER_EVENTS,
                                      GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0, 0, CURRENT_TIME)
        self.x.XUngrabKeyboard(self.display, CURRENT_TIME)
        self.x.XUngrabPointer(self.display, CURRENT_TIME)
        self.x.XSync(self.display, 0)
        return "grabbed" if keyboard == pointer == 0 else f"refused {keyboard} {pointer}"

    def alive(self):
        attributes = WindowAttributes()
        if not self.x.XGetWindowAttributes(self.display, self.window, ctypes.byref(attributes)):
            return "gone"
        return "viewable" if attributes.map_state == IS_VIEWABLE else "not viewable"

    def resize(self, width, height):
        self.x.XResizeWindow(self.display, self.window, int(width), int(height))
        self.x.XSync(self.display, 0)
        return "resized"

    def destroy(self):
        self.x.XDestroyWindow(self.display, self.window)
        self.x.XSync(self.display, 0)
        return "destroyed"


def main():
    if len(sys.argv) not in (5, 6) or sys.argv[5:] not in ([], ["input-only"]):
        sys.exit(__doc__)
    host = Host(*(int(value) for value in sys.argv[1:5]), input_only=len(sys.argv) == 6)
    print(host.window, flush=True)
    for line in sys.stdin:
        command, *arguments = line.split()
        print(getattr(host, command)(*arguments), flush=True)


if __name__ == "__main__":
    main()
