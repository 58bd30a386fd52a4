"""axe-core's accessibility check, run in headless chromium on every kind
of page of thes --serve (home, word, phrase, miss, head with its
opposite, browse, relatedness, an error), light and dark, wide and as
wide as a phone: no serious or critical violation.

    accessibility_test.py THES THES2QZ QZ2SQLITE SAMPLE.asc AXE.min.js"""

import os
import sys

from browser import Browser, missing
from serving import SKIP, Checks, Programs, Scratch, Server, make_database, sample_bytes

programs = Programs(sys.argv)
axe = programs.rest[0] if programs.rest else ""
why = missing() or ("" if os.path.isfile(axe) else "no axe-core at %s (make axe installs it)" % axe)
if why:
    print("skipped: " + why)
    sys.exit(SKIP)

c = Checks()
with open(axe, encoding="utf-8") as f:
    axe_source = f.read()

PAGES = ["/", "/word/fact", "/word/matter%20of%20fact", "/word/went", "/word/beign", "/word/metaphysics",
         "/word/fact?modern=1", "/head/1", "/head/4", "/browse", "/browse/1", "/related",
         "/related?a=being&b=nonbeing", "/related?a=being&b=nothingg",
         "/related?a=being&b=motion%2C+existence%2C+nothingg", "/nowhere"]


def violations(driver):
    """The serious and critical violations of the page loaded."""
    # The page's own policy allows no script but its own, so axe is run
    # through the driver, which the policy does not govern.
    driver.execute_script(axe_source)
    result = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {resultTypes: ['violations']}).then(r => done(r.violations)).catch(e => done(String(e)));")
    if isinstance(result, str):
        return [result]
    return ["%s (%s): %s" % (v["id"], v["impact"], [n["target"] for n in v["nodes"]][:3])
            for v in result if v["impact"] in ("serious", "critical")]


with Scratch() as folder:
    database = make_database(programs, os.path.join(folder, "sample"), sample_bytes(programs))
    with Server(programs, database) as server:
        for width, height in [(1280, 900), (390, 844)]:
            browser = Browser(width, height)
            try:
                for scheme in ["light", "dark"]:
                    browser.driver.execute_cdp_cmd(
                        "Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
                    for page in PAGES:
                        browser.driver.get(server.url + page)
                        found = violations(browser.driver)
                        c.equal(found, [], "%s, %s, %dpx" % (page, scheme, width))
            finally:
                browser.quit()
c.finish()
