#!/usr/bin/python3
"""Uses the running program through AT-SPI alone, as a screen reader does.

Every control the main window, the Editor, the About window, the phrase store window and the
voice window "Голос" show has a name holding Russian letters (a table's column headers included; its cells are data, and a label
that shows nothing has nothing to read). The dialogue view is read-only multi-line text, the
input line is named for what to type, the controls with a tooltip tell it as their description,
and the status bar's panels are labels whose text is read. A phrase put into the input line through the line's
editable text and sent by the send button's own action is answered with REPLY: the dialogue view
tells of the inserted text carrying it, and a notification named for it shows, while the
keyboard stays in the input line. A second phrase shows the notification again, named for the
second reply. Ends with status 1 and a line per fault.
    screen_reader.py PID REPLY
"""
import re
import sys
import time

import pyatspi
from gi.repository import GLib

CYRILLIC = re.compile("[А-Яа-яЁё]")
# Containers that only lay out others: no control of their own.
LAYOUT_ROLES = {pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_LAYERED_PANE}
# Rows of data, not controls; the headers above them are read as controls.
DATA_ROLES = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM}
HEADER_ROLES = {pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_COLUMN_HEADER}

faults = []
events = []


def fail(message):
    for fault in faults + [message]:
        print("FAIL: " + fault, file=sys.stderr)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    fail(what)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def children(accessible):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield child


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def find(root, role, name=None):
    for accessible in descendants(root):
        if accessible.getRole() == role and (name is None or accessible.name == name):
            return accessible
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app.get_process_id() == pid:
            return app
    return None


def window(app, name):
    for top in children(app):
        if top.name == name and showing(top):
            return top
    return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def lines_of(view):
    text = text_of(view)
    return text.split("\n") if text else []


