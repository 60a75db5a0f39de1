#!/usr/bin/python3
"""The page in headless Chromium beside its floor, a static page with the
same texts and no script: load to ready-for-input, interleaved runs,
medians; the file's size; one press of Calculate with a megabyte of blanks
pasted on each side of "1". Usage: page_bench.py PAGE.html [RUNS]"""
import os
import re
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import start_browser  # noqa: E402

page = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 25

# The floor: the same document without its script.
with open(page, encoding="utf-8") as f:
    floor_html = re.sub(r"<script>.*</script>", "", f.read(), flags=re.S)
floor = os.path.join(tempfile.mkdtemp(), "floor.html")
with open(floor, "w", encoding="utf-8") as f:
    f.write(floor_html)

# Runs before any script of the page: notes the moment the page marks
# itself ready (its module compiled and instantiated).
READY_PROBE = """
new MutationObserver((_, observer) => {
    if (document.documentElement && 'ready' in document.documentElement.dataset) {
        window.readyAt = performance.now();
        observer.disconnect();
    }
}).observe(document, {attributes: true, subtree: true});
"""
# Ready for input: the load event has ended and, for the calculator, the
# module is ready too.
READY_TIME = """
const done = () => {
    const load = performance.getEntriesByType('navigation')[0].loadEventEnd;
    return load > 0 && (!arguments[0] || window.readyAt) ? Math.max(load, window.readyAt || 0) : 0;
};
const callback = arguments[arguments.length - 1];
(function poll() { const t = done(); t ? callback(t) : setTimeout(poll, 1); })();
"""

driver = start_browser()
driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": READY_PROBE})
driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})


def load_time(path, wait_for_module):
    driver.get("about:blank")
    driver.get("file://" + path)
    return driver.execute_async_script(READY_TIME, wait_for_module)


for _ in range(3):  # warm up the browser's own caches
    load_time(page, True)
    load_time(floor, False)
page_times, floor_times = [], []
for _ in range(runs):
    page_times.append(load_time(page, True))
    floor_times.append(load_time(floor, False))

load_time(page, True)
press_times = driver.execute_script("""
    const entry = document.getElementById('entry4'), button = document.getElementById('calculate');
    const blanks = ' '.repeat(1000000);
    entry.value = blanks + '1' + blanks;
    const times = [];
    for (let k = 0; k < 25; ++k) {
        const start = performance.now();
        button.click();
        times.push(performance.now() - start);
    }
    if (document.getElementById('result_label').textContent !== 'RISK')
        throw new Error('the press did not give RISK');
    return times;""")
driver.quit()

page_ms, floor_ms = statistics.median(page_times), statistics.median(floor_times)
size = os.path.getsize(page)
print(f"page in headless Chromium, {runs} interleaved loads each, medians:")
print(f"  load to ready for input: calculator {page_ms:.1f} ms, static floor {floor_ms:.1f} ms, "
      f"ratio {page_ms / floor_ms:.2f} (goal <= 1.5)")
print(f"  file size: {size} bytes = {size / 1024:.1f} KiB (goal <= 256 KiB)")
print(f"  one press with a megabyte of blanks each side of 1: median {statistics.median(press_times):.2f} ms, "
      f"max {max(press_times):.2f} ms (goal <= 20 ms)")
