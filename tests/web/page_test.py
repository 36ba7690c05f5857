"""The web page in headless Chromium, opened from file:// as a person would:
it loads with no console error and no request, its test modes dump the
same pages as `lattice --headless --dump-pages`, its playback shows the
frame pages scaled, and its keys and end screen work as the window's.

    /usr/bin/python3 tests/web/page_test.py PATH/lattice.html PATH/lattice
"""

import base64
import contextlib
import functools
import http.server
import io
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import chromium

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support import checks  # noqa: E402
from support.pages import FRAME_PAGES, PAGE_BYTES, PAGE_COUNT, PALETTE, dump_bytes  # noqa: E402

PAGE = NATIVE = None
WIDTH, HEIGHT = 1600, 1200  # every pixel exactly 5 x 6: the 4:3 picture of the monitor
OVERFLOW_REPORT = re.compile(r"^\nOverflow in module LATTICE  at address [0-9A-F]{4}:[0-9A-F]{4}\n$")


def native_dump(keys=None):
    return dump_bytes([NATIVE], keys)


@contextlib.contextmanager
def static_host(folder):
    """A static HTTP server for the folder on the loopback address; yields its
    URL and the list of the paths asked for."""
    requests = []

    class QuietHandler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            requests.append(self.path)
            super().do_GET()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/", requests
    finally:
        server.shutdown()
        server.server_close()


def wait_for(predicate, timeout, what):
    """As checks.wait_for, a state that never comes failing the test."""
    value = checks.wait_for(predicate, timeout, pause=0.05)
    if not value:
        raise AssertionError(f"timed out waiting for {what}")
    return value


