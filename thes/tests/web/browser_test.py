"""thes --serve in a real browser (Debian's chromium, headless, driven by
selenium) on the sample's database: search and submit, a suggestion
clicked, a word link followed, "/" to the search box, browse down to a
head, its opposite beside it, a miss, the JSON addresses read back in the
page, a phone's width and a wide screen, dark mode; a database whose
words hold <script>, quotes and ampersands, checked in the DOM; and one
whose words are ".", ".." and others that no path segment carries.

    browser_test.py THES THES2QZ QZ2SQLITE SAMPLE.asc"""

import os
import sqlite3
import sys

from browser import Browser, missing, path_of
from browser import wait_for as wait_in_browser
from serving import (SKIP, WORDS_WITHOUT_A_PATH, Checks, Programs, Scratch, Server, make_database, sample_bytes,
                     words_without_a_path)

programs = Programs(sys.argv)
why = missing()
if why:
    print("skipped: " + why)
    sys.exit(SKIP)

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

c = Checks()


def wait_for(driver, condition, what, seconds=15):
    return wait_in_browser(driver, condition, what, c, seconds)


# Words, a head's name, a heading and a group's title that would be
# markup or break out of an attribute, were they not escaped: the pages
# must show them as text and run nothing. The converter keeps no such
# bytes in a word, so they are written into a load of the sample.
HOSTILE_WORDS = [("being", "<script>window.pwned=1</script>"), ("existence", "x\"><img src=x onerror=pwned=2>"),
                 ("presence", "rock & roll"), ("reality", "say \"cheese\""), ("fact", "it's")]


def hostile_database(folder):
    database = make_database(programs, folder, sample_bytes(programs))
    db = sqlite3.connect(database)
    for old, new in HOSTILE_WORDS:
        db.execute("UPDATE objects SET name = ?, key = ? WHERE key = ?", (new, new.lower(), old))
    db.execute("UPDATE objects SET name = ? WHERE name = 'Truth-Fact.3'", ("<b>Truth</b>\"-Fact.3",))
    db.execute("UPDATE objects SET name = replace(name, 'Study of being', ?) WHERE name LIKE '%Study of being%'",
               ("Study of <i>being</i> & \"it\"",))
    db.execute("UPDATE objects SET name = ? WHERE name = 'SECTION I. BEING'", ("SECTION <I>. BEING & 'ALL'",))
    db.commit()
    db.close()
    return database


