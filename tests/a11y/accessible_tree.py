#!/usr/bin/env python3
"""The running window as a screen reader sees it, through the AT-SPI bus.

  accessible_tree.py TRELVIX TRELVIX_SIM

Builds a namespace segment of its own (a bridge, the PC side and one
trelvix-sim with an XPort and a WMX-OS controller), starts the real window on
the PC side under a virtual X server with a session bus of its own, waits for
the search to list both controllers, prints the accessible tree and then looks
for each control by role and name. Every control not found is reported; the
exit code is 1 when any is missing. Needs root; the segment is removed however
the run ends.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

PC_ADDRESS = "192.168.1.10/24"
SIM_ADDRESS = "192.168.1.2/24"
CONTROLLERS = {"controllers": [
    {"family": "xport", "ip": "192.168.1.20", "mac": "00-20-4A-00-01-20", "type": "X5"},
    {"family": "wmxos", "ip": "192.168.1.40", "mac": "00-50-C2-00-01-40",
     "config": {"ID": "WMX-200", "HOSTNAME": "press-line-1"}},
]}
LISTED = ["192.168.1.20", "192.168.1.40"]

# What a screen reader must find: (role, name). A label's colon is part of its
# caption, and Qt passes it on as it is; names compare without it all the same.
# Qt shows a menu bar's titles as menu items, each holding its popup menu.
EXPECTED = [
    ("push button", "Search"),
    ("push button", "Apply"),
    ("push button", "Apply plan"),
    ("text", "Network:"),
    ("text", "Filter:"),
    ("check box", "Enable DHCP"),
    ("text", "IP-Address:"),
    ("text", "Netmask:"),
    ("text", "Gateway:"),
    ("text", "Remote Host:"),
    ("progress bar", "Progress"),
    ("menu bar", ""),
    ("menu item", "File"),
    ("menu item", "Search"),
    ("menu item", "Setup"),
    ("menu item", "Special"),
    ("menu item", "Help"),
    ("menu item", "Open commissioning plan..."),
    ("menu item", "Export device list..."),
    ("menu item", "Assign temp. IP-Address"),
    ("menu item", "WEB Setup"),
    ("menu item", "Factory Defaults"),
    ("menu item", "Manual"),
]
# The fields each family's row shows in the editor, looked for while that row
# is the current one and the field is on the screen.
FAMILY_FIELDS = [
    ("192.168.1.20", [("spin button", "Local Port:"), ("combo box", "Remote Port:")]),
    ("192.168.1.40", [("spin button", "Port"), ("text", "Dev.-/Hostname:"),
                      ("combo box", "Protocol:")]),
]
GRID_NAME = "Device list"
GRID_TITLES = ["IP address", "State", "Stored IP", "MAC address", "Type", "Port"]
DEADLINE_S = 60


def run(*args):
    subprocess.run(args, check=True)


class Segment:
    """A bridge namespace with the PC side and one simulator host on it."""

    def __init__(self, sim_path):
        self.tag = "tvxa11y%d" % os.getpid()
        self.pc = self.tag + "pc"
        self.work = tempfile.mkdtemp(prefix="trelvix-a11y-")
        self.sim = None
        self.sim_path = sim_path

    def host(self, name, address):
        ns = self.tag + name
        run("ip", "netns", "add", ns)
        run("ip", "-n", self.tag + "br", "link", "add", "p" + name, "type", "veth",
            "peer", "name", "eth0", "netns", ns)
        run("ip", "-n", self.tag + "br", "link", "set", "p" + name, "master", "br0", "up")
        run("ip", "-n", ns, "addr", "add", address, "brd", "+", "dev", "eth0")
        run("ip", "-n", ns, "link", "set", "eth0", "up")
        run("ip", "-n", ns, "link", "set", "lo", "up")

    def __enter__(self):
        try:
            run("ip", "netns", "add", self.tag + "br")
            run("ip", "-n", self.tag + "br", "link", "add", "br0", "type", "bridge")
            run("ip", "-n", self.tag + "br", "link", "set", "br0", "up")
            self.host("pc", PC_ADDRESS)
            self.host("sim", SIM_ADDRESS)
            config = os.path.join(self.work, "sim.json")
            ready = os.path.join(self.work, "sim.ready")
            with open(config, "w") as f:
                json.dump(CONTROLLERS, f)
            self.sim = subprocess.Popen(
                ["ip", "netns", "exec", self.tag + "sim", self.sim_path, "--config", config,
                 "--record", os.path.join(self.work, "sim.jsonl"), "--ready", ready])
            if not poll(lambda: os.path.exists(ready), 10):
                raise RuntimeError("trelvix-sim did not start")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        if self.sim:
            self.sim.terminate()
            self.sim.wait()
        listed = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True).stdout
        for line in listed.splitlines():
            ns = line.split()[0] if line.split() else ""
            if ns.startswith(self.tag):
                subprocess.run(["ip", "netns", "del", ns])
        shutil.rmtree(self.work, ignore_errors=True)


def poll(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.2)
    return condition()


def outer(trelvix, sim):
    if os.geteuid() != 0:
        print("needs root: it builds network namespaces", file=sys.stderr)
        return 1
    for tool in ("xvfb-run", "dbus-run-session"):
        if not shutil.which(tool):
            print("missing %s (scripts/install-deps.sh installs it)" % tool, file=sys.stderr)
            return 1
    with Segment(sim) as segment:
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)  # the real X platform, which has the bridge
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["XDG_CONFIG_HOME"] = os.path.join(segment.work, "config")
        # The X server, the session bus and the accessibility bus listen on
        # sockets a network namespace scopes, so all of them live on the PC side.
        inner = ["ip", "netns", "exec", segment.pc, "xvfb-run", "-a", "-s",
                 "-screen 0 1366x768x24", "dbus-run-session", "--", sys.executable,
                 os.path.abspath(__file__), "--inner", trelvix]
        try:
            return subprocess.run(inner, env=env, timeout=240).returncode
        except subprocess.TimeoutExpired:
            print("the accessibility run did not end", file=sys.stderr)
            return 1


# --- inside the PC side, on the session bus ---------------------------------

def role_of(node):
    try:
        return node.getRoleName()
    except Exception:  # an object that went while it was read (a grid cell redrawn)
        return ""


def label_names(field):
    """The names of the labels that say they label the field."""
    names = []
    try:
        for relation in field.getRelationSet():
            if relation.getRelationType().value_nick != "labelled-by":
                continue
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    except Exception:
        pass
    return names


def name_of(node):
    """The name a screen reader speaks. On Linux Qt names a closed list by its
    current entry and ties its label to it by a relation, which readers use."""
    try:
        if role_of(node) == "combo box":
            return (label_names(node) or [""])[0]
        return node.name
    except Exception:
        return ""


def children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:  # an object that went while it was read
        return []


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        yield from walk(child, depth + 1)


def dump(app):
    print("---- accessible tree ----")
    for node, depth in walk(app):
        try:
            states = node.getState().getStates()
            shown = "" if any(s.value_nick == "showing" for s in states) else " (not showing)"
        except Exception:
            shown = ""
        print("%s[%s] %r%s" % ("  " * depth, role_of(node), name_of(node), shown))
    print("---- end of tree ----")


def plain(name):
    return name.strip().rstrip(":")


def find_app(pyatspi, pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_grid(app):
    for node, _ in walk(app):
        if role_of(node) == "table" and node.name == GRID_NAME:
            return node
    return None


def grid_cells(grid):
    table = grid.queryTable()
    cells = []
    for r in range(table.nRows):
        for c in range(table.nColumns):
            cell = table.getAccessibleAt(r, c)
            cells.append(cell.name if cell is not None else "")
    return cells


def listed_all(app):
    grid = find_grid(app)
    if grid is None:
        return False
    cells = grid_cells(grid)
    return all(ip in cells for ip in LISTED)


def showing(node):
    try:
        return any(st.value_nick == "showing" for st in node.getState().getStates())
    except Exception:
        return False


def matches(node, role, name):
    return role_of(node) == role and plain(name_of(node)) == plain(name)


def look_for(app, wanted, on_screen):
    """What of `wanted` is missing from the tree, each as a line."""
    nodes = [n for n, _ in walk(app)]
    missing = []
    for role, name in wanted:
        found = [n for n in nodes if matches(n, role, name)]
        if on_screen:
            found = [n for n in found if showing(n)]
        if not found:
            near = sorted({role_of(n) for n in nodes if plain(name_of(n)) == plain(name)})
            missing.append("no %s%s named %r%s" % (
                role, " on the screen" if on_screen else "", name,
                " (found as: %s)" % ", ".join(near) if near else ""))
            continue
        if role in ("text", "spin button", "combo box") and not any(labelled(n) for n in found):
            missing.append("%s %r has no label that says it labels it" % (role, name))
    return missing


def labelled(field):
    """Whether a label tied to the field bears the field's name."""
    return any(plain(n) == plain(name_of(field)) for n in label_names(field))


