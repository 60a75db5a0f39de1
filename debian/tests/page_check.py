# Drives the installed page in headless Chromium over the DevTools
# protocol on a pipe (--remote-debugging-pipe): see page-calculates.
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from known_answers import run

PATIENCE = 120  # seconds: only a guard against a hang
page = sys.argv[1]
profile = tempfile.mkdtemp()
to_browser_r, to_browser_w = os.pipe()
from_browser_r, from_browser_w = os.pipe()
flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--password-store=basic",
         f"--user-data-dir={profile}", "--remote-debugging-pipe"]
if os.geteuid() == 0:
    flags.append("--no-sandbox")  # Chromium will not start as root without it
# The protocol's pipe is the browser's file descriptors 3 (in) and 4 (out).
def as_fds_3_and_4():
    os.dup2(to_browser_r, 3)
    os.dup2(from_browser_w, 4)


browser = subprocess.Popen(["chromium", *flags, "about:blank"], pass_fds=(3, 4, to_browser_r, from_browser_w),
                           preexec_fn=as_fds_3_and_4, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.close(to_browser_r)
os.close(from_browser_w)
replies = os.fdopen(from_browser_r, "rb")
requests = os.fdopen(to_browser_w, "wb")
buffered = b""
next_id = 0


def send(method, session=None, **params):
    """One command; returns its result (events on the way are dropped)."""
    global next_id, buffered
    next_id += 1
    message = {"id": next_id, "method": method, "params": params}
    if session:
        message["sessionId"] = session
    requests.write(json.dumps(message).encode() + b"\0")
    requests.flush()
    while True:
        while b"\0" not in buffered:
            chunk = replies.read1(65536)
            if not chunk:
                sys.exit("FAIL: the browser ended")
            buffered += chunk
        raw, buffered = buffered.split(b"\0", 1)
        reply = json.loads(raw)
        if reply.get("id") == next_id:
            if "error" in reply:
                sys.exit(f"FAIL: {method}: {reply['error']}")
            return reply["result"]


def evaluate(session, expression):
    result = send("Runtime.evaluate", session, expression=expression, awaitPromise=True, returnByValue=True)
    if "exceptionDetails" in result:
        sys.exit(f"FAIL: {expression}: {result['exceptionDetails']}")
    return result["result"].get("value")


try:
    target = send("Target.createTarget", url="file://" + page)["targetId"]
    session = send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    end = time.monotonic() + PATIENCE
    while evaluate(session, "document.readyState === 'complete' && 'ready' in document.documentElement.dataset") is not True:
        if time.monotonic() > end:
            sys.exit("FAIL: the page never became ready")
        time.sleep(0.1)
    print(f"ok: {evaluate(session, 'document.title')!r} is ready")

    def fill_and_press(fields):
        evaluate(session, f"""{json.dumps(fields)}.forEach((text, k) =>
            document.getElementById('entry' + (k + 1)).value = text);
            document.getElementById('calculate').click();""")

    def read_lines(expected):
        read = "['result_z', 'result_p', 'result_label'].map(id => document.getElementById(id).textContent)"
        end = time.monotonic() + PATIENCE
        while (lines := evaluate(session, read)) != expected and time.monotonic() < end:
            time.sleep(0.1)
        return lines

    failures = run(fill_and_press, read_lines)
finally:
    browser.terminate()
    browser.wait()
    shutil.rmtree(profile, ignore_errors=True)
sys.exit(1 if failures else 0)
