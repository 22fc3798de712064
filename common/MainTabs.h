#pragma once

// The pages of the main window's tab set, in their order.
enum MainTab : int {
    SettingsTab = 0, // "Sayfoto": the address list, folder and size
    BrowserTab = 1,  // "Tara": the browser, shown during a run
    AboutTab = 2,    // "Hakkında": shown at start-up
};
