"""The picture of a word's page in docs/ (docs/browser-word.png): thes
--serve on a database, a word's page in headless chromium, saved as PNG.

    screenshot.py THES DATABASE WORD OUT.png [WIDTH HEIGHT]"""

import sys

from browser import Browser, missing
from serving import Server


class Paths:
    def __init__(self, thes):
        self.thes = thes


if __name__ == "__main__":
    if len(sys.argv) not in (5, 7):
        sys.exit(__doc__)
    why = missing()
    if why:
        sys.exit("screenshot.py: " + why)
    thes, database, word, out = sys.argv[1:5]
    width, height = (int(sys.argv[5]), int(sys.argv[6])) if len(sys.argv) == 7 else (1100, 900)
    with Server(Paths(thes), database) as server:
        browser = Browser(width, height)
        try:
            browser.driver.get(server.url + ("/" if word.startswith("/") else "/word/") + word.lstrip("/"))
            browser.driver.save_screenshot(out)
        finally:
            browser.quit()