def fetch_json(driver, address):
    """Fetches an address in the page and parses it, as a script would."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "fetch(arguments[0]).then(r => r.json().then(j => done([r.status, j]))).catch(e => done([0, String(e)]));",
        address)


def check_search_and_links(b, url):
    d = b.driver
    d.get(url + "/")
    box = d.find_element(By.ID, "q")
    box.send_keys("fact", Keys.ENTER)
    wait_for(d, lambda d: path_of(d) == "word/fact", "the word's page after Enter")
    c.equal(d.find_element(By.TAG_NAME, "h1").text, "fact", "the word's page")
    heads = [e.text for e in d.find_elements(By.CSS_SELECTOR, "section.head h2")]
    c.equal(heads, ["#3 Truth-Fact", "#1 Being"], "the heads in the command's order")
    marked = [e.text for e in d.find_elements(By.TAG_NAME, "mark")]
    c.equal(marked, ["fact (see #1 Being)", "fact, matter of fact"], "the word's segments marked")
    # "/" focuses the search box.
    d.find_element(By.TAG_NAME, "body").send_keys("/")
    c.equal(d.switch_to.active_element.get_attribute("id"), "q", "/ focuses the box")
    # A word link followed.
    d.find_element(By.LINK_TEXT, "matter of fact").click()
    wait_for(d, lambda d: path_of(d) == "word/matter%20of%20fact", "the phrase's page")
    c.equal(d.find_element(By.TAG_NAME, "h1").text, "matter of fact", "a phrase's page")
    # A head's path of headings, each a link.
    path = [e.text for e in d.find_elements(By.CSS_SELECTOR, "section.head .path a")]
    c.equal(path[:2], ["CLASS I WORDS EXPRESSING ABSTRACT RELATIONS", "DIVISION I. FORMAL RELATIONS"], "the path")
    # Typing offers words; one clicked opens its page.
    box = d.find_element(By.ID, "q")
    box.clear()
    box.send_keys("beign")
    if wait_for(d, lambda d: d.find_elements(By.CSS_SELECTOR, "#offers a"), "the offers"):
        offers = [e.text for e in d.find_elements(By.CSS_SELECTOR, "#offers a")]
        c.equal(offers, ["being", "have being", "be"], "the offers of beign, as the command suggests")
        d.find_element(By.CSS_SELECTOR, "#offers a").click()
        wait_for(d, lambda d: path_of(d) == "word/being", "the page of the offer clicked")
    # A miss: its suggestions as links, status 404.
    d.get(url + "/word/beign")
    c.check("not in the thesaurus; did you mean:" in d.find_element(By.TAG_NAME, "main").text, "a miss's page")
    c.equal([e.text for e in d.find_elements(By.CSS_SELECTOR, "main .miss a")], ["being", "have being", "be"],
            "a miss's suggestions")
    c.equal(fetch_json(d, "/api/word/beign")[0], 404, "a miss is 404")


def check_browse_and_opposite(b, url):
    d = b.driver
    d.get(url + "/")
    d.find_element(By.LINK_TEXT, "Browse").click()
    for name in ["CLASS I WORDS EXPRESSING ABSTRACT RELATIONS", "DIVISION I. FORMAL RELATIONS", "SECTION I. BEING"]:
        d.find_element(By.CSS_SELECTOR, "ul.nodes").find_element(By.LINK_TEXT, name).click()
        wait_for(d, lambda d: d.find_element(By.TAG_NAME, "h1").text == name, name)
    counts = d.find_element(By.CSS_SELECTOR, "ul.nodes li").text
    c.check(counts.endswith("2 heads, 33 words"), "a heading's counts: " + counts)
    d.find_element(By.CSS_SELECTOR, "ul.nodes a").click()
    d.find_element(By.CSS_SELECTOR, "ul.heads").find_element(By.PARTIAL_LINK_TEXT, "#1 Being").click()
    wait_for(d, lambda d: path_of(d) == "head/1", "head 1 from the tree")
    entry = d.find_element(By.CSS_SELECTOR, "article[aria-label=Entry]")
    opposite = d.find_element(By.CSS_SELECTOR, "article[aria-label=Opposite]")
    c.equal(opposite.find_element(By.TAG_NAME, "h2").text, "#2 Nonbeing", "the opposite head")
    c.check(opposite.location["x"] > entry.location["x"] + 200, "the opposite beside the head on a wide screen")
    d.set_window_size(390, 844)
    d.refresh()
    entry = d.find_element(By.CSS_SELECTOR, "article[aria-label=Entry]")
    opposite = d.find_element(By.CSS_SELECTOR, "article[aria-label=Opposite]")
    c.check(opposite.location["y"] > entry.location["y"] + 50, "the opposite under the head on a phone")
    for address in ["/", "/word/being", "/head/1", "/browse", "/related?a=being&b=nonbeing",
                    "/related?a=being&b=motion,existence,nothingg", "/word/beign"]:
        d.get(url + address)
        width = d.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
        c.check(width[0] <= width[1], "%s fits a phone's width: %r" % (address, width))
    d.set_window_size(1280, 900)


def check_synonym_question(b, url):
    # The relatedness form with options in its second field: the options
    # ranked in a table, best first, a miss last with its suggestions.
    d = b.driver
    d.get(url + "/related")
    d.find_element(By.ID, "a").send_keys("being")
    d.find_element(By.ID, "b").send_keys("motion, existence, nothingg")
    d.find_element(By.CSS_SELECTOR, "form.related button").click()
    wait_for(d, lambda d: d.find_elements(By.CSS_SELECTOR, "table.choices tbody tr"), "the ranked options")
    c.equal(d.find_element(By.CSS_SELECTOR, "main p.score").text, "being: existence", "the answer")
    rows = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")[:3]]
            for row in d.find_elements(By.CSS_SELECTOR, "table.choices tbody tr")]
    c.equal(rows, [["1", "existence", "3.6"], ["2", "motion", "0"], ["-", "nothingg", "-"]], "the options ranked")
    c.check(d.find_elements(By.CSS_SELECTOR, "main .miss a"), "the missing option's suggestions")


def check_json_read_back(b, url):
    d = b.driver
    d.get(url + "/")
    status, word = fetch_json(d, "/api/word/fact")
    c.check(status == 200 and [h["number"] for h in word["lookups"][0]["heads"]] == ["3", "1"], "word JSON read back")
    status, entry = fetch_json(d, "/api/head/1")
    c.check(status == 200 and entry["entry"]["names"] == "Being", "head JSON read back")
    status, related = fetch_json(d, "/api/related?a=being&b=nonbeing")
    c.check(status == 200 and related["related"]["score"] == 0.42, "related JSON read back")
    status, top = fetch_json(d, "/api/browse")
    c.check(status == 200 and top["browse"]["heads"] == 5 and top["browse"]["headings"][0]["heads"] == 4,
            "browse JSON read back: %r" % (top,))


def check_dark_mode(b, url):
    d = b.driver
    d.get(url + "/word/fact")
    light = d.execute_script("return getComputedStyle(document.body).backgroundColor")
    d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    dark = d.execute_script("return getComputedStyle(document.body).backgroundColor")
    d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def brightness(rgb):
        return sum(int(v) for v in rgb[rgb.index("(") + 1:rgb.index(")")].split(",")[:3])
    c.check(brightness(light) > 600 and brightness(dark) < 150, "dark mode by the system: %s, %s" % (light, dark))


def check_hostile_words(b, folder):
    with Server(programs, hostile_database(os.path.join(folder, "hostile"))) as server:
        d = b.driver
        d.get(server.url + "/head/1")
        texts = [e.text for e in d.find_elements(By.CSS_SELECTOR, "article .group a")]
        for _, word in HOSTILE_WORDS:
            c.check(word in texts, "the word %r shown as text: %r" % (word, texts))
        labels = [e.text for e in d.find_elements(By.CSS_SELECTOR, "article .group .label")]
        c.check("N. [Study of <i>being</i> & \"it\"]" in labels, "a group's title as text: %r" % labels)
        c.check("SECTION <I>. BEING & 'ALL'" in [e.text for e in d.find_elements(By.CSS_SELECTOR, ".path a")],
                "a heading as text")
        c.equal(d.execute_script("return [window.pwned, document.scripts.length, document.images.length, "
                                 "document.querySelectorAll('b, i').length]"),
                [None, 1, 0, 0], "no script of the database ran, no element of it was made")
        d.get(server.url + "/head/3")
        c.equal(d.find_element(By.TAG_NAME, "h1").text, "#3 <b>Truth</b>\"-Fact", "a head's name as text")
        c.equal(d.execute_script("return document.querySelectorAll('b, i').length"), 0, "no element of it")
        # Each word's link leads to its own page, which shows it whole.
        for _, word in HOSTILE_WORDS:
            d.get(server.url + "/head/1")
            d.find_element(By.LINK_TEXT, word).click()
            wait_for(d, lambda d: d.find_element(By.TAG_NAME, "h1").text == word, "the page of " + word)
            c.equal(d.execute_script("return [window.pwned, document.scripts.length, document.images.length]"),
                    [None, 1, 0], "nothing ran on the page of " + word)
            c.equal(d.find_element(By.ID, "q").get_attribute("value"), word, "the search box holds " + word)
            marked = d.find_element(By.CSS_SELECTOR, "mark strong").text
            c.equal(marked, word, "the word highlighted in its group")
            status, answer = fetch_json(d, "/api/" + path_of(d))
            c.check(status == 200 and answer["lookups"][0]["word"] == word, "its JSON holds it: %r" % (answer,))


def check_words_without_a_path(b, folder):
    """".", "..", "/", "%" and "../x" typed in the search box, and their
    links followed: each ends on its own page, which the browser does not
    rewrite."""
    with Server(programs, words_without_a_path(programs, os.path.join(folder, "dots"))) as server:
        d = b.driver
        for _, word in WORDS_WITHOUT_A_PATH:
            d.get(server.url + "/")
            d.find_element(By.ID, "q").send_keys(word, Keys.ENTER)
            wait_for(d, lambda d: d.find_element(By.TAG_NAME, "h1").text == word, "the page of %r searched" % word)
            c.check(d.find_elements(By.CSS_SELECTOR, "section.head"), "%r found, at %s" % (word, path_of(d)))
            d.get(server.url + "/head/1")
            d.find_element(By.CSS_SELECTOR, "article[aria-label=Entry]").find_element(By.LINK_TEXT, word).click()
            wait_for(d, lambda d: d.find_element(By.TAG_NAME, "h1").text == word, "the page of %r's link" % word)
            status, answer = fetch_json(d, "/api/" + path_of(d))
            c.check(status == 200 and answer["lookups"][0]["word"] == word, "the JSON of %r: %r" % (word, answer))


with Scratch() as folder:
    database = make_database(programs, os.path.join(folder, "sample"), sample_bytes(programs))
    browser = Browser()
    try:
        with Server(programs, database) as server:
            check_search_and_links(browser, server.url)
            check_browse_and_opposite(browser, server.url)
            check_json_read_back(browser, server.url)
            check_synonym_question(browser, server.url)
            check_dark_mode(browser, server.url)
        check_hostile_words(browser, folder)
        check_words_without_a_path(browser, folder)
    finally:
        browser.quit()
c.finish()
