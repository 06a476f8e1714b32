#!/usr/bin/python3
"""The page's time from navigation to ready (module compiled, texts in place,
the input focused) in headless Chromium, over fresh loads. Run by hand:
    bench/web/page_load.py build/web/ui/web/tamblix.html [LOADS [ACCEPT_LANGUAGES]]
ACCEPT_LANGUAGES: the browser's languages, such as zh-CN,zh (default en-US).
"""
import pathlib
import shutil
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

page = pathlib.Path(sys.argv[1]).resolve().as_uri()
loads = int(sys.argv[2]) if len(sys.argv) > 2 else 20
languages = sys.argv[3] if len(sys.argv) > 3 else "en-US"
profile = tempfile.mkdtemp(prefix="tamblix-chromium-")
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             f"--user-data-dir={profile}", f"--accept-lang={languages}"):
    options.add_argument(flag)
driver = webdriver.Chrome(options=options, service=Service("/usr/bin/chromedriver"))
try:
    ready, parsed = [], []
    for _ in range(loads + 1):
        driver.get("about:blank")
        driver.get(page)
        WebDriverWait(driver, 20).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready === 'true'"))
        ready.append(driver.execute_script(
            "return performance.getEntriesByName('tamblix-ready')[0].startTime"))
        parsed.append(driver.execute_script(
            "return performance.getEntriesByType('navigation')[0].domInteractive"))
    ready, parsed = ready[1:], parsed[1:]  # the first load warms the browser itself
    print(f"{loads} loads of {page} in {driver.execute_script('return document.documentElement.lang')}")
    print(f"parsed (domInteractive): median {statistics.median(parsed):.1f} ms")
    print(f"ready: median {statistics.median(ready):.1f} ms, "
          f"min {min(ready):.1f} ms, max {max(ready):.1f} ms")
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
