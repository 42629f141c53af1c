"""The built site in a real browser: headless Chromium loads every page from
the build directory through the DevTools protocol. A page passes when it
logs no console error, throws no exception and no request of it fails; every
link stays in the site (the installed site is read from disk, with no
network and no source tree beside it), a link to a page resolves to a built
page, and its anchor to an element of that page. Screenshots of the start
page and of one topic page are saved beside the site
(BUILD_DIR/docs/screenshots/).
"""

import base64
import json
import os
import pathlib
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse

SCREENSHOTS = {"index.html": "start.png", "help.html": "topic-help.png"}


class WebSocket:
    """A client of one WebSocket connection, enough for the DevTools protocol."""

    def __init__(self, url):
        parsed = urllib.parse.urlparse(url)
        self.sock = socket.create_connection((parsed.hostname, parsed.port), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {parsed.path} HTTP/1.1\r\nHost: {parsed.hostname}:{parsed.port}\r\n"
                   f"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise OSError("the browser closed the connection")
            response += chunk
        head, self.buffer = response.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise OSError(f"no WebSocket: {head[:200]!r}")

    def send(self, text):
        data = text.encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise OSError("the browser closed the connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:count], self.buffer[count:]
        return out

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            size = second & 0x7F
            if size == 126:
                size = struct.unpack(">H", self._read(2))[0]
            elif size == 127:
                size = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(size)
            opcode = first & 0x0F
            if opcode == 8:
                raise OSError("the browser closed the connection")
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return json.loads(message)


class Browser:
    def __init__(self, profile):
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-extensions", "--disable-background-networking", "--remote-debugging-port=0",
             f"--user-data-dir={profile}", "--window-size=1200,900", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = pathlib.Path(profile) / "DevToolsActivePort"
        for _ in range(600):
            if port_file.exists() and len(port_file.read_text().split("\n")) >= 2:
                break
            if self.process.poll() is not None:
                raise OSError("chromium exited")
            time.sleep(0.1)
        port, path = port_file.read_text().split("\n")[:2]
        self.ws = WebSocket(f"ws://127.0.0.1:{port}{path}")
        self.next_id = 0
        self.events = []

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        while True:
            reply = self.ws.receive()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise OSError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def wait_for(self, session, method):
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method and event.get("sessionId") == session:
                    del self.events[i]
                    return event
            self.events.append(self.ws.receive())

    def close(self):
        try:
            self.call("Browser.close")
        except OSError:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


PROBE = """JSON.stringify({
  ids: Array.from(document.querySelectorAll('[id]'), e => e.id)
        .concat(Array.from(document.querySelectorAll('a[name]'), e => e.name)),
  links: Array.from(document.querySelectorAll('a[href]'), a => a.href),
  title: document.title,
  text: document.body ? document.body.innerText.length : 0
})"""


def load(browser, url):
    """Loads `url` in a new tab; its problems, ids, links and the tab's session."""
    target = browser.call("Target.createTarget", url="about:blank")["targetId"]
    session = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    for domain in ("Page", "Runtime", "Log", "Network"):
        browser.call(f"{domain}.enable", session)
    browser.events = [e for e in browser.events if e.get("sessionId") != session]
    browser.call("Page.navigate", session, url=url)
    browser.wait_for(session, "Page.loadEventFired")
    probe = json.loads(browser.call("Runtime.evaluate", session, expression=PROBE,
                                    returnByValue=True)["result"]["value"])
    problems = []
    for event in [e for e in browser.events if e.get("sessionId") == session]:
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert", "warning"):
            problems.append(f"console {params['type']}: {params.get('args')}")
        elif method == "Runtime.exceptionThrown":
            problems.append(f"exception: {params['exceptionDetails'].get('text')}")
        elif method == "Log.entryAdded" and params["entry"].get("level") in ("error", "warning"):
            problems.append(f"log: {params['entry'].get('text')} {params['entry'].get('url', '')}")
        elif method == "Network.loadingFailed":
            problems.append(f"failed request: {params.get('errorText')} {params.get('requestId')}")
        elif method == "Network.responseReceived" and params["response"].get("status", 200) >= 400:
            problems.append(f"request answered {params['response']['status']}: {params['response']['url']}")
    browser.events = [e for e in browser.events if e.get("sessionId") != session]
    return session, target, problems, probe


def main(build_dir):
    site = (pathlib.Path(build_dir) / "docs" / "site").resolve()
    shots = pathlib.Path(build_dir) / "docs" / "screenshots"
    shutil.rmtree(shots, ignore_errors=True)
    shots.mkdir(parents=True)
    built = sorted(p.relative_to(site).as_posix() for p in site.rglob("*.html"))
    if "index.html" not in built:
        sys.exit(f"no site at {site}")
    failures = []
    found = {}
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(profile)
        try:
            for page in built:
                session, target, problems, probe = load(browser, (site / page).as_uri())
                if probe["text"] == 0:
                    problems.append("the page shows no text")
                failures += [f"{page}: {p}" for p in problems]
                found[page] = probe
                if page in SCREENSHOTS:
                    data = browser.call("Page.captureScreenshot", session, format="png",
                                        captureBeyondViewport=False)["data"]
                    (shots / SCREENSHOTS[page]).write_bytes(base64.b64decode(data))
                browser.call("Target.closeTarget", targetId=target)
        finally:
            browser.close()
    links = 0
    for page, probe in found.items():
        for link in probe["links"]:
            parsed = urllib.parse.urlparse(link)
            if parsed.scheme != "file":
                failures.append(f"{page}: a link out of the site: {link}")
                continue
            path = pathlib.Path(urllib.parse.unquote(parsed.path))
            links += 1
            try:
                relative = path.relative_to(site).as_posix()
            except ValueError:
                failures.append(f"{page}: a link out of the site: {link}")
                continue
            if relative not in found:
                if not path.is_file():
                    failures.append(f"{page}: a link to no page: {link}")
                continue
            anchor = urllib.parse.unquote(parsed.fragment)
            if anchor and anchor not in found[relative]["ids"]:
                failures.append(f"{page}: a link to no anchor: {relative}#{anchor}")
    for name in SCREENSHOTS.values():
        if not (shots / name).is_file():
            failures.append(f"no screenshot {name}")
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        sys.exit(f"{len(failures)} problems in the site")
    print(f"{len(found)} pages load in Chromium with no error; {links} internal links resolve; "
          f"screenshots in {shots}")
