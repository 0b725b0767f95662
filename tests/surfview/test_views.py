"""surfview end to end: the frames of its views against pictures worked out by hand."""

import unittest

from pcrun import run
from picture import fill, lit, outline

# One square of 20 x 20 file units around the origin (corners at +-5120 in fixed point).
SQUARE = "-10 -10 0  10 -10 0  10 10 0  -10 10 0   a square\r\n"

# Choice 4 shows from Distance 30720 with auto-rotation, so its first frame is drawn at the
# angles (253, 3, 33): sin/cos 253 = -245/-75, 3 = 13/256, 33 = 139/215, and the truncating
# products give the rows (215, -139, -13), (-50, -56, -245), (131, 206, -75). The square's
# corners turn into (-1520, 2120, -6740), (7080, 120, -1500), (1520, -2120, 6740) and
# (-7080, -120, 1500), and 256 x / (z + 30720) puts them at these pixels around (160, 90).
SQUARE_AT_253_3_33 = [(144, 112), (222, 91), (170, 76), (104, 90)]
# The second frame, at (256, 6, 36): rows (206, -149, -27), (-57, -35, -247), (141, 203, -61);
# corners (-1140, 1840, -6880), (7100, -440, -1240), (1140, -1840, 6880), (-7100, 440, 1240).
SQUARE_AT_256_6_36 = [(148, 109), (221, 87), (167, 78), (104, 93)]


def view(choice_keys, script, box=None):
    files = {"BOX.DAT": box} if box is not None else None
    return run("surfview", f"key {choice_keys}\n{script}", files=files)


class WireframeAndRotation(unittest.TestCase):
    def test_one_square_turning_then_stopped(self):
        r = view("4", "dump f1\nidle 1\ndump f2\nkey R\ndump f3\nkey Esc\ndump menu\nkey 5\n",
                 SQUARE)
        self.assertEqual(r.code, 0, r.stderr)
        f1, f2, f3 = r.dump("f1"), r.dump("f2"), r.dump("f3")
        self.assertEqual(f1.mode, 19)
        self.assertEqual(f1.palette[255], [63, 63, 63])  # outlines show white
        self.assertEqual(f1.palette[0], [0, 0, 0])
        self.assertEqual(set(f1.pixels), {0, 255})
        self.assertEqual(lit(f1), outline(SQUARE_AT_253_3_33))
        self.assertEqual(lit(f2), outline(SQUARE_AT_256_6_36))  # three degrees on, each angle
        self.assertEqual(f3.pixels, f2.pixels)  # R stopped the rotation

    def test_surfaces_of_choices_1_to_3(self):
        # The first frame of each grid at the start angles (250, 0, 30): rows (222, -128, 0),
        # (-44, -76, -241), (120, 208, -88). Grid corners are line ends, so always drawn.
        cases = {
            # Paraboloid from Distance 1024: its four outer corners (+-256, +-256, 0).
            "1": [(126, 134), (255, 98), (177, 68), (80, 83)],
            # Circular sine from 7680: the origin (0, 0, 0); the corner (-10, -10) has z = 256.
            "2": [(160, 90), (105, 146)],
            # Doppler sine: the origin's z = 1280 turns to (0, -1205, -440); (-10, -10) has
            # z = 91 and (10, 10) too.
            "3": [(160, 48), (105, 155), (182, 60)],
        }
        for choice, points in cases.items():
            with self.subTest(choice=choice):
                r = view(choice, "dump f1\nkey Esc\nkey 5\n")
                self.assertEqual(r.code, 0, r.stderr)
                f1 = r.dump("f1")
                self.assertEqual(set(f1.pixels), {0, 255})
                for x, y in points:
                    self.assertEqual(f1.pixel(x, y), 255, (x, y))

    def test_rotation_is_off_for_grids_even_after_a_turning_view(self):
        r = view("4", "key Esc\nkey 1\ndump a\nidle 1\ndump b\nkey Esc\nkey 5\n", SQUARE)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(r.dump("a").pixels, r.dump("b").pixels)
        self.assertEqual(r.dump("a").pixel(126, 134), 255)

    def test_arrow_keys_turn_the_view(self):
        # Choice 1 from (250, 0, 30): Up x4 and PgDn x6 give (270, 0, 0), where (x, y, z)
        # turns into (x, -z, y): the corner (256, 256, 0) comes to (256, 0, 256), at
        # 160 + 65536 / 1280 = 211 and y = 90; (-256, -256, 0) at 160 - 65536 / 768 = 75.
        r = view("1", "key Up Up Up Up PgDn PgDn PgDn PgDn PgDn PgDn\ndump turned\nkey Esc\n"
                      "key 5\n")
        self.assertEqual(r.code, 0, r.stderr)
        turned = r.dump("turned")
        self.assertEqual(turned.pixel(211, 90), 255)
        self.assertEqual(turned.pixel(75, 90), 255)
        self.assertEqual(set(turned.pixels), {0, 255})


