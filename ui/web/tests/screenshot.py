#!/usr/bin/python3
"""The page at the window's design size (710 x 338) as a browser in the given
languages shows it, saved as PNG for the read-me. Headless Chromium; the
Chinese texts need a CJK font (fonts-wqy-microhei, scripts/packages/web.txt).

    screenshot.py PAGE ACCEPT_LANGUAGES OUTPUT.png
    screenshot.py build/web/ui/web/tamblix.html zh-CN,zh docs/screenshot-web-zh.png
"""
import base64
import pathlib
import shutil
import sys

from selenium.webdriver.support.ui import WebDriverWait

import chromium

page, languages, output = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
driver, profile = chromium.start("--hide-scrollbars", f"--lang={languages.split(',')[0]}",
                                 f"--accept-lang={languages}")
try:
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 710, "height": 338, "deviceScaleFactor": 1, "mobile": False})
    driver.get(pathlib.Path(page).resolve().as_uri())
    WebDriverWait(driver, 20).until(
        lambda d: d.execute_script("return document.documentElement.dataset.ready === 'true'"))
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    output.write_bytes(base64.b64decode(shot["data"]))
    print(f"{output}: {driver.execute_script('return document.documentElement.lang')}")
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
