#!/usr/bin/python3
"""The page at the window's design size (710 x 338) as a browser in the given
languages shows it, saved as PNG for the read-me; with a FILE, after opening it
(and as tall as HEIGHT, for the formulas' pictures under the result box).
Headless Chromium; the Chinese texts need a CJK font (fonts-wqy-microhei,
scripts/packages/web.txt).

    screenshot.py PAGE ACCEPT_LANGUAGES OUTPUT.png [FILE [HEIGHT]]
    screenshot.py build/web/ui/web/tamblix.html zh-CN,zh docs/screenshot-web-zh.png
"""
import base64
import pathlib
import shutil
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import chromium

page, languages, output = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
opened = pathlib.Path(sys.argv[4]).resolve() if len(sys.argv) > 4 else None
height = int(sys.argv[5]) if len(sys.argv) > 5 else 338
driver, profile = chromium.start("--hide-scrollbars", f"--lang={languages.split(',')[0]}",
                                 f"--accept-lang={languages}")
try:
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 710, "height": height, "deviceScaleFactor": 1, "mobile": False})
    driver.get(pathlib.Path(page).resolve().as_uri())
    WebDriverWait(driver, 20).until(
        lambda d: d.execute_script("return document.documentElement.dataset.ready === 'true'"))
    if opened:
        driver.find_element(By.ID, "fileInput").send_keys(str(opened))
        WebDriverWait(driver, 20).until(
            lambda d: d.execute_script("return document.getElementById('status').textContent")
            .startswith(opened.name + ":"))
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    output.write_bytes(base64.b64decode(shot["data"]))
    print(f"{output}: {driver.execute_script('return document.documentElement.lang')}")
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
