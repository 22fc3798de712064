#pragma once

// Settings of the browser engine that must be made before the application
// object is created.
void PrepareBrowserEngine();
