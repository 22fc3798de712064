#!/usr/bin/env python3
"""Pages that live on after they are drawn: each is a plain page (a solid
background and a few lines of text) with one pattern of its own life, as
real sites have them: an open event stream, a long poll, an endless spinner,
a worker's answer, a ticker, polling, a frame of another origin, a late
image, a fade-in, a drawn animation, beacons, a socket that fails. Plus a few
plain pages without any pattern. Served on 127.0.0.1 only; the frames of
"another origin" are the same server under the name localhost.
    bench/corpus/patterns.py PORT [CLOSED_PORT]
CLOSED_PORT is a port where nothing listens, for the failing socket."""
import http.server
import json
import struct
import sys
import time
import zlib
from urllib.parse import parse_qs, urlsplit

# One stream event, one poll answer, ... this often (seconds).
EVENT_EVERY_S = 3
LONG_POLL_S = 30


def png(width, height, rgb):
    """A solid PNG of the given size and colour."""
    row = b"\x00" + bytes(rgb) * width
    raw = zlib.compress(row * height)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def page(title, background, body, head=""):
    """A plain page: a solid background, a heading and two lines of text."""
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>
html, body {{ margin: 0; background: {background}; color: #102030;
             font: 18px/1.5 sans-serif; }}
main {{ padding: 40px 60px; }}
h1 {{ font-size: 32px; margin: 0 0 16px; }}
</style>{head}</head>
<body><main><h1>{title}</h1>
<p>A plain page with one pattern of a page's own life.</p>
<p>The picture of this page is its background, this text and what the pattern draws.</p>
</main>{body}</body></html>
"""


def frame_page(title, background, body):
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
html, body {{ margin: 0; background: {background}; font: 16px sans-serif; }}
p {{ margin: 12px; }}
</style></head><body><p>{title}</p>{body}</body></html>
"""


SPINNER = """<style>
.spinner { position: fixed; right: 24px; bottom: 24px; width: 16px; height: 16px;
           border: 3px solid #c8d8e8; border-top-color: #304860; border-radius: 50%;
           animation: turn 0.8s linear infinite; }
@keyframes turn { to { transform: rotate(360deg); } }
</style>"""

FADE_IN = """<style>
main { opacity: 0; transition: opacity 0.5s; }
body.shown main { opacity: 1; }
</style>"""

PAGES = {
    # Slow with the old rule: the page's life never stops.
    "/eventsource": lambda o: page("Event stream", "#dfeee0", """<script>
let events = 0;
new EventSource('/events').onmessage = () => { events += 1; };
</script>"""),
    "/long-poll": lambda o: page("Long poll", "#e6e0f0", """<script>
function poll() { fetch('/poll').then(r => r.text()).then(poll, () => setTimeout(poll, 1000)); }
poll();
</script>"""),
    "/spinner": lambda o: page("Spinner", "#f0ece0", '<div class="spinner"></div>', SPINNER),
    "/worker": lambda o: page("Worker", "#ffffff", """<script>
const worker = new Worker('/worker.js');
worker.onmessage = event => {
    document.documentElement.style.background = event.data.colour;
    document.body.style.background = event.data.colour;
};
</script>"""),
    "/ticker": lambda o: page("Ticker", "#e0ecf4", """<p style="position:fixed;right:24px;
top:8px;margin:0;font-size:13px">tick <span id="tick">0</span></p><script>
let ticks = 0;
setInterval(() => { document.getElementById('tick').textContent = ++ticks % 10; }, 250);
</script>"""),
    "/json-poll": lambda o: page("Polling", "#f4e4e0", """<script>
let unchanged = '';
setInterval(() => fetch('/state.json').then(r => r.json()).then(s => { unchanged = s.state; }),
            300);
</script>"""),
    "/frame-long-poll": lambda o: page("Frame with a long poll", "#e4f0ec", f"""
<iframe src="http://localhost:{o['port']}/frame/long-poll" width="480" height="120"
        style="margin-left:60px;border:1px solid #608070"></iframe>"""),
    # Prompt with the old rule.
    "/frames-slow-images": lambda o: page("Frames with slow images", "#ecece0", f"""
<iframe src="http://localhost:{o['port']}/frame/slow-image?colour=1" width="300" height="200"
        style="margin-left:60px;border:0"></iframe>
<iframe src="http://localhost:{o['port']}/frame/slow-image?colour=2" width="300" height="200"
        style="margin-left:20px;border:0"></iframe>"""),
    "/late-image": lambda o: page("Late image", "#e8e8f4", """<script>
addEventListener('load', () => setTimeout(() => {
    const image = new Image(240, 160);
    image.src = '/image.png?colour=3';
    image.style.marginLeft = '60px';
    document.body.append(image);
}, 1000));
</script>"""),
    "/fade-in": lambda o: page("Fade-in", "#f4f0dc", """<script>
addEventListener('load', () => document.body.classList.add('shown'));
</script>""", FADE_IN),
    "/canvas": lambda o: page("Drawn animation", "#e0f0f0", """
<canvas id="c" width="24" height="24" style="position:fixed;right:24px;bottom:24px"></canvas>
<script>
const g = document.getElementById('c').getContext('2d');
function draw(t) {
    g.fillStyle = '#e0f0f0'; g.fillRect(0, 0, 24, 24);
    g.fillStyle = '#205060';
    g.beginPath(); g.arc(12 + 7 * Math.cos(t / 300), 12 + 7 * Math.sin(t / 300), 4, 0, 7);
    g.fill();
    requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script>"""),
    "/beacon": lambda o: page("Beacons", "#f0e4ec", """<script>
setInterval(() => navigator.sendBeacon('/beacon', JSON.stringify({seen: Date.now()})), 2000);
</script>"""),
    "/socket-fails": lambda o: page("Failing socket", "#e4e4e4", f"""<script>
let failed = false;
const socket = new WebSocket('ws://127.0.0.1:{o['closed_port']}/');
socket.onerror = () => {{ failed = true; }};
</script>"""),
    # Plain pages.
    "/plain/1": lambda o: page("Plain page 1", "#dce8f4", ""),
    "/plain/2": lambda o: page("Plain page 2", "#f4e8dc", ""),
    "/plain/3": lambda o: page("Plain page 3", "#e0f4dc", '<img src="/image.png?colour=4" '
                               'width="240" height="160" style="margin-left:60px">'),
}

