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
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

page, languages, output = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
profile = tempfile.mkdtemp(prefix="tamblix-chromium-")
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--hide-scrollbars", f"--user-data-dir={profile}",
             f"--lang={languages.split(',')[0]}", f"--accept-lang={languages}"):
    options.add_argument(flag)
driver = webdriver.Chrome(options=options, service=Service("/usr/bin/chromedriver"))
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
