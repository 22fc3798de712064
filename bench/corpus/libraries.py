"""The pattern server's pages of today's web drawn after the load by a
library: formulas typeset by KaTeX and by MathJax, a PDF drawn by pdf.js, a
diagram drawn by mermaid, a chart that Chart.js draws in with its animation,
and a WebGL scene drawn by three.js; beside them, text in a web font that
comes late (shown at once in another font, or hidden until it comes) and a
meta-refresh interstitial that moves on to another page of the corpus.
The libraries are Debian's (/usr/share/javascript, deps/debian-packages-
corpus.txt), served under /js/NAME/; mermaid, which Debian does not ship,
comes from the npm registry into the folder serve.sh names, served under
/npm/NAME/. patterns.py serves these pages beside its own."""
import mimetypes
import os

# What /js/NAME/ and /npm/NAME/ may serve: Debian's folder of each library.
DEBIAN_LIBRARIES = {"katex": "/usr/share/javascript/katex",        # libjs-katex
                    "mathjax": "/usr/share/javascript/mathjax",    # libjs-mathjax
                    "pdf": "/usr/share/javascript/pdf",            # libjs-pdf
                    "chart.js": "/usr/share/javascript/chart.js",  # libjs-chart.js
                    "three": "/usr/share/javascript/three"}        # libjs-three
NPM_LIBRARIES = ("mermaid",)

# The late web font (KaTeX's serif, a face no page here has otherwise) and
# how long its answer is held back.
LATE_FONT = "/usr/share/javascript/katex/fonts/KaTeX_Main-Regular.woff2"
LATE_FONT_MS = 2000
# The interstitial moves on to this page after this many seconds.
REFRESH_TO = "/plain/2"
REFRESH_S = 1

mimetypes.add_type("text/javascript", ".mjs")
mimetypes.add_type("font/woff2", ".woff2")
mimetypes.add_type("font/woff", ".woff")
mimetypes.add_type("font/otf", ".otf")


def library_file(path, npm_dir):
    """(file name, content type) of a library's file for /js/... or
    /npm/..., or None when the path names none."""
    parts = path.split("/")
    if len(parts) < 4 or ".." in parts or "" in parts[3:]:
        return None
    if parts[1] == "js" and parts[2] in DEBIAN_LIBRARIES:
        folder = DEBIAN_LIBRARIES[parts[2]]
    elif parts[1] == "npm" and parts[2] in NPM_LIBRARIES and npm_dir:
        folder = os.path.join(npm_dir, parts[2], "package")
    else:
        return None
    name = os.path.join(folder, *parts[3:])
    if not os.path.isfile(name):
        return None
    return name, mimetypes.guess_type(name)[0] or "application/octet-stream"


def titled_page(title, background, main, head="", after="", padding="32px 60px", gap="12px"):
    """A page of the corpus's own: a solid background, a heading with `main`
    below it, and `after` outside the text's box."""
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>
html, body {{ margin: 0; background: {background}; color: #102030;
             font: 18px/1.5 sans-serif; }}
main {{ padding: {padding}; }}
h1 {{ font-size: 32px; margin: 0 0 {gap}; }}
</style>{head}</head>
<body><main><h1>{title}</h1>{main}</main>{after}</body></html>
"""


def library_page(title, background, body, head=""):
    """A page of one library: a heading, a line on what draws it, and the
    library's drawing below."""
    return titled_page(title, background, body, head)


FORMULAS = r"""
<p>The formulas below are typeset by a script after the load.</p>
<p>$$\int_{-\infty}^{\infty} e^{-x^2}\,dx = \sqrt{\pi} \qquad
  \sum_{n=1}^{\infty} \frac{1}{n^2} = \frac{\pi^2}{6}$$</p>
<p>$$f(x) = \frac{1}{\sigma\sqrt{2\pi}} \exp\left(-\frac{(x-\mu)^2}{2\sigma^2}\right)$$</p>
<p>$$\begin{pmatrix} a & b \\ c & d \end{pmatrix}^{-1} =
  \frac{1}{ad - bc} \begin{pmatrix} d & -b \\ -c & a \end{pmatrix}$$</p>
<p>$$\nabla \times \mathbf{B} = \mu_0 \mathbf{J} + \mu_0 \varepsilon_0
  \frac{\partial \mathbf{E}}{\partial t}$$</p>
"""

