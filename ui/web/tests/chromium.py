"""A headless Chromium of its own for the page's scripts, driven through
Debian's chromedriver."""
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def start(*flags):
    """A fresh profile and a browser on it, with these extra flags; returns the
    driver and the profile's folder, which the caller removes after quit()."""
    profile = tempfile.mkdtemp(prefix="tamblix-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-dev-shm-usage", f"--user-data-dir={profile}",
                 "--window-size=710,480", *flags):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(options=options, service=Service(executable_path="/usr/bin/chromedriver"))
    return driver, profile
