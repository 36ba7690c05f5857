"""The picture and the controls in headless Chromium, measured in
screenshots on a desktop and on phones held upright and turned: the controls
cover at most 12 % of the picture's height, in the drawing and on the end
screen; every picture column is as wide and every picture row as tall as the
others in device pixels, with at most one blended device pixel at each edge;
a frame page shown in playback from the scaled picture the page keeps of it
is, to the byte, the frame page scaled anew, also after a phone is turned
and beyond the memory the kept pictures may take; and the page's icon is the
installed one.

    /usr/bin/python3 tests/web/picture_test.py PATH/lattice.html PATH/lattice [SHOTS]

SHOTS, if given, is a folder that receives the screenshots.
"""

import base64
import io
import os
import sys
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains

from browser import chromium

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support import checks  # noqa: E402
from support.pages import HEIGHT, PALETTE, WIDTH, dumped_frame_pages  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ICONS = os.path.join(ROOT, "packaging", "icons")
PAGE = NATIVE = SHOTS = None

# name, CSS pixels wide and high, device pixels per CSS pixel, a phone (touch)
VIEWPORTS = [("desktop", 1280, 800, 1, False),
             ("desktop-4:3", 1024, 768, 1, False),
             ("phone-portrait", 390, 844, 3, True),
             ("phone-landscape", 844, 390, 3, True),
             ("small-phone-landscape", 640, 360, 2, True)]
# The controls may cover at most this share of the picture's height.
MOST_COVERED = 0.12
# A picture pixel's width in device pixels, a blended device pixel counted
# by its share, may differ by this much from one pixel to the next: the
# window's sharp scaling blends across less than a device pixel, so a share
# is not quite the edge's place (at 1066 device pixels for 320, within 0.1
# of it at either edge), where a nearest-neighbour scale makes a column a
# whole device pixel wider than the next.
WIDTH_SPREAD = 0.5

# The six frame pages as RGBA, into 320 x 200 canvases of the page under
# test (window.testFrames).
MAKE_FRAMES = """
window.testFrames = arguments[0].map(function (text) {
  var bytes = atob(text), canvas = document.createElement('canvas');
  canvas.width = 320; canvas.height = 200;
  var context = canvas.getContext('2d'), image = context.createImageData(320, 200);
  for (var i = 0; i < bytes.length; ++i) image.data[i] = bytes.charCodeAt(i);
  context.putImageData(image, 0, 0);
  return canvas;
});
"""
# Which of the frame pages, scaled anew into the place as the drawing scales
# page 0 (latticePicture.draw of a canvas that is not kept), the canvas on
# screen holds to the byte, or -1. The frame pages are scaled again for each
# size of the viewport.
SHOWN_FRAME = """
function pixels(canvas) {
  return new Uint32Array(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
}
var size = [innerWidth, innerHeight, devicePixelRatio].join();
if (window.testSize !== size) {
  window.testSize = size;
  window.testScaled = testFrames.map(function (frame) {
    var scaled = document.createElement('canvas');
    latticePicture.draw(scaled, frame, false);
    return pixels(scaled);
  });
}
var shown = pixels(document.getElementById('picture'));
return testScaled.findIndex(function (expected) {
  if (expected.length !== shown.length) return false;
  for (var i = 0; i < shown.length; ++i) if (expected[i] !== shown[i]) return false;
  return true;
});
"""
# The most bytes the page's kept scaled pictures may take.
KEPT_BYTES = 64 << 20


def wait_for(predicate, timeout, what):
    value = checks.wait_for(predicate, timeout, pause=0.05)
    if not value:
        raise AssertionError(f"timed out waiting for {what}")
    return value


def overlap(a, b):
    """How many CSS pixels of height the two boxes share, 0 when they are apart."""
    across = min(a["right"], b["right"]) - max(a["left"], b["left"])
    down = min(a["bottom"], b["bottom"]) - max(a["top"], b["top"])
    return down if across > 0 and down > 0 else 0


def isolated_points(page):
    """The lit picture pixels with nothing lit within two pixels of them:
    their footprint in a screenshot is theirs alone."""
    lit = [[page[y * WIDTH + x] != 0 for x in range(WIDTH)] for y in range(HEIGHT)]
    points = []
    for y in range(2, HEIGHT - 2):
        for x in range(2, WIDTH - 2):
            if lit[y][x] and sum(lit[v][u] for v in range(y - 2, y + 3) for u in range(x - 2, x + 3)) == 1:
                points.append((x, y))
    return points


class PictureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.frames = dumped_frame_pages([NATIVE])
        cls.points = [isolated_points(page) for page in cls.frames]
        assert all(len(points) > 100 for points in cls.points)
        cls.browsers = {}  # a Chromium for each density: (its context, its driver)

    @classmethod
    def tearDownClass(cls):
        for context, _ in cls.browsers.values():
            context.__exit__(None, None, None)

    def use(self, viewport, fragment):
        """Opens the page anew in the viewport."""
        _, width, height, scale, phone = viewport
        self.scale = scale
        self.phone = phone
        if scale not in self.browsers:
            context = chromium(width, height, scale)
            self.browsers[scale] = (context, context.__enter__())
        self.driver = self.browsers[scale][1]
        self.driver.get("about:blank")
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": phone})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": phone, "maxTouchPoints": 5})
        self.driver.get("file://" + os.path.abspath(PAGE) + fragment)
        wait_for(lambda: self.driver.execute_script("return innerWidth") == width, 5, "the viewport")

    def stats(self):
        return self.driver.execute_script("return latticePage.stats")

    def box(self, selector):
        """The box in CSS pixels of the first element shown that the selector
        matches, or None."""
        return self.driver.execute_script(
            "var e = Array.from(document.querySelectorAll(arguments[0])).find(function (e) {"
            "  return e.getClientRects().length && getComputedStyle(e).visibility === 'visible'"
            "      && getComputedStyle(e).opacity !== '0'; });"
            "if (!e) return null;"
            "var r = e.getBoundingClientRect();"
            "return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height}",
            selector)

    def picture_box(self):
        """Where the picture is: the canvas shown, or on the end screen the text screen."""
        return self.box("#stage canvas") or self.box("#screen")

    def reveal_controls(self):
        """A move of the mouse or a tap on the picture, which brings the controls back."""
        picture = self.picture_box()
        x, y = picture["left"] + picture["width"] / 2, picture["top"] + picture["height"] / 4
        if self.phone:
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        else:
            ActionChains(self.driver).move_by_offset(1, 1).perform()
            ActionChains(self.driver).move_by_offset(-1, -1).perform()
        return wait_for(lambda: self.box("#panel"), 5, "the controls")

    def screenshot(self, name):
        shot = Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")
        if SHOTS:
            shot.save(os.path.join(SHOTS, name + ".png"))
        return shot

    def covered_share(self, name):
        panel = self.reveal_controls()
        picture = self.picture_box()
        self.screenshot(name)
        return overlap(panel, picture) / picture["height"]

    def shown_frame(self, shot, picture, panel):
        """The frame page the screenshot shows, by the colour at the centre of
        each picture pixel that the controls leave free, and where the
        picture is in device pixels: (index, left, top, column width, row
        height, the rows it shows free)."""
        left, top = picture["left"] * self.scale, picture["top"] * self.scale
        across, down = picture["width"] * self.scale / WIDTH, picture["height"] * self.scale / HEIGHT
        # The controls stand in the picture's foot, if anywhere in it.
        free = HEIGHT
        if panel and overlap(panel, picture):
            free = max(0, int((panel["top"] * self.scale - top) / down) - 1)
        pixels = shot.load()
        centres = [pixels[int(left + (x + 0.5) * across), int(top + (y + 0.5) * down)]
                   for y in range(free) for x in range(WIDTH)]
        for index, page in enumerate(self.frames):
            if all(centre == PALETTE[attribute] for centre, attribute in zip(centres, page)):
                return index, left, top, across, down, free
        return None

    def point_sizes(self, shot, placed):
        """The width and height in device pixels of each isolated point of the
        frame page shown, a blended device pixel counted by its share, and
        the most blended device pixels at one edge of a point."""
        index, left, top, across, down, free = placed
        pixels = shot.load()
        widths, heights, most_blended = [], [], 0
        for x, y in (point for point in self.points[index] if point[1] < free - 2):
            colour = PALETTE[self.frames[index][y * WIDTH + x]]
            channel = colour.index(max(colour))
            columns = range(int(left + x * across) - 1, int(left + (x + 1) * across) + 2)
            rows = range(int(top + y * down) - 1, int(top + (y + 1) * down) + 2)
            share = [[pixels[u, v][channel] / colour[channel] for u in columns] for v in rows]
            across_share = [max(row[i] for row in share) for i in range(len(columns))]
            down_share = [max(row) for row in share]
            widths.append(sum(across_share))
            heights.append(sum(down_share))
            for shares in (across_share, down_share):
                blended = [0.02 < s < 0.98 for s in shares]
                middle = len(blended) // 2
                most_blended = max(most_blended, sum(blended[:middle]), sum(blended[middle:]))
        return widths, heights, most_blended

    # Tests.
    def test_the_controls_cover_at_most_an_eighth_of_the_picture_drawing_playing_and_ended(self):
        for viewport in VIEWPORTS:
            with self.subTest(viewport=viewport[0]):
                self.use(viewport, "")
                wait_for(lambda: self.stats()["firstFrameAt"] > 0, 10, "the first frame")
                shares = {"drawing": self.covered_share(viewport[0] + "-drawing")}
                self.use(viewport, "#fast")
                wait_for(lambda: self.stats()["framesShown"] > 0, 30, "playback")
                shares["playing"] = self.covered_share(viewport[0] + "-playing")
                self.driver.execute_script("document.getElementById('end').click()")
                wait_for(lambda: self.stats()["state"] == "ended", 10, "the end")
                shares["ended"] = self.covered_share(viewport[0] + "-ended")
                print(f"{viewport[0]}: the controls cover "
                      + ", ".join(f"{100 * share:.1f} % {state}" for state, share in shares.items())
                      + " of the picture's height")
                for state, share in shares.items():
                    self.assertLessEqual(share, MOST_COVERED, state)

    def assert_even_pixels(self, name):
        """In a screenshot of playback, every isolated point of the frame page
        shown as wide and as tall as the others, with at most one blended
        device pixel at each edge, the picture 4:3."""
        shot = placed = None
        for _ in range(20):
            picture, panel = self.picture_box(), self.box("#panel")
            shot = self.screenshot(name + "-playing")
            placed = self.shown_frame(shot, picture, panel)
            if placed:
                break
        self.assertIsNotNone(placed, "no screenshot shows a frame page")
        widths, heights, most_blended = self.point_sizes(shot, placed)
        print(f"{name}: picture pixels {min(widths):.3f} to {max(widths):.3f} device pixels wide, "
              f"{min(heights):.3f} to {max(heights):.3f} tall, {len(widths)} points, "
              f"at most {most_blended} blended at an edge")
        for sizes, scale in ((widths, placed[3]), (heights, placed[4])):
            self.assertLessEqual(max(sizes) - min(sizes), WIDTH_SPREAD)
            self.assertAlmostEqual(sum(sizes) / len(sizes), scale, delta=0.1)
        self.assertLessEqual(most_blended, 1)
        # The 4:3 of the monitor the pictures were made for: a pixel 1.2
        # times as tall as it is wide, to the device pixel.
        self.assertAlmostEqual(placed[4] / placed[3], 1.2, delta=1.5 / placed[3] / WIDTH)

    def test_every_picture_pixel_is_as_wide_and_as_tall_as_the_others_in_device_pixels(self):
        for viewport in VIEWPORTS:
            with self.subTest(viewport=viewport[0]):
                self.use(viewport, "#fast")
                wait_for(lambda: self.stats()["framesShown"] > 0, 30, "playback")
                self.assert_even_pixels(viewport[0])

    def test_a_phone_turned_in_playback_has_the_picture_scaled_anew_and_the_controls_beside_it(self):
        upright, turned = VIEWPORTS[2], VIEWPORTS[3]
        self.use(upright, "#fast")
        wait_for(lambda: self.stats()["framesShown"] > 0, 30, "playback")
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": turned[1], "height": turned[2], "deviceScaleFactor": turned[3],
                                     "mobile": True})
        wait_for(lambda: self.picture_box()["height"] == turned[2], 5, "the picture at the turned phone's height")
        self.assert_even_pixels("phone-turned")
        self.assertEqual(self.covered_share("phone-turned"), 0)

    def assert_kept_frames_are_scaled_anew(self, name, kept):
        """In playback, every frame page on screen as it is scaled anew, and
        once all have been shown, `kept` scaled pictures kept, within the
        memory they may take."""
        seen = set()

        def sample():
            shown = self.driver.execute_script(SHOWN_FRAME)
            self.assertNotEqual(shown, -1, f"{name}: the canvas on screen is no frame page scaled anew")
            seen.add(shown)
            return len(seen) == len(self.frames)

        wait_for(sample, 30, f"{name}: every frame page on screen")
        screen = self.driver.execute_script("var c = document.getElementById('picture'); return [c.width, c.height]")
        self.assertEqual(self.driver.execute_script("return latticePicture.kept()"), kept, name)
        self.assertLessEqual(kept * screen[0] * screen[1] * 4, KEPT_BYTES)
        print(f"{name}: {screen[0]} x {screen[1]}, {kept} scaled pictures kept, every frame page as scaled anew")

    def test_a_frame_page_shown_from_its_kept_scaled_picture_is_the_page_scaled_anew_to_the_byte(self):
        rgba = [base64.b64encode(bytes(channel for attribute in page for channel in PALETTE[attribute] + (255,)))
                .decode() for page in self.frames]
        # name, CSS pixels wide and high, device pixels per CSS pixel, a
        # phone; the scaled pictures kept; what follows the first playback:
        # the cartoon run again, or the phone turned. A 5K screen, 3200 x
        # 2400 device pixels, keeps two in the memory, and the other four
        # are scaled at each showing.
        for viewport, kept, then in ((VIEWPORTS[0], 6, "again"), (VIEWPORTS[2], 6, VIEWPORTS[3]),
                                     (("5k", 2560, 1600, 2, False), 2, None)):
            with self.subTest(viewport=viewport[0]):
                self.use(viewport, "#fast")
                wait_for(lambda: self.stats()["framesShown"] > 0, 30, "playback")
                self.driver.execute_script(MAKE_FRAMES, rgba)
                self.assert_kept_frames_are_scaled_anew(viewport[0], kept)
                if then == "again":
                    self.driver.execute_script("document.getElementById('end').click()")
                    wait_for(lambda: self.stats()["state"] == "ended", 10, "the end")
                    self.driver.execute_script("document.getElementById('again').click()")
                    wait_for(lambda: self.stats()["framesShown"] > 0, 30, "playback again")
                    self.assert_kept_frames_are_scaled_anew(viewport[0] + " run again", kept)
                elif then:
                    self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                                {"width": then[1], "height": then[2],
                                                 "deviceScaleFactor": then[3], "mobile": True})
                    wait_for(lambda: self.picture_box()["height"] == then[2], 5, "the turned phone's picture")
                    self.assert_kept_frames_are_scaled_anew(then[0] + " turned to", kept)

    def test_the_icon_is_the_installed_one_at_16_and_32_pixels(self):
        self.use(VIEWPORTS[0], "#keys=1:escape")
        icons = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('link[rel~=icon]')).map(function (l) {"
            "  return [l.getAttribute('sizes'), l.href]; })")
        sizes = {}
        for declared, href in icons:
            self.assertTrue(href.startswith("data:image/png;base64,"), href[:40])
            icon = Image.open(io.BytesIO(base64.b64decode(href.split(",", 1)[1]))).convert("RGB")
            self.assertEqual(declared, f"{icon.width}x{icon.height}")
            sizes[icon.width] = href
            with Image.open(os.path.join(ICONS, f"lattice-cartoon-{icon.width}.png")) as installed:
                self.assertEqual(icon.tobytes(), installed.convert("RGB").tobytes())
        self.assertLessEqual({16, 32}, set(sizes))
        # The browser decodes it too.
        for size, href in sorted(sizes.items()):
            decoded = self.driver.execute_async_script(
                "var done = arguments[arguments.length - 1], image = new Image();"
                "image.onload = function () {"
                "  var c = document.createElement('canvas'); c.width = image.width; c.height = image.height;"
                "  var g = c.getContext('2d'); g.drawImage(image, 0, 0);"
                "  done(Array.from(g.getImageData(0, 0, c.width, c.height).data)); };"
                "image.onerror = function () { done(null); };"
                "image.src = arguments[0];", href)
            with Image.open(os.path.join(ICONS, f"lattice-cartoon-{size}.png")) as installed:
                self.assertEqual(bytes(decoded), installed.convert("RGBA").tobytes())


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    PAGE, NATIVE = sys.argv[1], sys.argv[2]
    SHOTS = sys.argv[3] if len(sys.argv) == 4 else None
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    # A test fails once, however many of its cases do.
    failed = len({getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors})
    print(f"web picture: {result.testsRun - failed} passed, {failed} failed")
    sys.exit(1 if failed or not result.wasSuccessful() else 0)
