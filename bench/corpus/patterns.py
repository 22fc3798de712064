#!/usr/bin/env python3
"""Pages that live on after they are drawn: each is a plain page (a solid
background and a few lines of text) with one pattern of its own life, as
real sites have them: an open event stream, a long poll, an endless spinner,
a worker's answer, a ticker, polling, a frame of another origin, a late
image, a fade-in, a drawn animation, beacons, a socket that fails; data that
comes seconds after the load, a loading screen in front of scripts loaded one
after another, a page drawn from a WebSocket's messages; pages that never
stop moving (a carousel, a frame swapping its picture, a slide deck, a live
chart). Plus a few plain pages without any pattern, and the pages that
libraries of today's web draw after the load (libraries.py). Served on
127.0.0.1 only; the frames of "another origin" are the same server under the
name localhost.
    bench/corpus/patterns.py PORT [CLOSED_PORT [PUBLIC_PORT [NPM_DIR]]]
CLOSED_PORT is a port where nothing listens, for the failing socket.
PUBLIC_PORT is the port the pages name for the frames of another origin
(default PORT): the port of a proxy in front of this server
(delay_proxy.py), so that those frames come through it too. NPM_DIR holds
the libraries fetched from the npm registry (serve.sh), NAME/package each."""
import base64
import functools
import hashlib
import http.server
import json
import math
import struct
import sys
import threading
import time
import zlib
from urllib.parse import parse_qs, urlsplit

from libraries import LATE_FONT, LIBRARY_PAGES, library_file, pdf_document, titled_page

# One stream event, one poll answer, ... this often (seconds).
EVENT_EVERY_S = 3
LONG_POLL_S = 30
# The loading screen's scripts: this many, each held back this long, of
# about this size.
BUNDLE_PARTS = 8
BUNDLE_MS = 400
BUNDLE_BYTES = 250_000
# The panel socket: the first panel this long after the socket opened, then
# one every PANEL_EVERY_S; a heartbeat every HEARTBEAT_S after them.
FIRST_PANEL_S = 0.3
PANEL_EVERY_S = 0.15
HEARTBEAT_S = 5
# The live chart's series repeats itself this often (seconds), so that what
# it shows at one time it shows again in the measurement's watch.
CHART_PERIOD_S = 8
CHART_POINTS = 30


@functools.lru_cache(maxsize=64)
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


PLAIN_TEXT = """
<p>A plain page with one pattern of a page's own life.</p>
<p>The picture of this page is its background, this text and what the pattern draws.</p>
"""


def page(title, background, body, head=""):
    """A plain page: a solid background, a heading and two lines of text."""
    return titled_page(title, background, PLAIN_TEXT, head, after=body, padding="40px 60px",
                       gap="16px")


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

def data_page(title, script):
    """A page saying that it is loading until its data comes; then it takes
    its colour and its text from the answer (show)."""
    return page("Yükleniyor...", "#ffffff", f"""<script>
function show(answer) {{
    document.documentElement.style.background = answer.colour;
    document.body.style.background = answer.colour;
    document.querySelector('h1').textContent = answer.title;
    const lines = document.querySelectorAll('main p');
    lines[0].textContent = answer.text;
    lines[1].textContent = 'Drawn from the answer of ' + answer.waited_ms + ' ms.';
}}
{script}
</script>""").replace("<title>Yükleniyor...</title>", f"<title>{title}</title>")


# A loading screen in front of the page, with a bar that a script moves every
# 100 ms and a turning circle; after the load, the page's scripts come one
# after another (each asks for the next), and the last one's arrival builds
# the page: a grid of panels, one of each script's colour.
LOADING_SCREEN = f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Loading screen</title>
<style>
html, body {{ margin: 0; height: 100%; background: #eef2f6; color: #102030;
             font: 18px/1.5 sans-serif; }}
#loading {{ position: fixed; inset: 0; display: flex; flex-direction: column;
           align-items: center; justify-content: center; background: #1c2a3a;
           color: #e8eef4; font-size: 24px; }}
#loading .spinner {{ width: 48px; height: 48px; border: 6px solid #33475c;
                    border-top-color: #7fc4ff; border-radius: 50%;
                    animation: turn 0.8s linear infinite; }}
