"""The book's labels and cross references in a real browser (Debian's
chromium, headless, driven by selenium), on the sample e-text with a word
marked obsolete: a reference followed to the head it names and to the
paragraph of a part of speech, a head's "Referred to from" followed
back; a label's tag, its title and accessible name; the switch that hides
obsolete words, with JavaScript (it acts as soon as it is turned) and
without (its button), every link then keeping the choice.

    notes_browser_test.py THES THES2QZ QZ2SQLITE SAMPLE.asc"""

import os
import sys

from browser import Browser, missing, path_of
from browser import wait_for as wait_in_browser
from serving import SKIP, Checks, Programs, Scratch, Server, make_database, sample_bytes

programs = Programs(sys.argv)
why = missing()
if why:
    print("skipped: " + why)
    sys.exit(SKIP)

from selenium.webdriver.common.by import By  # noqa: E402

c = Checks()


def wait_for(driver, condition, what, seconds=15):
    return wait_in_browser(driver, condition, what, c, seconds)


def check_references(d, url):
    d.get(url + "/word/travel")
    d.find_element(By.LINK_TEXT, "#4 Space").click()
    wait_for(d, lambda d: path_of(d) == "head/4", "the head that travel refers to")
    referred = d.find_element(By.CSS_SELECTOR, "article[aria-label=Entry] .referred")
    c.equal(referred.text, "Referred to from: #1 Being, #2 Nonbeing, #5 Motion", "the heads that refer to #4")
    referred.find_element(By.LINK_TEXT, "#5 Motion").click()
    wait_for(d, lambda d: path_of(d) == "head/5", "a head that refers to #4, followed back")
    # "travel &c. v." in #5's nouns: the verbs of the same head, on its page.
    d.get(url + "/word/travel")
    d.find_element(By.LINK_TEXT, "V.").click()
    wait_for(d, lambda d: path_of(d) == "head/5#h5-V", "the paragraph of a part of speech")
    c.check(d.find_element(By.ID, "h5-V").text.startswith("V. 1 move, go, pass"), "the verbs of #5 Motion")


def check_tags(d, url):
    d.get(url + "/word/metaphysics")
    tag = d.find_element(By.CSS_SELECTOR, "mark .tag")
    c.equal((tag.text, tag.get_attribute("title"), tag.accessible_name), ("Gk.", "Greek", "Greek"),
            "a label's tag: shown, its title and its accessible name")
    d.get(url + "/word/nook")
    tag = d.find_element(By.CSS_SELECTOR, ".tag")
    c.equal((tag.text, tag.get_attribute("title"), tag.accessible_name), ("obs.", "obsolete", "obsolete"),
            "an obsolete word's tag")


def links_keep_the_choice(d):
    links = [a.get_attribute("href") for a in d.find_elements(By.CSS_SELECTOR, "main a, header a")]
    return [link for link in links if "modern=1" not in link]


def check_switch(d, url, javascript):
    how = "with JavaScript" if javascript else "without JavaScript"
    d.get(url + "/word/nook")
    c.check("corner" in d.find_element(By.CSS_SELECTOR, "section.head").text, "corner shown at first, " + how)
    button = d.find_element(By.CSS_SELECTOR, "form.obsolete button")
    c.equal(button.is_displayed(), not javascript, "the switch's button, " + how)
    d.find_element(By.ID, "hide-obsolete").click()
    if not javascript:
        button.click()
    wait_for(d, lambda d: "modern=1" in path_of(d), "the page without obsolete words, " + how)
    c.check(d.find_element(By.ID, "hide-obsolete").is_selected(), "the switch on, " + how)
    group = d.find_element(By.CSS_SELECTOR, "section.head .group").text
    c.check("corner" not in group and "nook" in group, "corner left out, " + how + ": %r" % group)
    c.check("1 obsolete word left out" in d.find_element(By.CSS_SELECTOR, ".answer").text, "the count says so")
    c.equal(links_keep_the_choice(d), [], "every link keeps the choice, " + how)
    # Followed to a head's page and back, the choice holds.
    d.find_element(By.LINK_TEXT, "#4 Space").click()
    wait_for(d, lambda d: path_of(d).startswith("head/4"), "the head's page, " + how)
    c.check("corner" not in d.find_element(By.CSS_SELECTOR, "article[aria-label=Entry]").text,
            "the head's page without it too, " + how)
    d.find_element(By.ID, "hide-obsolete").click()
    if not javascript:
        d.find_element(By.CSS_SELECTOR, "form.obsolete button").click()
    wait_for(d, lambda d: "modern" not in path_of(d), "the switch off again, " + how)
    c.check("corner" in d.find_element(By.CSS_SELECTOR, "article[aria-label=Entry]").text, "corner back, " + how)


with Scratch() as folder:
    etext = sample_bytes(programs).replace(b"nook, corner; niche.", b"nook, corner [obs3]; niche.")
    database = make_database(programs, os.path.join(folder, "sample"), etext)
    with Server(programs, database) as server:
        for javascript in (True, False):
            browser = Browser(javascript=javascript)
            try:
                if javascript:
                    check_references(browser.driver, server.url)
                    check_tags(browser.driver, server.url)
                check_switch(browser.driver, server.url, javascript)
            finally:
                browser.quit()
c.finish()
