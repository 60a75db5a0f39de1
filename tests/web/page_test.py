#!/usr/bin/python3
"""The one-file page in headless Chromium, driven as a user drives it:
typing, clicking, Tab and Return, reading back what the page shows and
looking at its pixels. Usage: page_test.py PAGE.html"""
import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import load_page, start_browser

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pixels  # noqa: E402

PAGE = os.path.abspath(sys.argv[1])
ERROR = "Error: Enter only 0 or 1"
CAPTIONS = [
    "rs2232228\n(ген HAS3)_G",
    "rs35068180\n(ген MMP-3)_5A",
    "rs243866\n(ген MMP-2)_A",
    "rs3918242\n(ген \u041c\u041c\u0420-9)_T",
]
HEADING = ("Калькулятор вероятности развития ранних признаков нарушения функции миокарда "
           "у пациентов со злокачественными новообразованиями\nмолочной железы групп среднего "
           "и низкого риска согласно HFA-ICOS получающих терапию доксорубицином")
CATEGORY_DESC = ("Ранние признаки дисфункции миокарда могут быть диагностированы через 12 месяцев "
                 "с момента окончания всех курсов химиотерапии доксорубицином")
PT = 96 / 72  # CSS pixels per point


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        load_page(self.driver, PAGE)
        self.entries = [self.driver.find_element(By.ID, f"entry{k}") for k in range(1, 5)]
        self.button = self.driver.find_element(By.ID, "calculate")

    # What the user does and sees.
    def type_into(self, field, text):
        entry = self.entries[field]
        entry.click()
        entry.send_keys(Keys.CONTROL, "a")
        entry.send_keys(text)

    def press_calculate(self):
        self.button.click()

    def lines(self):
        return [self.driver.find_element(By.ID, i).text for i in ("result_z", "result_p", "result_label")]

    def verdict_colour(self):
        return self.driver.execute_script(
            "return getComputedStyle(document.getElementById('result_label')).color")

    def shot_of(self, element_id):
        return pixels.Image.from_png(self.driver.find_element(By.ID, element_id).screenshot_as_png)

    def browser_button_font(self):
        """Family and size the browser gives a button nobody has styled."""
        return tuple(self.driver.execute_script("""
            const b = document.body.appendChild(document.createElement('button'));
            const s = getComputedStyle(b), font = [s.fontFamily, parseFloat(s.fontSize)];
            b.remove();
            return font;"""))

    def focused_id(self):
        return self.driver.execute_script("return document.activeElement.id")

    def test_start_state_texts_fonts_and_places(self):
        self.assertEqual(self.driver.title, "calc")
        elements = self.driver.execute_script("""
            const area = document.getElementById('window').getBoundingClientRect();
            return [...document.getElementById('window').children].map(e => {
                const r = e.getBoundingClientRect(), s = getComputedStyle(e);
                return {tag: e.tagName, text: e.tagName == 'INPUT' ? e.value : e.textContent,
                        x: r.left - area.left, y: r.top - area.top, family: s.fontFamily,
                        size: parseFloat(s.fontSize), lang: e.lang};
            });""")
        expected = [
            ("DIV", HEADING, 12, 20, 20), ("LABEL", CAPTIONS[0], 8, 20, 180), ("INPUT", "0", 12, 40, 220),
            ("LABEL", CAPTIONS[1], 8, 220, 180), ("INPUT", "0", 12, 240, 220),
            ("LABEL", CAPTIONS[2], 8, 420, 180), ("INPUT", "0", 12, 440, 220),
            ("LABEL", CAPTIONS[3], 8, 620, 180), ("INPUT", "0", 12, 640, 220),
            ("DIV", "Категория Б.", 12, 20, 100), ("DIV", CATEGORY_DESC, 10, 20, 120),
            ("BUTTON", "Calculate", None, 20, 260),
            ("DIV", "", 12, 20, 300), ("DIV", "", 12, 20, 320), ("DIV", "", 12, 20, 340),
        ]
        self.assertEqual(len(elements), len(expected))
        for element, (tag, text, points, x, y) in zip(elements, expected):
            with self.subTest(text=text[:20]):
                self.assertEqual((element["tag"], element["text"]), (tag, text))
                self.assertEqual((element["x"], element["y"]), (x, y))
                if points:
                    self.assertTrue(element["family"].startswith("Arial"), element["family"])
                    self.assertAlmostEqual(element["size"], points * PT, places=2)
                else:
                    self.assertEqual((element["family"], element["size"]), self.browser_button_font())
                russian = any("\u0400" <= c <= "\u04ff" for c in text)
                self.assertEqual(element["lang"], "ru" if russian else "")
        self.assertEqual(self.driver.execute_script("return document.documentElement.lang"), "en")
        self.assertEqual(self.focused_id(), "")
        self.assertEqual(self.lines(), ["", "", ""])

    def test_fields_are_five_characters_wide_whatever_they_hold(self):
        width = lambda e: self.driver.execute_script("return arguments[0].getBoundingClientRect().width", e)
        digit = self.driver.execute_script("""
            const c = document.createElement('canvas').getContext('2d');
            c.font = getComputedStyle(arguments[0]).font;
            return c.measureText('0').width;""", self.entries[0])
        before = width(self.entries[0])
        self.assertGreaterEqual(before, 5 * digit)
        self.assertLess(before, 5 * digit + 10)  # only padding and border beyond
        self.type_into(0, "1" * 200)
        self.assertEqual(width(self.entries[0]), before)
        self.assertEqual({width(e) for e in self.entries}, {before})

    def test_the_reference_rows_of_the_window(self):
        self.press_calculate()
        self.assertEqual(self.lines(), ["Z: -2.6776", "P: 0.06430813973242154", "NORMAL"])
        self.assertEqual(self.verdict_colour(), "rgb(0, 0, 0)")
        self.type_into(3, "1")
        self.press_calculate()
        self.assertEqual(self.lines(), ["Z: 0.35329999999999995", "P: 0.5874175909210541", "RISK"])
        self.assertEqual(self.verdict_colour(), "rgb(255, 0, 0)")
        # And on the pixels: red where the verdict is.
        self.assertGreater(self.shot_of("result_label").count_near((255, 0, 0)), 30)

    def test_an_error_after_risk_changes_only_the_first_line(self):
        self.type_into(3, "1")
        self.press_calculate()
        self.type_into(1, "2")
        self.press_calculate()
        self.assertEqual(self.lines(), [ERROR, "P: 0.5874175909210541", "RISK"])
        self.assertEqual(self.verdict_colour(), "rgb(255, 0, 0)")
        self.assertEqual(self.entries[1].get_attribute("value"), "2")

    def test_a_bad_first_press_leaves_the_other_lines_empty(self):
        self.type_into(0, "1.0")
        self.press_calculate()
        self.assertEqual(self.lines(), [ERROR, "", ""])

    def test_tab_walks_the_fields_then_the_button(self):
        body = self.driver.find_element(By.TAG_NAME, "body")
        body.click()
        order = []
        for _ in range(5):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            order.append(self.focused_id())
        self.assertEqual(order, ["entry1", "entry2", "entry3", "entry4", "calculate"])
        # Space on the focused button presses it.
        ActionChains(self.driver).send_keys(Keys.SPACE).perform()
        WebDriverWait(self.driver, 5).until(lambda d: self.lines()[0] == "Z: -2.6776")

    def test_return_in_a_field_does_nothing(self):
        self.driver.execute_script("window.still_the_same_page = true")
        self.type_into(0, "1")
        self.entries[0].send_keys(Keys.RETURN)
        self.assertTrue(self.driver.execute_script("return window.still_the_same_page === true"))
        self.assertEqual(self.lines(), ["", "", ""])
        self.assertEqual(self.entries[0].get_attribute("value"), "1")

    def test_a_long_field_is_read_whole(self):
        # A pasted megabyte of blanks on each side of the 1; the part of the
        # field one can see holds blanks only.
        blanks = " " * 1_000_000
        self.driver.execute_script(
            "arguments[0].value = arguments[1]; arguments[0].dispatchEvent(new Event('input'))",
            self.entries[3], blanks + "1" + blanks)
        self.press_calculate()
        self.assertEqual(self.lines()[2], "RISK")
        self.entries[3].send_keys("x")
        self.press_calculate()
        self.assertEqual(self.lines()[0], ERROR)

    def test_fields_are_named_by_their_captions(self):
        for entry, caption in zip(self.entries, CAPTIONS):
            self.assertEqual(entry.accessible_name, caption.replace("\n", " "))
        self.assertEqual(self.button.accessible_name, "Calculate")

    def test_a_result_line_can_be_selected(self):
        self.press_calculate()
        line = self.driver.find_element(By.ID, "result_p")
        ActionChains(self.driver).double_click(line).perform()
        selected = self.driver.execute_script("return getSelection().toString()")
        self.assertIn(selected, line.text)
        self.assertTrue(selected)

    def test_browsers_without_a_native_base64_decoder_calculate_too(self):
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                             {"source": "delete Uint8Array.fromBase64"})
        try:
            self.setUp()
            self.assertIsNone(self.driver.execute_script("return Uint8Array.fromBase64"))
            self.press_calculate()
            self.assertEqual(self.lines(), ["Z: -2.6776", "P: 0.06430813973242154", "NORMAL"])
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": script["identifier"]})

    def test_a_dark_colour_scheme_keeps_the_page_light_and_readable(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.assertTrue(self.driver.execute_script("return matchMedia('(prefers-color-scheme: dark)').matches"))
        self.press_calculate()
        figures = {"heading": self.shot_of("main_label").contrast(),
                   "a field": self.shot_of("entry1").contrast(),
                   "NORMAL": self.shot_of("result_label").contrast()}
        self.type_into(3, "1")
        self.press_calculate()
        figures["RISK"] = self.shot_of("result_label").contrast()
        print(" contrast under a dark scheme: " + ", ".join(f"{k} {v:.2f}" for k, v in figures.items()),
              end=" ", flush=True)
        for what, least in [("heading", 4.5), ("a field", 4.5), ("NORMAL", 4.5), ("RISK", 3.0)]:
            self.assertGreaterEqual(figures[what], least, what)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