class HiddenLines(unittest.TestCase):
    # Two squares; the first in the file lies 2 file units above the second and in front of
    # it, so only the depth order puts it last.
    TWO = ("0 -14 2  10 -14 2  10 -4 2  0 -4 2   near\r\n"
           "-10 -10 0  10 -10 0  10 10 0  -10 10 0   far\r\n")
    # At (253, 3, 33): the near square turns to (3132, -2502, -1088) ... (908, -3398, 2208),
    # keys about 33842 against 31182 for the far one.
    NEAR = [(199, 96), (236, 87), (203, 78), (169, 86)]
    FAR = SQUARE_AT_253_3_33

    def test_the_near_face_covers_the_far_outline(self):
        # Frame 1 turns and reads R; frame 2 (still 253, 3, 33) reads H; frame 3 is hidden.
        r = view("4", "key R H\ndump hidden\nkey H\ndump again\nkey Esc\nkey 5\n",
                 self.TWO)
        self.assertEqual(r.code, 0, r.stderr)
        both = outline(self.NEAR) | outline(self.FAR)
        hidden = (outline(self.FAR) - fill(self.NEAR)) | outline(self.NEAR)
        self.assertNotEqual(both, hidden)
        self.assertEqual(lit(r.dump("hidden")), hidden)
        self.assertEqual(lit(r.dump("again")), both)  # H again: every outline

    def test_shipped_object_in_both_modes(self):
        r = run("surfview", "key 4\nkey R\ndump wire\nkey H\ndump hidden\nkey Esc\nkey 5\n")
        self.assertEqual(r.code, 0, r.stderr)
        wire, hidden = lit(r.dump("wire")), lit(r.dump("hidden"))
        self.assertTrue(hidden)
        self.assertLess(hidden, wire)  # hiding only takes lines away, here

    def test_empty_object_shows_nothing_and_keys_still_work(self):
        r = view("4", "key H Up D\ndump empty\nkey Esc\ndump menu\nkey 5\n", "")
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(set(r.dump("empty").pixels), {0})
        self.assertEqual(r.dump("menu").mode, 3)


class DistanceAndTheEye(unittest.TestCase):
    def test_quads_at_or_behind_the_eye_are_left_out(self):
        # From 1024 one D reaches 0: only corners at z >= 256 after turning are in front, the
        # far corner (256, 256, 0) at z = 328 among them. Forty D's go as far as -32768, with
        # nothing left in front; 33 I's come back to 1024.
        r = view("1", "dump start\nkey D\ndump zero\n" + "key " + " D" * 39 + "\ndump behind\n" +
                 "key " + " I" * 33 + "\ndump back\nkey Esc\nkey 5\n")
        self.assertEqual(r.code, 0, r.stderr)
        zero = lit(r.dump("zero"))
        self.assertTrue(zero)
        self.assertNotEqual(zero, lit(r.dump("start")))
        self.assertEqual(set(r.dump("behind").pixels), {0})
        self.assertEqual(r.dump("back").pixels, r.dump("start").pixels)

    def test_distance_stops_at_the_top_of_sixteen_bits(self):
        # 30720 + 1024 = 31744; one more I would pass 32767 and changes nothing.
        r = view("4", "key R I\ndump once\nkey I\ndump twice\nkey D\ndump down\nkey Esc\n"
                      "key 5\n", SQUARE)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(r.dump("twice").pixels, r.dump("once").pixels)
        self.assertNotEqual(r.dump("down").pixels, r.dump("once").pixels)

    def test_coordinates_past_the_fixed_point_range_never_stop_the_program(self):
        # 2^31 - 1 and -2^31 file units wrap when scaled; the sanitizer run checks that every
        # step stays defined, in both modes and at every distance.
        box = ("2147483647 -2147483648 $7FFFFFFF  -1 0 4194304  5 5 5  -4194305 0 0\r\n"
               "-15 -15 -15  15 -15 -15  15 15 15  -15 15 15\r\n")
        r = view("4", "key H D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D D "
                      "H I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I I "
                      "I\ndump end\nkey Esc\nkey 5\n", box)
        self.assertEqual(r.code, 0, r.stderr)
        self.assertEqual(r.dump("end").mode, 19)


if __name__ == "__main__":
    unittest.main()
