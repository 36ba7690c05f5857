"""Headless Chromium driven through chromedriver (Debian's chromium and
chromium-driver, with Debian's python3-selenium): a fresh profile each time,
nothing fetched from the network."""

import contextlib
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


@contextlib.contextmanager
def chromium(width=1600, height=1200, scale=1, phone=False):
    """A viewport of width x height CSS pixels at `scale` device pixels each;
    a phone's has a touch screen and no mouse, as Chromium's device mode
    emulates it. The scale is the browser's own, as a screen of that density
    gives it, so that the page is laid out and drawn in device pixels: the
    device mode's scale alone enlarges what is drawn at one device pixel a
    pixel, which blurs a row where a canvas is a fraction of a pixel off."""
    profile = tempfile.mkdtemp(prefix="lattice-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                 f"--user-data-dir={profile}", f"--window-size={width},{height}",
                 f"--force-device-scale-factor={scale}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        # The viewport itself, whatever the window's frame takes.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": phone})
        if phone:
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
