#pragma once

// Settings of the browser engine that must be made before the application
// object is created.
void PrepareBrowserEngine();

// Where the display's OpenGL draws on the processor (a virtual X server, a
// virtual machine, a desktop without a usable GPU driver), lets the engine
// draw WebGL with it all the same: the engine refuses a software renderer
// and then draws no WebGL at all. A display with a GPU is left as it is, and
// so are engine flags the user gave (QTWEBENGINE_CHROMIUM_FLAGS set before
// the program started). Needs the application object; made before the
// engine starts (before the first page). Says whether it let the engine.
bool LetEngineUseSoftwareGl();

// Whether the engine was told to run its page renderers inside the program
// (--single-process), where no renderer can be ended apart from the program.
bool EngineKeepsRenderersInside();