@keyframes turn {{ to {{ transform: rotate(360deg); }} }}
#bar {{ width: 600px; height: 16px; background: #33475c; border-radius: 8px; overflow: hidden; }}
#fill {{ width: 0; height: 100%; background: #7fc4ff; }}
main {{ padding: 40px 60px; }}
h1 {{ font-size: 32px; margin: 0 0 16px; }}
#grid {{ display: grid; grid-template-columns: repeat(4, 1fr); gap: 20px; }}
.panel {{ height: 260px; padding: 16px; font-size: 22px; color: #ffffff; }}
</style></head>
<body><div id="loading"><div class="spinner"></div><p>Yükleniyor...</p>
<div id="bar"><div id="fill"></div></div></div>
<script>
const parts = {BUNDLE_PARTS};
let arrived = 0;
let shown = 0;
// The bar creeps towards the part being loaded, as such bars do.
const bar = setInterval(() => {{
    shown += ((arrived + 0.9) / parts * 100 - shown) * 0.25;
    document.getElementById('fill').style.width = shown + '%';
}}, 100);
window.bundle = [];
function build() {{
    clearInterval(bar);
    document.getElementById('loading').remove();
    const main = document.createElement('main');
    main.innerHTML = '<h1>Loading screen</h1><p>The page built once its ' + parts +
        ' scripts had come, one after another, behind a loading screen.</p>' +
        '<div id="grid"></div>';
    document.body.append(main);
    for (const part of window.bundle) {{
        const panel = document.createElement('div');
        panel.className = 'panel';
        panel.style.background = part.colour;
        panel.textContent = 'Panel ' + part.number + ' (' + part.payload.length + ' bytes)';
        document.getElementById('grid').append(panel);
    }}
}}
function next() {{
    if (arrived === parts) {{
        build();
        return;
    }}
    const script = document.createElement('script');
    script.src = '/bundle/' + (arrived + 1) + '.js';
    script.onload = () => {{ arrived += 1; next(); }};
    document.head.append(script);
}}
addEventListener('load', next);
</script></body></html>
"""

BUNDLE_COLOURS = ["#3a6ea5", "#a53a4e", "#3aa56a", "#a5823a", "#6a3aa5", "#3a9aa5",
                  "#a55a3a", "#5a7a3a"]


@functools.lru_cache(maxsize=BUNDLE_PARTS)
def bundle_part(number):
    """One of the loading screen's scripts: its colour and a payload that
    brings it to about BUNDLE_BYTES."""
    colour = BUNDLE_COLOURS[(number - 1) % len(BUNDLE_COLOURS)]
    filler = "".join(f"{(number * 7919 + i * 104729) % 65536:04x}" for i in range(BUNDLE_BYTES // 4))
    return (f"window.bundle.push({{number: {number}, colour: '{colour}', "
            f"payload: '{filler}'}});\n")


# A white page that draws a panel from each message of a WebSocket it opens
# at its load; the socket then stays open, with a heartbeat that changes
# nothing.
SOCKET_PANELS = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Socket panels</title>
<style>
html, body { margin: 0; background: #ffffff; color: #ffffff; font: 22px/1.5 sans-serif; }
#panels { display: grid; grid-template-columns: repeat(2, 1fr); gap: 24px; padding: 40px 60px; }
.panel { height: 360px; padding: 20px; }
</style></head>
<body><div id="panels"></div>
<script>
let heartbeats = 0;
addEventListener('load', () => {
    window.panelSocket = new WebSocket('ws://' + location.host + '/socket/panels');
    window.panelSocket.onmessage = event => {
        const message = JSON.parse(event.data);
        if (message.type !== 'panel') {
            heartbeats += 1;
            return;
        }
        const panel = document.createElement('div');
        panel.className = 'panel';
        panel.style.background = message.colour;
        panel.textContent = message.title;
        document.getElementById('panels').append(panel);
    };
});
</script></body></html>
"""

PANELS = [("#2f5d8a", "Panel 1 from the socket"), ("#8a2f4f", "Panel 2 from the socket"),
          ("#2f8a5a", "Panel 3 from the socket"), ("#8a6a2f", "Panel 4 from the socket")]

# Three large slides, one every 3 s, sliding in for 0.6 s.
CAROUSEL_HEAD = """<style>
.frame { width: 1000px; height: 520px; overflow: hidden; margin-left: 60px; }
.track { display: flex; height: 100%; transition: transform 0.6s ease-in-out; }
.slide { flex: none; position: relative; width: 1000px; height: 520px; }
.slide img { display: block; width: 1000px; height: 520px; }
.slide p { position: absolute; left: 32px; bottom: 24px; margin: 0; color: #ffffff;
           font-size: 36px; }
main p { display: none; }
</style>"""

CAROUSEL = """<div class="frame"><div class="track" id="track">
<div class="slide"><img src="/image.png?colour=5&amp;w=1000&amp;h=520"><p>Slide one of three</p></div>
<div class="slide"><img src="/image.png?colour=6&amp;w=1000&amp;h=520"><p>Slide two of three</p></div>
<div class="slide"><img src="/image.png?colour=7&amp;w=1000&amp;h=520"><p>Slide three of three</p></div>
</div></div><script>
let slide = 0;
addEventListener('load', () => setInterval(() => {
    slide = (slide + 1) % 3;
    document.getElementById('track').style.transform = 'translateX(' + -1000 * slide + 'px)';
}, 3000));
</script>"""

# A headline ticker (every 4 s) above a frame of another origin whose picture
# is asked for anew every 3 s.
FRAME_SWAP = """<p id="ticker" style="margin:0 60px 24px;font-size:30px;font-weight:bold;
color:#5a2020">Headline: the river rose two metres overnight</p>
<iframe src="http://localhost:{port}/frame/swap" width="540" height="340"
        style="margin-left:60px;border:1px solid #806060"></iframe>
<script>
const headlines = ['Headline: the river rose two metres overnight',
                   'Headline: the new bridge opens to traffic on Monday'];
let headline = 0;
addEventListener('load', () => setInterval(() => {
    headline = (headline + 1) % headlines.length;
    document.getElementById('ticker').textContent = headlines[headline];
}, 4000));
</script>"""

FRAME_SWAP_FRAME = """<img id="picture" src="/image.png?colour=8&amp;w=480&amp;h=270&amp;n=0"
     width="480" height="270" style="margin-left:12px"><script>
let swaps = 0;
addEventListener('load', () => setInterval(() => {
    swaps += 1;
    document.getElementById('picture').src =
        '/image.png?colour=' + (swaps % 2 ? 9 : 8) + '&w=480&h=270&ms=150&n=' + swaps;
}, 3000));
</script>"""

# Two slides filling the window, one sliding in for the other every 5 s.
DECK = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Slide deck</title>
<style>
html, body { margin: 0; height: 100%; overflow: hidden; font: 28px/1.5 sans-serif; }
.deck { display: flex; width: 200vw; height: 100vh; transition: transform 0.8s ease-in-out; }
.slide { flex: none; width: 100vw; height: 100vh; display: flex; flex-direction: column;
         align-items: center; justify-content: center; color: #ffffff; }
h1 { font-size: 64px; margin: 0 0 24px; }
</style></head><body>
<div class="deck" id="deck">
<section class="slide" style="background:#264a73"><h1>Quarterly review</h1>
<p>Slide one of two: the deck moves on by itself every five seconds.</p></section>
<section class="slide" style="background:#733a26"><h1>Next steps</h1>
<p>Slide two of two: and then back to the first.</p></section>
</div><script>
let at = 0;
addEventListener('load', () => setInterval(() => {
    at = 1 - at;
    document.getElementById('deck').style.transform = 'translateX(' + -100 * at + 'vw)';
}, 5000));
</script></body></html>
"""

# A line chart (D3, as Debian ships it) of a series asked for every second
# and drawn anew from each answer.
LIVE_CHART_HEAD = """<script src="/js/d3.min.js"></script>
<style>
main p { display: none; }
#chart { margin-left: 60px; background: #ffffff; }
#chart path.line { fill: none; stroke: #1f5f9f; stroke-width: 3px; }
#chart path.area { fill: #cfe0f0; }
#chart .axis path, #chart .axis line { fill: none; stroke: #405060; }
#chart text { font: 14px sans-serif; fill: #405060; }
</style>"""

LIVE_CHART = """<svg id="chart" width="1000" height="480"></svg><script>
const width = 1000, height = 480, margin = 48;
function draw(values) {
    const svg = d3.select('#chart');
    svg.selectAll('*').remove();
    const x = d3.scale.linear().domain([0, values.length - 1]).range([margin, width - 16]);
    const y = d3.scale.linear().domain([0, 100]).range([height - margin, 16]);
    svg.append('path').attr('class', 'area').attr('d', d3.svg.area()
        .x((v, i) => x(i)).y0(height - margin).y1(v => y(v))(values));
    svg.append('path').attr('class', 'line').attr('d', d3.svg.line()
        .x((v, i) => x(i)).y(v => y(v))(values));
    svg.append('g').attr('class', 'axis').attr('transform', 'translate(0,' + (height - margin) + ')')
        .call(d3.svg.axis().scale(x).orient('bottom'));
    svg.append('g').attr('class', 'axis').attr('transform', 'translate(' + margin + ',0)')
        .call(d3.svg.axis().scale(y).orient('left'));
}
function poll() { fetch('/chart.json').then(r => r.json()).then(answer => draw(answer.values)); }
poll();
setInterval(poll, 1000);
</script>"""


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
    # Data that comes seconds after the load, which the page is drawn from.
    "/slow-fetch": lambda o: data_page("Slow data (fetch)", """
addEventListener('load', () => fetch('/answer.json?page=slow-fetch&ms=1500')
    .then(r => r.json()).then(show));"""),
    "/slow-xhr": lambda o: data_page("Slow data (XMLHttpRequest)", """
addEventListener('load', () => {
    const request = new XMLHttpRequest();
    request.open('GET', '/answer.json?page=slow-xhr&ms=3000');
    request.responseType = 'json';
    request.onload = () => show(request.response);
    request.send();
});"""),
    "/loading-screen": lambda o: LOADING_SCREEN,
    "/socket-panels": lambda o: SOCKET_PANELS,
    # Pages that never stop moving, whose first still picture is a right one.
    "/carousel": lambda o: page("Carousel", "#f2f2f2", CAROUSEL, CAROUSEL_HEAD),
    "/frame-swap": lambda o: page("Frame swapping its picture", "#f4ece4",
                                  FRAME_SWAP.replace("{port}", str(o["port"])),
                                  "<style>main p { display: none; }</style>"),
    "/deck": lambda o: DECK,
    "/live-chart": lambda o: page("Live chart", "#eef4fa", LIVE_CHART, LIVE_CHART_HEAD),
    # Plain pages.
    "/plain/1": lambda o: page("Plain page 1", "#dce8f4", ""),
    "/plain/2": lambda o: page("Plain page 2", "#f4e8dc", ""),
    "/plain/3": lambda o: page("Plain page 3", "#e0f4dc", '<img src="/image.png?colour=4" '
                               'width="240" height="160" style="margin-left:60px">'),
    # Pages drawn after the load by the libraries of today's web.
    **LIBRARY_PAGES,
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
    "/frame/swap": lambda q: frame_page("A frame of another origin, its picture asked for "
                                        "anew every 3 s", "#fffaf0", FRAME_SWAP_FRAME),
}

COLOURS = {"0": (128, 128, 128), "1": (200, 60, 40), "2": (40, 120, 200),
           "3": (60, 160, 60), "4": (220, 160, 30), "5": (40, 90, 160), "6": (180, 60, 50),
           "7": (50, 130, 80), "8": (210, 150, 30), "9": (110, 60, 150)}

# The slow data pages' answers.
ANSWERS = {"slow-fetch": {"colour": "#cfe8d0", "title": "Data after 1.5 s (fetch)",
                          "text": "This page's colour and text came with its data."},
           "slow-xhr": {"colour": "#e8d0e8", "title": "Data after 3 s (XMLHttpRequest)",
                        "text": "This page's colour and text came with its data."}}

D3 = "/usr/share/javascript/d3/d3.min.js"  # package libjs-d3

WEBSOCKET_GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def chart_values(now):
    """The live chart's series at `now`: the last CHART_POINTS seconds of a
    wave that repeats every CHART_PERIOD_S."""
    second = int(now)
    return [round(50 + 28 * math.sin(2 * math.pi * s / CHART_PERIOD_S) +
                  12 * math.sin(6 * math.pi * s / CHART_PERIOD_S), 1)
            for s in range(second - CHART_POINTS + 1, second + 1)]


class WebSocket:
    """The server's side of an open WebSocket (RFC 6455): text frames out,
    the client's frames read until it closes. Frames from the server are
    never masked; those from the client always are."""

    def __init__(self, rfile, wfile):
        self.rfile = rfile
        self.wfile = wfile
        self.lock = threading.Lock()
        self.closed = threading.Event()

    def send_frame(self, opcode, payload):
        length = len(payload)
        if length < 126:
            header = struct.pack(">BB", 0x80 | opcode, length)
        elif length < 65536:
            header = struct.pack(">BBH", 0x80 | opcode, 126, length)
        else:
            header = struct.pack(">BBQ", 0x80 | opcode, 127, length)
        with self.lock:
            self.wfile.write(header + payload)
            self.wfile.flush()

    def send_text(self, text):
        self.send_frame(0x1, text.encode())

    def read_frame(self):
        """(opcode, payload), or None when the connection ended."""
        head = self.rfile.read(2)
        if len(head) < 2:
            return None
        opcode, length = head[0] & 0x0F, head[1] & 0x7F
        if length == 126:
            length = struct.unpack(">H", self.rfile.read(2))[0]
        elif length == 127:
            length = struct.unpack(">Q", self.rfile.read(8))[0]
        mask = self.rfile.read(4) if head[1] & 0x80 else b""
        payload = self.rfile.read(length)
        if mask:
            payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        return opcode, payload

    def read_until_closed(self):
        """Answers pings and a close; sets `closed` once the client is gone."""
        try:
            while True:
                frame = self.read_frame()
                if frame is None:
                    break
                opcode, payload = frame
                if opcode == 0x8:
                    self.send_frame(0x8, payload[:2])
                    break
                if opcode == 0x9:
                    self.send_frame(0xA, payload)
        except (OSError, ValueError, struct.error):
            pass
        finally:
            self.closed.set()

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
                self.send(png(int(query.get("w", ["240"])[0]), int(query.get("h", ["120"])[0]),
                              COLOURS.get(query.get("colour", ["0"])[0], COLOURS["0"])),
                          "image/png")
            elif path == "/answer.json":
                waited_ms = int(query.get("ms", ["0"])[0])
                time.sleep(waited_ms / 1000)
                answer = dict(ANSWERS[query.get("page", ["slow-fetch"])[0]], waited_ms=waited_ms)
                self.send(json.dumps(answer), "application/json")
            elif path.startswith("/bundle/") and path.endswith(".js"):
                time.sleep(BUNDLE_MS / 1000)
                self.send(bundle_part(int(path[len("/bundle/"):-len(".js")])),
                          "text/javascript")
            elif path == "/socket/panels":
                self.serve_panel_socket()
            elif path == "/chart.json":
                self.send(json.dumps({"values": chart_values(time.time())}), "application/json")
            elif path == "/js/d3.min.js":
                with open(D3, "rb") as script:
                    self.send(script.read(), "text/javascript")
            elif path.startswith(("/js/", "/npm/")):
                self.send_library_file(path)
            elif path == "/document.pdf":
                self.send(pdf_document(), "application/pdf")
            elif path == "/font/late.woff2":
                time.sleep(int(query.get("ms", ["0"])[0]) / 1000)
                with open(LATE_FONT, "rb") as font:
                    self.send(font.read(), "font/woff2")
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

    def send_library_file(self, path):
        served = library_file(path, self.server.options["npm_dir"])
        if served is None:
            self.send("not here", "text/plain", 404)
            return
        name, content_type = served
        with open(name, "rb") as file:
            self.send(file.read(), content_type)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        try:
            self.send("", "text/plain", 204 if self.path == "/beacon" else 404)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def serve_panel_socket(self):
        """The panel socket: after the handshake, four panels, then a
        heartbeat now and then until the page closes it."""
        key = self.headers.get("Sec-WebSocket-Key")
        if self.headers.get("Upgrade", "").lower() != "websocket" or not key:
            self.send("a WebSocket only", "text/plain", 400)
            return
        accept = base64.b64encode(hashlib.sha1((key + WEBSOCKET_GUID).encode()).digest())
        self.protocol_version = "HTTP/1.1"  # a handshake's answer is HTTP/1.1
        self.send_response(101, "Switching Protocols")
        self.send_header("Upgrade", "websocket")
        self.send_header("Connection", "Upgrade")
        self.send_header("Sec-WebSocket-Accept", accept.decode())
        self.end_headers()
        self.wfile.flush()
        self.close_connection = True  # the connection is the socket's from now on
        socket = WebSocket(self.rfile, self.wfile)
        threading.Thread(target=socket.read_until_closed, daemon=True).start()
        if socket.closed.wait(FIRST_PANEL_S):
            return
        for number, (colour, title) in enumerate(PANELS):
            if number > 0 and socket.closed.wait(PANEL_EVERY_S):
                return
            socket.send_text(json.dumps({"type": "panel", "colour": colour, "title": title}))
        while not socket.closed.wait(HEARTBEAT_S):
            socket.send_text(json.dumps({"type": "heartbeat", "at": round(time.time(), 3)}))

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
    public_port = int(sys.argv[3]) if len(sys.argv) > 3 else port
    npm_dir = sys.argv[4] if len(sys.argv) > 4 else ""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True  # held answers do not keep the server from ending
    server.options = {"port": public_port, "closed_port": closed_port, "npm_dir": npm_dir}
    server.serve_forever()


if __name__ == "__main__":
    main()
