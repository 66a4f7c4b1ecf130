#!/usr/bin/python3
"""The run's page, report.html, opened in a real browser (headless Chromium
through its driver): it loads without a console error, every image in it
loads, it has no script and links nothing outside its folder, the case
title's markup characters arrive as text, and its rendering is not blank.

Usage: test_report_page.py SOURCE_DIR MORTAVEL. Exits 77 (skipped) when
Chromium, its driver or Selenium is missing."""
import io
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

SKIP = 77


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def main():
    source, mortavel = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from PIL import Image
    except ImportError as e:
        print("skipped:", e)
        return SKIP
    if not chromium or not driver_path:
        print("skipped: chromium or chromedriver is not installed")
        return SKIP

    with tempfile.TemporaryDirectory() as work:
        # The example, under a title that holds the characters HTML reserves.
        for f in ("sphere.pix", "mortavel.dat"):
            shutil.copy(os.path.join(source, "examples/sphere", f), work)
        data = os.path.join(work, "mortavel.dat")
        with open(data) as f:
            lines = f.read().split("\n")
        lines[0] = "Sphere & <R=8>"
        with open(data, "w") as f:
            f.write("\n".join(lines))
        run = subprocess.run([mortavel, "--report"], cwd=work, capture_output=True, text=True)
        if run.returncode != 0:
            fail("mortavel --report exited %d:\n%s%s" % (run.returncode, run.stdout, run.stderr))
        page = os.path.join(work, "report.html")
        if not os.path.exists(page):
            fail("no report.html")
        with open(page, encoding="utf-8") as f:
            text = f.read()
        if "<script" in text.lower():
            fail("the page has a script")

        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=1200,1600", "--allow-file-access-from-files",
                    "--user-data-dir=" + os.path.join(work, "profile")):
            options.add_argument(arg)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = webdriver.Chrome(service=Service(driver_path), options=options)
        try:
            driver.set_page_load_timeout(20)
            driver.get("file://" + urllib.parse.quote(page))
            images = driver.execute_script(
                "return Array.from(document.images).map(i => [i.getAttribute('src'), i.complete, i.naturalWidth]);")
            links = driver.execute_script(
                "return Array.from(document.querySelectorAll('[href],[src]')).map(e => e.href || e.src);")
            heading = driver.execute_script("return document.querySelector('h2[id^=case-] + p').textContent;")
            console = driver.get_log("browser")
            png = driver.get_screenshot_as_png()
        finally:
            driver.quit()

    errors = [entry for entry in console if entry.get("level") == "SEVERE"]
    if errors:
        fail("console errors: %s" % errors)
    # The example draws the extrapolation and the scattering curves.
    if sorted(src for src, _, _ in images) != ["./sphere-extrapolation.svg", "./sphere-scattering.svg"]:
        fail("images: %s" % images)
    for src, complete, width in images:
        if not complete or width == 0:
            fail("image %s did not load" % src)
    folder = "file://" + urllib.parse.quote(work) + "/"
    for url in links:
        if not (url.startswith(folder) or url.startswith("file://" + urllib.parse.quote(page) + "#")):
            fail("a link outside the folder: %s" % url)
    if "Sphere & <R=8>" not in heading:
        fail("the title is not shown as written: %r" % heading)

    # Not blank: a good share of the pixels is ink, in more than a few shades.
    image = Image.open(io.BytesIO(png)).convert("RGB")
    pixels = list(image.getdata())
    ink = sum(1 for p in pixels if sum(p) < 600)
    if ink < 0.01 * len(pixels):
        fail("the rendering is blank: %d of %d pixels are not white" % (ink, len(pixels)))
    if len(set(pixels)) < 16:
        fail("the rendering has only %d colours" % len(set(pixels)))
    print("report.html: %d images loaded, %d ink pixels of %d" % (len(images), ink, len(pixels)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