def named(accessible):
    """Its name and its labels' (a combo box is named by its value, its label told with it)."""
    labels = [target.name for relation in accessible.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    return " ".join([accessible.name] + labels)


def unnamed_controls(root, where):
    """The shown controls under root whose name holds no Russian letter."""
    found = []

    def visit(accessible):
        if not showing(accessible):
            return
        role = accessible.getRole()
        if role in DATA_ROLES:
            return
        shows_nothing = role == pyatspi.ROLE_LABEL and not accessible.name.strip()
        if role not in LAYOUT_ROLES and not shows_nothing and not CYRILLIC.search(named(accessible)):
            found.append(f"{where}: {accessible.getRoleName()} {accessible.name!r}")
        if role == pyatspi.ROLE_TABLE:
            for child in children(accessible):
                if child.getRole() in HEADER_ROLES:
                    visit(child)
            return
        for child in children(accessible):
            visit(child)

    visit(root)
    return found


def check_window(app, open_item, name, close, before_check=None):
    """Opens a window by the main menu's item, checks its names, closes it by its own button."""
    main = window(app, MAIN_TITLE_OF[0])
    item = find(main, pyatspi.ROLE_MENU_ITEM, open_item)
    if item is None:
        fail(f"no menu item {open_item!r}")
    item.queryAction().doAction(0)
    opened = wait_for(f"the window {name!r} did not open", lambda: window(app, name))
    if before_check:
        before_check(opened)
    faults.extend(unnamed_controls(opened, name))
    button = find(opened, pyatspi.ROLE_PUSH_BUTTON, close)
    if button is None:
        fail(f"no button {close!r} in {name!r}")
    button.queryAction().doAction(0)
    wait_for(f"the window {name!r} did not close", lambda: window(app, name) is None)
    wait_for("the main window was not given back",
             lambda: main.getState().contains(pyatspi.STATE_SENSITIVE))


# libatspi's call timeouts, in ms: its own defaults, and the short wait for an item that opens a
# modal window (the program answers that call only once the window closes).
CALL_TIMEOUTS = (800, 15000)
MODAL_TIMEOUTS = (1000, 1000)


def press(accessible, opens_modal=False):
    """Its first action; for an item that opens a modal window the call's timeout is no failure,
    the window that shows is what counts."""
    pyatspi.setTimeout(*(MODAL_TIMEOUTS if opens_modal else CALL_TIMEOUTS))
    try:
        accessible.queryAction().doAction(0)
    except GLib.GError:
        if not opens_modal:
            raise
    finally:
        pyatspi.setTimeout(*CALL_TIMEOUTS)


def check_voice_window(app):
    """Opens "Голос" from "Настройки" once the speech engine is ready, checks its names and
    closes it by "Отмена"."""
    main = window(app, MAIN_TITLE_OF[0])
    menu_bar = find(main, pyatspi.ROLE_MENU_BAR)
    settings = next((item for item in children(menu_bar) if item.name == "Настройки"), None)
    if settings is None:
        fail("no menu \"Настройки\"")
    # The speech engine starts when the menu first opens.
    press(settings)
    item = wait_for("the item \"Голос...\" stayed disabled", lambda: next(
        (i for i in descendants(settings) if i.name == "Голос..."
         and i.getState().contains(pyatspi.STATE_SENSITIVE)), None), 30)
    press(item, opens_modal=True)
    opened = wait_for("the window \"Голос\" did not open", lambda: window(app, "Голос"))
    faults.extend(unnamed_controls(opened, "Голос"))
    button = find(opened, pyatspi.ROLE_PUSH_BUTTON, "Отмена")
    if button is None:
        fail("no button \"Отмена\" in \"Голос\"")
    press(button)
    wait_for("the window \"Голос\" did not close", lambda: window(app, "Голос") is None)


def record(event):
    events.append((event.type, event.source, event.source.getRole(), event.source.name,
                   event.any_data, event.detail1))


def send(app, view, phrase):
    """Puts the phrase into the input line and presses the send button; the reply shown."""
    main = window(app, MAIN_TITLE_OF[0])
    line = next((text for text in descendants(main) if text.getRole() == pyatspi.ROLE_TEXT
                 and not text.getState().contains(pyatspi.STATE_MULTI_LINE)), None)
    button = find(main, pyatspi.ROLE_PUSH_BUTTON, "Сказать")
    if line is None or button is None:
        fail("no input line or send button by their names")
    before = lines_of(view)
    line.queryEditableText().setTextContents(phrase)
    # The window enables the button once the line holds text.
    wait_for("the send button stayed disabled",
             lambda: button.getState().contains(pyatspi.STATE_SENSITIVE))
    button.queryAction().doAction(0)
    # The phrase and the reply.
    shown = wait_for("the phrase was not answered",
                     lambda: (lambda now: now if len(now) >= len(before) + 2 else None)(
                         lines_of(view)))
    return line, shown[-1]


def announced(app, view, line, reply, turn):
    """The view's insertion and the notification of one reply; the focus left where it was."""
    wait_for(f"{turn}: no text-inserted event on the view carrying {reply!r}", lambda: any(
        kind.startswith("object:text-changed:insert") and source == view and reply in str(data)
        for kind, source, _, _, data, _ in events))
    wait_for(f"{turn}: no notification showing {reply!r}", lambda: any(
        kind.startswith("object:state-changed:showing") and role == pyatspi.ROLE_NOTIFICATION
        and detail == 1 and name == reply for kind, _, role, name, _, detail in events))
    notification = find(app, pyatspi.ROLE_NOTIFICATION)
    if notification is None or notification.name != reply or not showing(notification):
        faults.append(f"{turn}: the notification in the tree does not show {reply!r}")
    if not line.getState().contains(pyatspi.STATE_FOCUSED):
        faults.append(f"{turn}: the input line lost the focus")


MAIN_TITLE_OF = [None]

# The main window's controls that have a tooltip, by name, and what it says.
DESCRIPTIONS = {
    (pyatspi.ROLE_TEXT, "Разговор"): "Поле для отображения диалога",
    (pyatspi.ROLE_TEXT, "Введите фразу собеседнику"): "Поле для ввода фразы пользователя",
    (pyatspi.ROLE_PUSH_BUTTON, "Сказать"):
        "Кнопка отправки текста (Альтернатива клавиша: <INSERT>)",
    (pyatspi.ROLE_PUSH_BUTTON, "Отменить последнюю строку разговора"):
        "Отмена (Альтернатива клавиша: <Ctrl + Z>)",
    (pyatspi.ROLE_STATUS_BAR, "Строка состояния"): "Индикатор",
}


def check_main_window(main_window):
    """The descriptions of its controls, the input line's name, the status bar's panels, and a
    Russian name for every item of its menus, shown or not."""
    menu_bar = find(main_window, pyatspi.ROLE_MENU_BAR)
    items = [item for item in descendants(menu_bar) if item.getRole() in
             (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM,
              pyatspi.ROLE_MENU)] if menu_bar else []
    if len(items) < 20:
        faults.append(f"the main menu shows {len(items)} items")
    faults.extend(f"main menu: {item.getRoleName()} {item.name!r}" for item in items
                  if not CYRILLIC.search(item.name))
    for (role, name), description in DESCRIPTIONS.items():
        control = find(main_window, role, name)
        if control is None:
            faults.append(f"main window: no control named {name!r}")
        elif control.description != description:
            faults.append(f"main window: {name!r} is described {control.description!r}")
    line = next((text for text in descendants(main_window) if text.getRole() == pyatspi.ROLE_TEXT
                 and not text.getState().contains(pyatspi.STATE_MULTI_LINE)), None)
    if line is None or "фраз" not in line.name:
        faults.append("the input line's name does not say to type a phrase")
    status_bar = find(main_window, pyatspi.ROLE_STATUS_BAR)
    panels = [label.name for label in descendants(status_bar)
              if label.getRole() == pyatspi.ROLE_LABEL and showing(label)] if status_bar else []
    # The loading step's end and the learned count, as the panels show them.
    if "Загрузка окончена" not in panels or not any(CYRILLIC.search(p) and re.search(r"\d", p)
                                                     for p in panels):
        faults.append(f"the status bar's panels read {panels!r}")


def main():
    pid, expected_reply = int(sys.argv[1]), sys.argv[2]
    app = wait_for("the program is not on the accessibility bus", lambda: application(pid), 20)
    main_window = wait_for("no main window", lambda: next(
        (top for top in children(app) if top.name.startswith("Разработчик: Лорван.")), None))
    MAIN_TITLE_OF[0] = main_window.name
    wait_for("the loading step did not end",
             lambda: find(main_window, pyatspi.ROLE_LABEL, "Загрузка окончена"))
    faults.extend(unnamed_controls(main_window, "main window"))
    check_main_window(main_window)

    view = find(main_window, pyatspi.ROLE_TEXT, "Разговор")
    if view is None:
        fail("no dialogue view named \"Разговор\"")
    state = view.getState()
    if not (state.contains(pyatspi.STATE_MULTI_LINE) and not state.contains(pyatspi.STATE_EDITABLE)):
        faults.append("the dialogue view is not read-only multi-line text")

    pyatspi.Registry.registerEventListener(record, "object:text-changed:insert",
                                           "object:state-changed:showing")
    line, first = send(app, view, "привет")
    if first != expected_reply:
        faults.append(f"the first reply is {first!r}, not {expected_reply!r}")
    announced(app, view, line, first, "first reply")
    events.clear()
    line, second = send(app, view, "как дела")
    announced(app, view, line, second, "second reply")
    pyatspi.Registry.deregisterEventListener(record, "object:text-changed:insert",
                                             "object:state-changed:showing")

    check_window(app, "Редактор", "Редактор", "Хорошо")
    check_window(app, "О программе...", "О программе", "ВЕРСИЯ: 1.9525",
                 before_check=lambda about: expand_history(about))
    check_window(app, "База фраз...", "База фраз", "Закрыть")
    check_voice_window(app)

    if faults:
        fail(f"{len(faults)} of the checks above")


def expand_history(about):
    """The About window's history button shows the history text, which is checked too."""
    button = find(about, pyatspi.ROLE_PUSH_BUTTON, "История")
    if button is None:
        fail("no button \"История\" in the About window")
    button.queryAction().doAction(0)
    wait_for("the history text did not show",
             lambda: (lambda memo: memo is not None and showing(memo))(
                 find(about, pyatspi.ROLE_TEXT, "История программы")))


if __name__ == "__main__":
    main()
