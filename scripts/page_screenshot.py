#!/usr/bin/python3
"""Takes a picture of the page in headless Chromium after a RISK
calculation (a 1 in field 4): page_screenshot.py PAGE.html OUTPUT.png"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import load_page, start_browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

page, output = os.path.abspath(sys.argv[1]), sys.argv[2]
driver = start_browser()
try:
    load_page(driver, page)
    field = driver.find_element(By.ID, "entry4")
    field.click()
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys("1")
    driver.find_element(By.ID, "calculate").click()
    driver.find_element(By.TAG_NAME, "body").click()  # no focus ring in the picture
    driver.execute_script("getSelection().removeAllRanges()")
    with open(output, "wb") as f:
        f.write(driver.find_element(By.ID, "window").screenshot_as_png)
    print("wrote", output)
finally:
    driver.quit()
