"""Debian's chromium, headless, driven by selenium through chromedriver:
started with a fresh, empty profile, never a browser of its own
download. None, after saying why, when a piece is missing. And what the
browser tests share: waiting for a page, and the address it is at."""

import os
import shutil
import sys
import tempfile

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


class Browser:
    def __init__(self, width=1280, height=900, javascript=True):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.profile = tempfile.mkdtemp(prefix="thes-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                 "--window-size=%d,%d" % (width, height)]
        # Chromium's sandbox does not start as root; a user's browser keeps it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        for flag in flags:
            options.add_argument(flag)
        if not javascript:
            options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
        self.driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
        self.driver.set_page_load_timeout(60)
        self.driver.set_script_timeout(60)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def missing():
    """Why the browser tests cannot run here, or ""."""
    for path in (CHROMIUM, CHROMEDRIVER):
        if not os.access(path, os.X_OK):
            return "no %s (Debian: apt-get install chromium chromium-driver)" % path
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "no selenium for %s (Debian: apt-get install python3-selenium)" % sys.executable
    return ""


def wait_for(driver, condition, what, checks, seconds=15):
    """Waits until condition(driver) holds; a check fails (on `checks`)
    when it does not in time. The page being left may go away while it is
    looked at: its elements stale, its document gone."""
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.support.ui import WebDriverWait
    try:
        WebDriverWait(driver, seconds, ignored_exceptions=[WebDriverException]).until(lambda d: condition(d))
        return True
    except Exception as e:
        checks.check(False, "waited for %s at %s: %s" % (what, driver.current_url, type(e).__name__))
        return False


def path_of(driver):
    """The address of the page, without the scheme and server: "word/light"."""
    return driver.current_url.split("/", 3)[3] if driver.current_url.count("/") >= 3 else ""