KATEX_HEAD = """<link rel="stylesheet" href="/js/katex/katex.min.css">
<script src="/js/katex/katex.min.js"></script>
<script src="/js/katex/contrib/auto-render.js"></script>
<style>.katex-display { font-size: 26px; margin: 8px 0; }</style>"""

KATEX = FORMULAS + """<script>
addEventListener('load', () => renderMathInElement(document.body, {
    delimiters: [{left: '$$', right: '$$', display: true}]}));
</script>"""

MATHJAX_HEAD = """<script type="text/x-mathjax-config">
MathJax.Hub.Config({tex2jax: {inlineMath: []}, CommonHTML: {scale: 150},
                    messageStyle: 'none'});
</script>
<script src="/js/mathjax/MathJax.js?config=TeX-AMS_CHTML"></script>"""

# pdf.js's own build: the page of a PDF that the pattern server makes,
# drawn into a canvas once the worker has read it.
PDF_HEAD = """<script src="/js/pdf/build/pdf.js"></script>
<style>main p { margin: 0 0 12px; } canvas { box-shadow: 0 2px 8px #8090a0; }</style>"""

PDF = """<p>A PDF drawn by pdf.js after the load.</p><canvas id="pdf"></canvas><script>
addEventListener('load', async () => {
    pdfjsLib.GlobalWorkerOptions.workerSrc = '/js/pdf/build/pdf.worker.js';
    const pdf = await pdfjsLib.getDocument({url: '/document.pdf',
        standardFontDataUrl: '/js/pdf/web/standard_fonts/'}).promise;
    const page = await pdf.getPage(1);
    const viewport = page.getViewport({scale: 1.0});
    const canvas = document.getElementById('pdf');
    canvas.width = viewport.width;
    canvas.height = viewport.height;
    await page.render({canvasContext: canvas.getContext('2d'), viewport}).promise;
});
</script>"""

MERMAID_HEAD = """<script src="/npm/mermaid/dist/mermaid.min.js"></script>
<style>.mermaid { background: #ffffff; padding: 16px; width: 1100px; }</style>"""

MERMAID = """<p>A diagram that mermaid draws from its text after the load.</p>
<pre class="mermaid">
flowchart LR
    A[Address list] --> B{Next address?}
    B -- yes --> C[Navigate]
    C --> D[Wait for the page]
    D --> E[Read the screen]
    E --> F[Write the JPEG]
    F --> B
    B -- no --> G[Done]
</pre>
<script>mermaid.initialize({startOnLoad: true, theme: 'default'});</script>"""

CHART_HEAD = """<script src="/js/chart.js/chart.min.js"></script>
<style>#chart-box { width: 1000px; height: 560px; background: #ffffff; padding: 12px; }</style>"""

# Drawn at the load with Chart.js's own animation (1 s), as most charts are.
CHART = """<p>A chart that Chart.js draws in after the load.</p>
<div id="chart-box"><canvas id="chart"></canvas></div><script>
addEventListener('load', () => new Chart(document.getElementById('chart'), {
    type: 'bar',
    data: {
        labels: ['January', 'February', 'March', 'April', 'May', 'June'],
        datasets: [
            {label: 'Pages', data: [120, 190, 90, 150, 220, 170], backgroundColor: '#3a6ea5'},
            {label: 'Thumbnails', data: [110, 170, 85, 140, 200, 160],
             backgroundColor: '#a5823a'}]
    },
    options: {maintainAspectRatio: false}
}));
</script>"""

THREE_HEAD = """<script src="/js/three/build/three.min.js"></script>"""

