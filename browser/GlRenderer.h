#pragma once

#include <QString>

// The name the display's OpenGL gives its renderer ("llvmpipe (LLVM 15.0.6,
// 256 bits)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), as the engine
// will find it; empty where no OpenGL context can be made there. Needs the
// application object.
QString DisplayGlRenderer();

// Whether the renderer draws on the processor: Mesa's software renderers
// (llvmpipe, softpipe, the older swrast) and SwiftShader. A real GPU driver
// may name LLVM too ("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)").
bool IsSoftwareRenderer(const QString& renderer);