def native_accepts_speed(value):
    """Whether `lattice-cartoon --speed VALUE` parses (--help then runs nothing)."""
    status = subprocess.run([NATIVE, "--speed", value, "--help"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode
    assert status in (0, 2), status
    return status == 0


def frame_pages(complete):
    """Frame pages 1 to 6 of the complete scene, as the RGB the canvas shows."""
    return [bytes(channel for attribute in complete[page * PAGE_BYTES:(page + 1) * PAGE_BYTES]
                  for channel in PALETTE[attribute]) for page in FRAME_PAGES]


class BrowserTest(unittest.TestCase):
    """One fresh Chromium per test, its viewport given by the class."""
    VIEWPORT = {"width": WIDTH, "height": HEIGHT}

    def setUp(self):
        self.browser_context = chromium(**self.VIEWPORT)
        self.driver = self.browser_context.__enter__()

    def tearDown(self):
        self.browser_context.__exit__(None, None, None)

    # Helpers.
    def open(self, fragment="", url=None):
        # By way of a blank page, so that a new fragment loads the page anew.
        self.driver.get("about:blank")
        self.driver.get((url or "file://" + os.path.abspath(PAGE)) + fragment)

    def stats(self):
        return self.driver.execute_script("return latticePage.stats")

    def state(self):
        return self.driver.execute_script("return document.body.dataset.state")

    def wait_state(self, state, timeout=30):
        wait_for(lambda: self.state() == state, timeout, f"the page's state {state}")

    def frame_delay(self):
        """The playback's frameDelay as the program last showed a frame at."""
        return self.stats()["frameDelay"]

    def wait_playback(self, timeout=30):
        wait_for(lambda: self.stats()["framesShown"] > 0, timeout, "playback")

    def press(self, key):
        ActionChains(self.driver).send_keys(key).perform()

    def press_until(self, key, done, what, tries=48):
        """A key pressed during the wait of a playback frame reaches the poll
        that does not act on it and is lost, as in the window: press again.
        An arrow acts only when it lands in the 19 ms page copy, 27 % of a
        frame at frameDelay 184, so 48 presses all miss once in 4 million
        runs, where 12 missed once in 45."""
        for _ in range(tries):
            self.press(key)
            try:
                return wait_for(done, 0.4, what)
            except AssertionError:
                pass
        raise AssertionError(f"{what}: no effect after {tries} presses")

    def displayed(self, element_id):
        return self.driver.find_element(By.ID, element_id).is_displayed()

    def box(self, element_id):
        return self.driver.execute_script(
            "var r = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return {left: r.left, top: r.top, width: r.width, height: r.height}", element_id)

    def frame_rate(self, seconds=1.5):
        first = self.stats()["framesShown"]
        time.sleep(seconds)
        return (self.stats()["framesShown"] - first) / seconds

    def screen_text(self):
        return self.driver.execute_script("return document.getElementById('screen').textContent")

    def dump(self):
        chunks = self.driver.execute_script(
            "return latticePage.stats.dump.map(function (page) {"
            "  var text = ''; for (var i = 0; i < page.length; ++i) text += String.fromCharCode(page[i]);"
            "  return btoa(text); })")
        return b"".join(base64.b64decode(chunk) for chunk in chunks)

    def console_errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")]

    def wait_controls_hidden(self):
        wait_for(lambda: not self.displayed("panel"), 10, "the controls to step aside")

    def screenshot_page(self):
        """The canvas as shown, at 5 x 6 screen pixels per picture pixel: the
        index of the frame page it shows exactly, or None."""
        shot = Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")
        self.assertEqual(shot.size, (WIDTH, HEIGHT))
        picture = shot.resize((320, 200), Image.NEAREST)
        if picture.resize((WIDTH, HEIGHT), Image.NEAREST).tobytes() != shot.tobytes():
            return None  # not a whole picture pixel per 5 x 6 block
        rgb = picture.tobytes()
        return next((page for page, frame in enumerate(self.frames, 1) if frame == rgb), None)



class PageTest(BrowserTest):
    @classmethod
    def setUpClass(cls):
        cls.complete = native_dump()
        cls.frames = frame_pages(cls.complete)

    # Tests.
    def test_loads_from_file_and_from_a_static_host_with_no_console_error_and_no_other_request(self):
        with static_host(os.path.dirname(os.path.abspath(PAGE))) as (host, requests):
            for url in ("file://" + os.path.abspath(PAGE), host + os.path.basename(PAGE)):
                with self.subTest(url=url):
                    self.open(url=url)
                    wait_for(lambda: self.stats()["firstFrameAt"] > 0, 10, "the first frame")
                    time.sleep(0.5)
                    self.assertEqual(self.console_errors(), [])
                    # Everything is inside the one file: no script, image or WebAssembly fetched.
                    self.assertEqual(self.driver.execute_script(
                        "return performance.getEntriesByType('resource').length"), 0)
                    self.assertRegex(self.driver.title, r"^lattice-cartoon \u2014 drawing \d+ %$")
                    self.assertEqual(self.state(), "running")
        self.assertEqual(requests, ["/" + os.path.basename(PAGE)])  # not even an icon

    def test_dump_is_the_native_dump_byte_for_byte(self):
        for fragment, keys in (("#dump", None), ("#dump&keys=644:enter", "644:enter"),
                               ("#dump&keys=1:x,2:enter", "1:x,2:enter")):
            with self.subTest(fragment=fragment):
                self.open(fragment)
                self.wait_state("ended")
                dump = self.dump()
                self.assertEqual(len(dump), PAGE_COUNT * PAGE_BYTES)
                self.assertTrue(dump == (self.complete if keys is None else native_dump(keys)))
                self.assertEqual(self.console_errors(), [])

    def test_bad_key_script_is_reported_on_the_end_screen(self):
        self.open("#dump&keys=12:return")
        self.wait_state("ended")
        self.assertIn("unknown key 'return'", self.screen_text())
        self.assertIsNone(self.stats()["dump"])

    def test_run_time_error_report_shows_on_the_end_screen_the_same_on_every_run(self):
        # 124 left arrows, each at the first poll of a playback frame,
        # overflow the pause.
        keys = ",".join(f"{15120 + 2 * frame - 1}:left" for frame in range(1, 125))
        self.open("#headless&keys=" + keys)
        self.wait_state("ended")
        report = self.screen_text()
        self.assertRegex(report, OVERFLOW_REPORT)
        self.driver.find_element(By.ID, "again").click()
        wait_for(lambda: self.state() == "ended" and self.screen_text(), 30, "the second run's end")
        self.assertEqual(self.screen_text(), report)

    def test_playback_shows_the_frame_pages_scaled(self):
        self.open("#fast")
        self.wait_playback()
        self.wait_controls_hidden()
        seen = []
        for pause in (0.05, 0.31, 0.13, 0.52, 0.07, 0.23, 0.41, 0.11):
            time.sleep(pause)
            page = self.screenshot_page()
            self.assertIsNotNone(page, "a screenshot that is not a frame page scaled")
            seen.append(page)
        self.assertGreater(len(set(seen)), 1, "the picture does not move")

    def test_a_hidden_tab_runs_nothing_and_resumes_when_shown(self):
        self.open("#fast")
        self.wait_playback()
        page = self.driver.current_window_handle
        before = self.stats()["framesShown"]
        self.driver.switch_to.new_window("tab")
        time.sleep(2)  # 79 frames, were the page shown
        self.driver.switch_to.window(page)
        hidden = self.stats()["framesShown"] - before
        self.assertLess(hidden, 15)
        rate = self.frame_rate(1)
        self.assertTrue(30 < rate < 45, rate)  # the normal pace again, no burst to catch up

    def test_left_and_right_change_the_speed(self):
        self.open("#fast")
        self.wait_playback()
        self.assertEqual(self.driver.title, "lattice-cartoon \u2014 playing, speed \u00d71")
        start = self.frame_rate()
        # 23 passes of 0.275 ms after a copy of 19 ms: 39.5 frames a second.
        self.assertTrue(30 < start < 45, start)
        for delay in ("46", "92", "184"):
            self.press_until(Keys.ARROW_LEFT, lambda: self.frame_delay() == float(delay), f"frameDelay {delay}")
        slow = self.frame_rate()
        self.assertTrue(10 < slow < 18, slow)  # 69.7 ms a frame
        for delay in ("92", "46", "23", "11.5", "5.75"):
            self.press_until(Keys.ARROW_RIGHT, lambda: self.frame_delay() == float(delay), f"frameDelay {delay}")
        fast = self.frame_rate()
        self.assertTrue(fast > start + 4, (fast, start))  # 48 frames a second
        # The arrows did not scroll anything.
        self.assertEqual(self.driver.execute_script("return [scrollX, scrollY]"), [0, 0])

    def test_the_build_up_runs_at_the_pace_of_the_window(self):
        # A page copy of 19 ms per drawing step: 52.6 steps a second.
        for fragment, rate in (("", 52.6), ("#speed=2", 105.3)):
            with self.subTest(fragment=fragment):
                self.open(fragment)
                wait_for(lambda: self.stats()["commits"] > 20, 10, "the drawing")
                first = self.stats()["commits"]
                time.sleep(2)
                measured = (self.stats()["commits"] - first) / 2
                self.assertTrue(0.85 * rate < measured < 1.1 * rate, (measured, rate))

    def test_enter_during_the_drawing_starts_playback(self):
        self.open()
        wait_for(lambda: self.stats()["firstFrameAt"] > 0, 10, "the first frame")
        self.press(Keys.ENTER)
        wait_for(lambda: self.driver.title == "lattice-cartoon \u2014 playing, speed \u00d71", 2, "playback")
        self.assertEqual(self.state(), "running")
        # Nothing was drawn yet: the words say that the pages are empty.
        caption = wait_for(lambda: self.displayed("caption") and self.driver.find_element(By.ID, "caption").text, 5,
                           "the words of the empty playback")
        self.assertIn("the six pages are empty", caption)

    def test_enter_or_esc_ends_playback_with_the_blank_end_screen_and_it_runs_again(self):
        self.open("#fast")
        again = self.driver.find_element(By.ID, "again")
        for key in (Keys.ENTER, Keys.ESCAPE):
            with self.subTest(key=repr(key)):
                self.wait_playback()
                self.assertFalse(again.is_displayed())
                self.press_until(key, lambda: self.state() == "ended", "the end")
                self.assertEqual(self.screen_text(), "")  # blank: the "1" of the start was cleared at once
                self.assertFalse(self.driver.find_element(By.ID, "picture").is_displayed())
                # The end screen offers only what acts there.
                shown = [b for b in ("play", "slower", "faster", "end", "full", "again") if self.displayed(b)]
                self.assertEqual(shown, ["full", "again"])
                again.click()
                self.assertEqual(self.state(), "running")
        self.assertEqual(self.console_errors(), [])

    def test_f_switches_full_screen_and_esc_still_ends(self):
        self.open("#fast")
        self.wait_playback()
        self.press("f")
        wait_for(lambda: self.driver.execute_script("return !!document.fullscreenElement"), 3, "full screen")
        self.press("F")
        wait_for(lambda: self.driver.execute_script("return !document.fullscreenElement"), 3, "full screen off")
        self.driver.find_element(By.ID, "full").click()
        wait_for(lambda: self.driver.execute_script("return !!document.fullscreenElement"), 3, "full screen")
        self.press_until(Keys.ESCAPE, lambda: self.state() == "ended", "the end")
        wait_for(lambda: self.driver.execute_script("return !document.fullscreenElement"), 3, "full screen off")

    def test_keys_become_the_entries_of_a_pc_keyboard(self):
        self.open("#dump")
        self.wait_state("ended")
        cases = [
            ({"key": "Enter"}, [13, 0x1C]),
            ({"key": "Enter", "ctrlKey": True}, [10, 0x1C]),
            ({"key": "Escape"}, [27, 0x01]),
            ({"key": "ArrowLeft"}, [0, 0x4B]),
            ({"key": "ArrowRight"}, [0, 0x4D]),
            ({"key": "ArrowLeft", "ctrlKey": True}, [0, 0x73]),
            ({"key": "ArrowUp"}, [0, 0x48]),
            ({"key": "k"}, [0x6B, 0]),
            ({"key": "K", "shiftKey": True}, [0x4B, 0]),  # one character: no arrow
            ({"key": "M", "shiftKey": True}, [0x4D, 0]),
            ({"key": " "}, [0x20, 0x39]),
            ({"key": "m", "ctrlKey": True}, [13, 0x1C]),
            ({"key": "c", "ctrlKey": True}, [3, 0]),
            ({"key": "Pause", "ctrlKey": True}, [0, 0]),  # Ctrl+Break
            ({"key": "x", "altKey": True}, None),
            ({"key": "[", "ctrlKey": True}, None),
            ({"key": "é"}, None),
            ({"key": "F5"}, None),
        ]
        for event, entry in cases:
            with self.subTest(event=event):
                self.assertEqual(self.driver.execute_script("return latticePage.keyEntry(arguments[0])",
                                                            {"altKey": False, "ctrlKey": False, "metaKey": False,
                                                             "shiftKey": False, **event}), entry)

    def test_the_address_is_read_as_the_command_line_reads_its_options(self):
        # Each speed as --speed takes or refuses it; the rest of the address
        # as options are: unknown names, values where none belongs, and
        # malformed escapes are refused.
        speeds = ["2", "0.5", ".5", "2.", "1000", "0.01", "1e309", "0x10", "2000", "0", "-1", "nan", "1e-300",
                  "0.001", "1e2", "+2", "1000.5"]
        cases = [("#speed=" + value, native_accepts_speed(value)) for value in speeds]
        self.assertEqual({accepted for _, accepted in cases}, {True, False})
        cases += [("#speed=%32", True), ("#speed=%zz", False), ("#keys=%", False), ("#keys=%25", False),
                  ("#fast=1", False), ("#speed", False), ("#speed=", False), ("#fast&fast", False),
                  ("#bogus", False), ("#speed=2&fast", True), ("#fast&keys=1:x", True)]
        for fragment, accepted in cases:
            with self.subTest(fragment=fragment):
                self.open(fragment)
                if accepted:
                    wait_for(lambda: self.stats()["firstFrameAt"] > 0, 10, "the first frame")
                    self.assertEqual(self.state(), "running")
                    self.assertEqual(self.screen_text(), "")
                else:
                    self.wait_state("ended", 10)
                    self.assertRegex(self.screen_text(), r"^lattice: .*\n\n.*Run normally")
                    self.assertEqual(self.driver.find_element(By.ID, "again").text, "Run normally")
                self.assertEqual(self.console_errors(), [])  # no uncaught URIError
        # Run normally: the address loses its fragment and the drawing starts at its pace.
        self.open("#speed=0")
        self.wait_state("ended", 10)
        self.driver.find_element(By.ID, "again").click()
        wait_for(lambda: self.driver.title.startswith("lattice-cartoon \u2014 drawing"), 10, "the drawing")
        self.assertEqual(self.driver.execute_script("return location.hash"), "")
        self.assertEqual(self.state(), "running")

    def test_hostile_addresses_are_refused_in_a_short_line(self):
        # Names that every object has, a NUL that would cut a value short,
        # values too long to hand over, and a name too long to quote whole.
        cases = [("#constructor", "unknown setting '#constructor'"),
                 ("#__proto__", "unknown setting '#__proto__'"),
                 ("#keys=%00", "#keys= holds a NUL character"),
                 ("#speed=%00", "#speed= holds a NUL character"),
                 ("#keys=1:a%00,2:b", "#keys= holds a NUL character"),
                 ("#keys=" + "1:a," * 350_000, "#keys= is too long (1400000 characters; at most 100000)"),
                 ("#speed=" + "1" * 1_400_000, "#speed= is too long (1400000 characters; at most 100000)"),
                 ("#speed=" + "1" * 50_000 + "%31" * 50_001, "#speed= is too long (100001 characters; at most 100000)"),
                 ("#speed=" + "%31" * 100_001, "#speed= is too long (300003 characters; at most 100000)"),
                 ("#" + "x" * 5000, "unknown setting '#" + "x" * 39 + "'... (5001 characters)"),
                 ("#keys=%" + "z" * 5000, "(5001 characters)")]
        for fragment, said in cases:
            with self.subTest(fragment=fragment[:40]):
                self.open(fragment)
                self.wait_state("ended", 30)
                first = self.screen_text().split("\n")[0]
                self.assertIn(said, first)
                self.assertLess(len(first), 200)
                self.assertEqual(self.driver.find_element(By.ID, "again").text, "Run normally")
                self.assertEqual(self.console_errors(), [])

    def test_headless_playback_waits_without_holding_the_page(self):
        # No key to end it: once drawn, the run waits as the native one
        # does, and the page goes on answering.
        self.open("#headless")
        wait_for(lambda: self.stats()["busyMs"] > 0, 120, "the headless run's wait")
        began = time.monotonic()
        for _ in range(10):
            self.assertEqual(self.state(), "running")
        self.assertLess(time.monotonic() - began, 5)
        busy = self.stats()["busyMs"]
        time.sleep(0.5)
        self.assertEqual(self.stats()["busyMs"], busy)  # nothing runs meanwhile
        self.assertEqual(self.console_errors(), [])

    def test_virtual_time_draws_and_plays_as_real_time_does(self):
        # What preview and screenshot services do: Chromium's virtual time,
        # which gives no animation frames, then a screenshot.
        with tempfile.TemporaryDirectory() as scratch:
            shot = os.path.join(scratch, "shot.png")
            command = ["/usr/bin/chromium", "--headless", "--disable-gpu", "--hide-scrollbars",
                       f"--user-data-dir={scratch}/profile", f"--window-size={WIDTH},{HEIGHT}",
                       "--virtual-time-budget=15000", f"--screenshot={shot}",
                       "file://" + os.path.abspath(PAGE) + "#fast"]
            if os.geteuid() == 0:
                command.insert(1, "--no-sandbox")
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            picture = Image.open(shot).convert("RGB").resize((320, 200), Image.NEAREST).tobytes()
        # The picture's top 160 rows: the controls may still be over its
        # foot when the virtual time began late.
        rows = 160 * 320 * 3
        self.assertTrue(any(picture[:rows] == frame[:rows] for frame in self.frames),
                        "the screenshot is not a frame page of the playback")

    def test_words_and_controls_say_what_it_is_and_step_aside_when_the_pointer_rests(self):
        self.open("#speed=10")
        # While the picture is black by design, words say what runs, when the
        # first marks come and how long the drawing takes, at this speed
        # (12.2 s and 4 min 47 s at the normal pace), and the key that plays.
        caption = wait_for(lambda: self.displayed("caption") and self.driver.find_element(By.ID, "caption").text, 5,
                           "the caption")
        self.assertEqual(caption.split("\n"), ["Drawing the lattice, point by point.",
                                               "The first marks appear after about 1 s,",
                                               "the whole drawing takes about 29 s.",
                                               "Enter plays what is drawn so far."])
        self.assertIn("self-running cartoon", self.driver.find_element(By.ID, "about").text)
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "h1").text, "lattice")
        for button in ("play", "full"):
            self.assertTrue(self.displayed(button), button)
        for button in ("slower", "faster", "end", "again"):
            self.assertFalse(self.displayed(button), button)
        # The first lit point takes the caption away; the picture is the program's alone.
        wait_for(lambda: not self.displayed("caption"), 10, "the caption to go")
        self.wait_controls_hidden()
        ActionChains(self.driver).move_by_offset(20, 20).perform()
        wait_for(lambda: self.displayed("panel"), 3, "the controls to come back")
        self.assertEqual(self.driver.find_element(By.ID, "picture").get_attribute("aria-label"),
                         "The lattice cartoon")
        labels = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('button')).map(function (b) {"
            "  return [b.id, b.getAttribute('aria-label') || b.textContent]; })")
        self.assertTrue(all(label for _, label in labels), labels)

    def test_the_buttons_type_their_keys_once_each(self):
        self.open()
        wait_for(lambda: self.stats()["firstFrameAt"] > 0, 10, "the first frame")
        self.driver.find_element(By.ID, "play").click()
        wait_for(lambda: self.driver.title == "lattice-cartoon \u2014 playing, speed \u00d71", 3, "playback")
        self.assertFalse(self.displayed("play"))
        for button, delay in (("slower", "46"), ("slower", "92"), ("faster", "46"), ("faster", "23"),
                              ("faster", "11.5")):
            with self.subTest(button=button, delay=delay):
                self.driver.find_element(By.ID, button).click()
                wait_for(lambda: self.frame_delay() == float(delay), 3, f"frameDelay {delay}")
                shown = self.stats()["framesShown"]
                wait_for(lambda: self.stats()["framesShown"] > shown + 5, 5, "more frames")
                self.assertEqual(self.frame_delay(), float(delay))  # once, not twice
        self.driver.find_element(By.ID, "end").click()
        self.wait_state("ended", 3)
        self.assertEqual(self.screen_text(), "")
        self.driver.find_element(By.ID, "again").click()
        wait_for(lambda: self.driver.title.startswith("lattice-cartoon \u2014 drawing"), 5, "the drawing again")


class PhoneTest(BrowserTest):
    """A phone: 390 x 844 CSS pixels at 3 device pixels each, touch, no keyboard."""
    VIEWPORT = {"width": 390, "height": 844, "scale": 3, "phone": True}

    def tap(self, element_id):
        box = self.box(element_id)
        point = {"x": box["left"] + box["width"] / 2, "y": box["top"] + box["height"] / 2}
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def turn(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})

    def picture_colours(self, element_id):
        """The colours of the screenshot where the element is, in device
        pixels: {colour: how many pixels}."""
        shot = Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")
        box = self.box(element_id)
        area = shot.crop(tuple(round(3 * value) for value in (box["left"], box["top"], box["left"] + box["width"],
                                                              box["top"] + box["height"])))
        return {colour: count for count, colour in area.getcolors(1 << 20)}

    def assert_sharp(self, element_id):
        """The picture pixels crisp: the palette's colours, but for the blended
        device pixels at the edges of lit pixels (tests/web/picture_test.py
        measures them), where a plain linear scale would blur every point."""
        colours = self.picture_colours(element_id)
        exact = sum(count for colour, count in colours.items() if colour in PALETTE)
        self.assertGreater(len(set(colours) & set(PALETTE)), 2)
        self.assertGreater(exact / sum(colours.values()), 0.9)

    def test_a_phone_reaches_every_control_by_touch_and_sees_the_picture_at_the_top(self):
        self.open("#speed=100")
        wait_for(lambda: self.stats()["commits"] > 3000, 10, "a fifth of the drawing")
        # Portrait: the picture at the top at full width, the words and the controls below it.
        picture = self.box("picture")
        self.assertEqual((picture["left"], picture["top"], picture["width"]), (0, 0, 390))
        self.assertAlmostEqual(picture["height"], 292.5, delta=0.5)
        self.assertGreaterEqual(self.box("panel")["top"], picture["height"])
        self.assertTrue(self.displayed("about"))
        for button in ("play", "full"):
            box = self.box(button)
            self.assertTrue(box["width"] >= 44 and box["height"] >= 44, (button, box))
        self.tap("play")
        wait_for(lambda: self.stats()["framesShown"] > 0, 5, "playback")
        for button, delay in (("slower", "46"), ("faster", "23"), ("faster", "11.5")):
            with self.subTest(button=button):
                self.tap(button)
                wait_for(lambda: self.frame_delay() == float(delay), 3, f"frameDelay {delay}")
        self.assert_sharp("picture")
        # Portrait keeps the controls when the touch rests (3 s): there is
        # room for them below the picture.
        shown = self.stats()["framesShown"]
        wait_for(lambda: self.stats()["framesShown"] > shown + 160, 10, "four seconds of playback")
        self.assertTrue(self.displayed("panel"))
        self.tap("end")
        self.wait_state("ended", 3)
        self.assertTrue(self.displayed("again"))
        self.tap("again")
        wait_for(lambda: self.driver.title.startswith("lattice-cartoon \u2014 drawing"), 5, "the drawing again")

    def test_landscape_shows_the_picture_as_large_as_fits_with_the_controls_beside_it(self):
        self.turn(844, 390)
        self.open("#fast")
        wait_for(lambda: self.driver.execute_script("return innerWidth") == 844, 5, "the turn")
        self.wait_playback()
        picture, panel = self.box("picture"), self.box("panel")
        self.assertAlmostEqual(picture["height"], 390, delta=0.5)
        self.assertAlmostEqual(picture["width"], 520, delta=0.5)
        # Side by side, centred together.
        self.assertAlmostEqual(panel["left"], picture["left"] + picture["width"], delta=0.5)
        self.assertAlmostEqual(picture["left"], 844 - panel["left"] - panel["width"], delta=1)
        self.assert_sharp("picture")
        # They cover nothing, so they stay when the touch rests (3 s).
        shown = self.stats()["framesShown"]
        wait_for(lambda: self.stats()["framesShown"] > shown + 160, 10, "four seconds of playback")
        self.assertTrue(self.displayed("panel"))
        self.tap("slower")
        wait_for(lambda: self.frame_delay() == 46, 3, "frameDelay 46")

if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    PAGE, NATIVE = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print(f"web: {result.testsRun - failed} passed, {failed} failed")
    sys.exit(1 if failed or not result.wasSuccessful() else 0)