# A lit scene drawn once after the load by WebGL.
THREE = """<p>A WebGL scene drawn once by three.js after the load.</p>
<div id="scene"></div><script>
addEventListener('load', () => {
    const renderer = new THREE.WebGLRenderer({antialias: true});
    renderer.setSize(1000, 560);
    renderer.setClearColor(0x1c2a3a);
    document.getElementById('scene').append(renderer.domElement);
    const scene = new THREE.Scene();
    const camera = new THREE.PerspectiveCamera(45, 1000 / 560, 0.1, 100);
    camera.position.set(0, 2, 9);
    camera.lookAt(0, 0, 0);
    scene.add(new THREE.AmbientLight(0x404040));
    const light = new THREE.DirectionalLight(0xffffff, 1);
    light.position.set(3, 5, 4);
    scene.add(light);
    const knot = new THREE.Mesh(new THREE.TorusKnotGeometry(1.4, 0.45, 160, 24),
                                new THREE.MeshPhongMaterial({color: 0xd08030, shininess: 60}));
    knot.position.x = -2;
    scene.add(knot);
    const box = new THREE.Mesh(new THREE.BoxGeometry(2, 2, 2),
                               new THREE.MeshPhongMaterial({color: 0x3a8ad0}));
    box.position.x = 2.6;
    box.rotation.set(0.5, 0.7, 0);
    scene.add(box);
    renderer.render(scene, camera);
});
</script>"""

LATE_FONT_TEXT = """<p class="late">This text is set in a web font that the server holds back
for two seconds.</p>
<p class="late">Pages that load their fonts from elsewhere show it one way or the other
until the font comes.</p>"""


def late_font_head(display):
    return f"""<style>
@font-face {{ font-family: "Late Serif"; src: url("/font/late.woff2?ms={LATE_FONT_MS}")
             format("woff2"); font-display: {display}; }}
h1, .late {{ font-family: "Late Serif", sans-serif; }}
.late {{ font-size: 30px; }}
</style>"""


INTERSTITIAL = f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Redirecting</title>
<meta http-equiv="refresh" content="{REFRESH_S};url={REFRESH_TO}">
<style>
html, body {{ margin: 0; background: #303840; color: #f0f0f0; font: 22px/1.5 sans-serif; }}
main {{ padding: 120px 60px; }}
</style></head>
<body><main><h1>Redirecting...</h1>
<p>You are being taken to the page in {REFRESH_S} s.</p></main></body></html>
"""

LIBRARY_PAGES = {
    "/katex": lambda o: library_page("Formulas (KaTeX)", "#f6f4ee", KATEX, KATEX_HEAD),
    "/mathjax": lambda o: library_page("Formulas (MathJax)", "#eef4f6", FORMULAS, MATHJAX_HEAD),
    "/pdf": lambda o: library_page("PDF (pdf.js)", "#dde3e8", PDF, PDF_HEAD),
    "/mermaid": lambda o: library_page("Diagram (mermaid)", "#eef0f6", MERMAID, MERMAID_HEAD),
    "/chart": lambda o: library_page("Chart (Chart.js)", "#f4f0ea", CHART, CHART_HEAD),
    "/webgl": lambda o: library_page("WebGL scene (three.js)", "#e8ecef", THREE, THREE_HEAD),
    "/late-font": lambda o: library_page("Late web font", "#f4efe6", LATE_FONT_TEXT,
                                         late_font_head("swap")),
    "/late-font-hidden": lambda o: library_page("Late web font, hidden until it comes",
                                                "#e6eef4", LATE_FONT_TEXT,
                                                late_font_head("block")),
    "/refresh": lambda o: INTERSTITIAL,
}


def pdf_document():
    """A one-page PDF (A4): a title, two lines of text and a bar chart of
    coloured boxes, in the standard Helvetica."""
    bars = "".join(f"{r} {g} {b} rg {80 + 80 * i} 420 50 {h} re f\n"
                   for i, (h, (r, g, b)) in enumerate(zip(
                       (180, 260, 120, 300, 220),
                       ((0.23, 0.43, 0.65), (0.65, 0.23, 0.31), (0.23, 0.65, 0.42),
                        (0.65, 0.51, 0.23), (0.42, 0.23, 0.65)))))
    content = ("0.93 0.95 0.97 rg 50 400 495 360 re f\n" + bars +
               "BT /F1 30 Tf 0.1 0.15 0.2 rg 60 780 Td (Quarterly report) Tj ET\n"
               "BT /F1 14 Tf 0.1 0.15 0.2 rg 60 360 Td "
               "(Five bars drawn by the PDF itself, in five colours.) Tj ET\n"
               "BT /F1 14 Tf 0.1 0.15 0.2 rg 60 340 Td "
               "(The page is drawn into a canvas by pdf.js.) Tj ET\n").encode()
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
               b"/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
               b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream",
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return out
