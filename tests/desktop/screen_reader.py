#!/usr/bin/env python3
"""Reads the editor as a screen reader does, over the accessibility bus.

Starts the program, finds its editing area, reads the text, moves the caret
with keys and reads the caret offset and the line at it, then opens the About
window and reads its labels. Every wait is bounded; a failure says what was
expected and what was found.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

TITLE = "Velmora 2009 Beta"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for index in range(node.childCount):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == TITLE:
            return app
    return None


def editing_area(app):
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_TEXT and \
                node.getState().contains(pyatspi.STATE_EDITABLE):
            return node
    return None


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=10)
        time.sleep(0.2)


def caret_and_line(text):
    offset = text.caretOffset
    line, _, _ = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    return offset, line


def expect_caret(text, offset, line):
    found = wait_for("the caret at %d" % offset,
                     lambda: caret_and_line(text) if text.caretOffset == offset else None, 5)
    if found[1].rstrip("\n") != line:
        fail("the line at the caret is %r, expected %r" % (found[1], line))


def main():
    # A data folder of its own: no recovery record of the user's is offered,
    # and none of the run's is left behind.
    data = tempfile.TemporaryDirectory()
    program = subprocess.Popen([sys.argv[1]], env=dict(os.environ, XDG_DATA_HOME=data.name))
    try:
        app = wait_for("the program on the accessibility bus", application)
        area = wait_for("the editing area", lambda: editing_area(app))
        text = area.queryText()
        whole = text.getText(0, -1)
        if whole != "EditArea1":
            fail("the editing area reads %r, expected 'EditArea1'" % whole)
        wait_for("the editing area to have the focus",
                 lambda: area.getState().contains(pyatspi.STATE_FOCUSED))

        keys("End")
        expect_caret(text, 9, "EditArea1")
        keys("Return", "a", "b")
        wait_for("the typed line", lambda: text.getText(0, -1) == "EditArea1\nab")
        expect_caret(text, 12, "ab")
        keys("Up", "Home", "Right", "Right")
        expect_caret(text, 2, "EditArea1")

        menus = [node.name for node in walk(app)
                 if node.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)]
        for wanted in ["Файл", "Справка"]:
            if wanted not in menus:
                fail("the menu bar has no menu %r; it has %r" % (wanted, menus))

        # The menu bar by the keyboard: Alt, then Help, its first item.
        keys("alt", "Right", "Down", "Return")

        def about_window():
            for node in walk(app):
                if node.name == "О Программе" and node.getRole() in (
                        pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
                    return node
            return None

        about = wait_for("the About window", about_window)
        labels = {node.name for node in walk(about) if node.getRole() == pyatspi.ROLE_LABEL}
        for wanted in ["Velmora 2009", "Beta 1", "Программа для быстрого редактирования",
                       "html файлов, а также их сохранения.", "Создатели:",
                       "Программирование и дизайн:", "Срочная помощь:"]:
            if wanted not in labels:
                fail("the About window has no label %r; it has %r" % (wanted, sorted(labels)))
        buttons = [node for node in walk(about) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        if [button.name for button in buttons] != ["Закрыть"]:
            fail("the About window's buttons read %r" % [b.name for b in buttons])
        keys("Return")
        wait_for("the About window to close", lambda: not about_window()
                 or not about_window().getState().contains(pyatspi.STATE_SHOWING), 10)
        print("screen reader: editing area, caret, lines and About window read")
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()


if __name__ == "__main__":
    main()
