"""What a screen reader finds on a program's page, read from chromium's accessibility tree: the
canvas an application with the program's name, the text screen as lines beside it, and a polite
live region that follows the menus, the Load Class chooser, a dialog's focus and an error box,
and says a switch to graphics once."""

import time
import unittest

from pcrun import run
from sitetest import SiteTest

# Frames, rules, shades and blocks, which the lines give as spaces.
UNREAD = {chr(c) for c in range(0x2500, 0x25A0)} - {"\u25A0"}


class AccessibilityTest(SiteTest):
    def tree(self):
        """The accessibility tree: its nodes by id, and the id of the node of each DOM id."""
        self.page.call("Accessibility.enable")
        nodes = {n["nodeId"]: n for n in self.page.call("Accessibility.getFullAXTree")["nodes"]}
        by_dom = {}
        for element in ("canvas", "text-screen", "spoken"):
            root = self.page.call("DOM.getDocument")["root"]["nodeId"]
            node = self.page.call("DOM.querySelector", nodeId=root, selector="#" + element)
            backend = self.page.call("DOM.describeNode", nodeId=node["nodeId"])["node"]
            by_dom[element] = next(i for i, n in nodes.items()
                                   if n.get("backendDOMNodeId") == backend["backendNodeId"])
        return nodes, by_dom

    @staticmethod
    def texts(nodes, node_id):
        """The static texts under a node, in order."""
        node = nodes[node_id]
        if node["role"]["value"] == "StaticText":
            return [node["name"]["value"]]
        return [t for child in node.get("childIds", []) for t in AccessibilityTest.texts(nodes,
                                                                                      child)]

    def spoken(self):
        nodes, ids = self.tree()
        return " / ".join(self.texts(nodes, ids["spoken"])).replace("\n", " / ")

    def says(self, keys, expected, timeout=10):
        """Types `keys`, then waits until the live region says `expected`."""
        self.type(keys)
        end = time.monotonic() + timeout
        while (got := self.spoken()) != expected:
            self.assertLess(time.monotonic(), end, f"after {keys}: {got!r}, not {expected!r}")
            time.sleep(0.1)

    def test_the_canvas_is_a_named_application_beside_the_lines_of_its_text(self):
        keys = ["F", "Enter"]
        native = run("roster", "".join(f"key {k}\nidle 1\n" for k in keys) + "dump shown\n")
        expected = ["".join(" " if c in UNREAD else c for c in line).rstrip()
                    for line in native.dump("shown").text]
        self.open("roster")
        self.says(keys, "Load Class / Freshman FRESHMAN.DAT Yes 34")
        nodes, ids = self.tree()
        canvas = nodes[ids["canvas"]]
        self.assertEqual(canvas["role"]["value"], "application")
        self.assertEqual(canvas["name"]["value"], "Roster: the program's screen")
        live = {p["name"]: p["value"]["value"] for p in nodes[ids["spoken"]]["properties"]}
        self.assertEqual(live.get("live"), "polite")
        region = nodes[ids["text-screen"]]
        self.assertEqual((region["role"]["value"], region["name"]["value"]),
                         ("region", "Text screen"))
        self.assertEqual(self.texts(nodes, ids["text-screen"]), [l for l in expected if l])

    def test_the_live_region_follows_menus_the_chooser_and_a_dialog(self):
        self.open("roster")
        steps = [
            ([], "File"),
            (["Right"], "Student"),
            (["Left", "Enter"], "Load class..."),
            (["Down"], "Load student..."),
            (["Up", "Enter"], "Load Class / Freshman FRESHMAN.DAT Yes 34"),
            (["Down"], "Sophomore SOPHMR.DAT Yes 27"),
            (["Esc"], "File"),
            (["S"], "Add student..."),
            (["Enter"], "Add Student / Last Name"),
            (["Tab"], "First Name"),
            (["Tab", "Tab"], "(\u2022) Freshman"),
            (["Down", "Down", "Down", "Down"], "[Add]"),
            (["Enter"], "Error / The information for this student is not completely filled out."),
            (["Space"], "[Add]"),  # the box closes: back at the selection
        ]
        for keys, expected in steps:
            with self.subTest(keys=keys):
                self.says(keys, expected)

    def test_a_switch_to_graphics_is_said_once(self):
        self.open("surfview")
        self.page.wait_for("document.getElementById('text-screen').textContent"
                           ".includes('What to you wish to view?')", what="the menu's lines")
        self.says(["1"], "graphics screen")
        nodes, ids = self.tree()
        self.assertEqual(self.texts(nodes, ids["text-screen"]), [], "no lines in graphics")
        self.page.evaluate("document.getElementById('spoken').textContent = 'heard'")
        frames = self.page.evaluate("window.pcSite.frames")
        self.type(["R"])  # it turns: frame after frame
        self.page.wait_for(f"window.pcSite.frames > {frames + 20}", what="frames")
        self.assertEqual(self.spoken(), "heard", "nothing said for the frames")

if __name__ == "__main__":
    unittest.main()
