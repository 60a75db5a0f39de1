"""Debian's Chromium, headless, under Selenium with Debian's chromedriver:
nothing is downloaded, and the flags keep it off the network."""
import tempfile

import os

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait


def start_browser(width=1400, height=700):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", f"--window-size={width},{height}", "--hide-scrollbars",
                     "--user-data-dir=" + tempfile.mkdtemp(prefix="cardio-risk-calc-chromium-")]:
        options.add_argument(argument)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def load_page(driver, page):
    """Opens the page file and waits until its module is ready for input."""
    driver.get("file://" + os.path.abspath(page))
    WebDriverWait(driver, 10).until(
        lambda d: d.execute_script("return 'ready' in document.documentElement.dataset"))
