#pragma once

// Settings of the browser engine that must be made before the application
// object is created.
void PrepareBrowserEngine();

// Whether the engine was told to run its page renderers inside the program
// (--single-process), where no renderer can be ended apart from the program.
bool EngineKeepsRenderersInside();
