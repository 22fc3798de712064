// The program itself on a display without a GPU (the test's virtual X server,
// or Xwayland under a headless compositor, both on Mesa's software renderer):
// a WebGL page is drawn, and the program names the engine it draws with.
#include "browser/GlRenderer.h"

#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace {

// A canvas cleared to blue with a yellow triangle over its centre; where the
// page gets no WebGL it stays red.
const QByteArray WebGlPage = R"(<!doctype html>
<html><body style="margin:0;background:#ff0000">
<canvas style="display:block;width:100vw;height:100vh"></canvas>
<script>
const canvas = document.querySelector('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
const gl = canvas.getContext('webgl');
if (gl) {
  gl.clearColor(0, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  const shader = (type, text) => {
    const s = gl.createShader(type);
    gl.shaderSource(s, text);
    gl.compileShader(s);
    return s;
  };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER,
    'attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    'void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }'));
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-0.6, -0.6, 0.6, -0.6, 0, 0.6]),
                gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.drawArrays(gl.TRIANGLES, 0, 3);
}
</script>
</body></html>)";

bool Near(QRgb pixel, QColor expected) {
    constexpr int Tolerance = 40;
    return std::abs(qRed(pixel) - expected.red()) <= Tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= Tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= Tolerance;
}

// Runs the program with `arguments` under the test's display and
// environment (as root, the engine's sandbox off, as for every test) until
// it ends; gives its standard output, or nothing when it did not end in time
// or failed. The engine flags the test's own engine was given are not the
// user's: the program is started as a user starts it, without any.
std::optional<QString> RunProgram(const QStringList& arguments, int limitMs) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(SAYFOTO_PROGRAM), arguments);
    if (!WaitUntil([&] { return program.state() == QProcess::NotRunning; }, limitMs) ||
        program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(program.readAllStandardOutput());
}

} // namespace

TEST(WebGlRun, DrawsTheCanvasAndItsTriangle) {
    TestHttpServer server;
    server.ServeHtml(QStringLiteral("/webgl"), WebGlPage);
    QTemporaryDir output;
    QTemporaryDir lists;
    const QString list = lists.filePath(QStringLiteral("liste.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(server.Url(QStringLiteral("/webgl")).toUtf8() + '\n');
    file.close();

    ASSERT_TRUE(RunProgram({"--addresses", list, "--folder", output.path(), "--width", "400",
                            "--height", "300", "--start", "--quit-when-done"},
                           60000));
    const QString name = QStringLiteral("http+__127.0.0.1+%1_webgl.jpg").arg(server.Port());
    const QImage picture(output.filePath(name));
    ASSERT_EQ(picture.size(), QSize(400, 300));
    EXPECT_TRUE(Near(picture.pixel(200, 150), Qt::yellow)) << "the triangle";
    for (const QPoint corner :
         {QPoint(40, 30), QPoint(360, 30), QPoint(40, 270), QPoint(360, 270)}) {
        EXPECT_TRUE(Near(picture.pixel(corner), Qt::blue))
            << "the cleared canvas at " << corner.x() << "," << corner.y();
    }
}

// The version the program names is the engine's own: the one its pages see
// in the user agent.
TEST(Version, NamesTheEngineThePagesAreDrawnWith) {
    const std::optional<QString> out = RunProgram({"--version"}, 20000);
    ASSERT_TRUE(out);
    const QRegularExpressionMatch engine =
        QRegularExpression(QStringLiteral("^Tarayıcı motoru: Qt WebEngine \\d+\\.\\d+\\.\\d+ "
                                          "\\(Chromium (\\d+\\.\\d+\\.\\d+\\.\\d+)\\)$"),
                           QRegularExpression::MultilineOption)
            .match(*out);
    ASSERT_TRUE(engine.hasMatch()) << out->toStdString();
    EXPECT_TRUE(out->startsWith(QStringLiteral("Sayfoto 1.0\n")));
    EXPECT_TRUE(QWebEngineProfile::defaultProfile()->httpUserAgent().contains(
        QStringLiteral("Chrome/") + engine.captured(1)))
        << QWebEngineProfile::defaultProfile()->httpUserAgent().toStdString();
}

// The names OpenGL drivers give their renderers: only those that draw on the
// processor are software, whatever else the name holds.
TEST(SoftwareRenderer, IsToldByItsNameAlone) {
    const struct {
        const char* renderer;
        bool software;
    } rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"SwiftShader Device (Subzero)", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (LLVMPIPE (LLVM 15.0.6, 256 bits))", true},
        {"SVGA3D; build: RELEASE;  LLVM;", false},
        {"", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IsSoftwareRenderer(QString::fromLatin1(row.renderer)), row.software)
            << row.renderer;
    }
}