def check_grid(app):
    grid = find_grid(app)
    if grid is None:
        return ["no table named %r" % GRID_NAME]
    table = grid.queryTable()
    titles = [table.getColumnDescription(c) for c in range(table.nColumns)]
    print("grid column titles: %s" % titles)
    return ["the grid has no column titled %r" % t for t in GRID_TITLES if t not in titles]


def editor_address(app):
    for node, _ in walk(app):
        if matches(node, "text", "IP-Address:"):
            text = node.queryText()
            return text.getText(0, text.characterCount)
    return None


def choose_row(pyatspi, app, address):
    """Clicks the row of `address` in the grid as a person would; True once the editor shows it."""
    grid = find_grid(app)
    table = grid.queryTable()
    for r in range(table.nRows):
        cell = table.getAccessibleAt(r, 0)
        if cell is not None and cell.name == address:
            box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2,
                                                pyatspi.MOUSE_B1C)
            return poll(lambda: editor_address(app) == address, 10)
    return False


def check(pyatspi, app):
    missing = look_for(app, EXPECTED, on_screen=False) + check_grid(app)
    for address, fields in FAMILY_FIELDS:
        if not choose_row(pyatspi, app, address):
            missing.append("a click on the row of %s did not bring it into the editor" % address)
            continue
        print("row %s chosen; the editor shows it" % address)
        missing += ["%s (row %s)" % (m, address) for m in look_for(app, fields, on_screen=True)]
    return missing


def inner(trelvix):
    import pyatspi  # only here: the outer part runs before the bus exists

    program = subprocess.Popen([trelvix])
    try:
        app = None
        if not poll(lambda: find_app(pyatspi, program.pid) is not None, DEADLINE_S):
            print("the window never appeared on the accessibility bus", file=sys.stderr)
            return 1
        app = find_app(pyatspi, program.pid)
        searched = poll(lambda: listed_all(app), DEADLINE_S)
        dump(app)
        if not searched:
            print("the grid never listed %s" % LISTED, file=sys.stderr)
            return 1
        missing = check(pyatspi, app)
        for line in missing:
            print("MISSING: " + line)
        wanted = len(EXPECTED) + 1 + sum(len(f) for _, f in FAMILY_FIELDS)
        print("%d controls looked for, %d missing" % (wanted, len(missing)))
        return 1 if missing else 0
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(outer(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