FRAMES = {
    "/frame/long-poll": lambda q: frame_page("A frame of another origin, polling", "#fff8e0",
                                             """<script>
function poll() { fetch('/poll').then(r => r.text()).then(poll, () => setTimeout(poll, 1000)); }
poll();
</script>"""),
    "/frame/slow-image": lambda q: frame_page("A frame of another origin", "#f8f8ff",
                                              f'<img src="/image.png?colour={q}&amp;ms=1500" '
                                              'width="240" height="120" style="margin-left:12px">'),
}

COLOURS = {"0": (128, 128, 128), "1": (200, 60, 40), "2": (40, 120, 200),
           "3": (60, 160, 60), "4": (220, 160, 30)}

WORKER = b"""
fetch('/slow.json?ms=600').then(r => r.json()).then(answer => postMessage(answer));
"""


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "patterns"

    def log_message(self, format, *args):
        sys.stderr.write("%.3f %s\n" % (time.time(), format % args))

    def send(self, body, content_type, status=200):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        parts = urlsplit(self.path)
        query = parse_qs(parts.query)
        path = parts.path
        try:
            if path in PAGES:
                self.send(PAGES[path](self.server.options), "text/html; charset=utf-8")
            elif path in FRAMES:
                self.send(FRAMES[path](query.get("colour", ["0"])[0]),
                          "text/html; charset=utf-8")
            elif path == "/image.png":
                time.sleep(int(query.get("ms", ["0"])[0]) / 1000)
                self.send(png(240, 120, COLOURS.get(query.get("colour", ["0"])[0],
                                                     COLOURS["0"])), "image/png")
            elif path == "/worker.js":
                self.send(WORKER, "text/javascript")
            elif path == "/slow.json":
                time.sleep(int(query.get("ms", ["0"])[0]) / 1000)
                self.send(json.dumps({"colour": "#f4dcdc"}), "application/json")
            elif path == "/state.json":
                self.send(json.dumps({"state": "unchanged"}), "application/json")
            elif path == "/poll":
                time.sleep(LONG_POLL_S)
                self.send(json.dumps({"news": []}), "application/json")
            elif path == "/events":
                self.stream_events()
            elif path == "/":
                links = "".join(f'<li><a href="{p}">{p}</a></li>' for p in PAGES)
                self.send(page("Patterns", "#ffffff", f"<ul>{links}</ul>"),
                          "text/html; charset=utf-8")
            else:
                self.send("not here", "text/plain", 404)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page went away while its answer was held

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        try:
            self.send("", "text/plain", 204 if self.path == "/beacon" else 404)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def stream_events(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        number = 0
        while True:
            number += 1
            self.wfile.write(f"data: event {number}\n\n".encode())
            self.wfile.flush()
            time.sleep(EVENT_EVERY_S)


def main():
    port = int(sys.argv[1])
    closed_port = int(sys.argv[2]) if len(sys.argv) > 2 else port + 5
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True  # held answers do not keep the server from ending
    server.options = {"port": port, "closed_port": closed_port}
    server.serve_forever()


if __name__ == "__main__":
    main()
