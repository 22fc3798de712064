#pragma once

// The run's standard pause: lets the user interface and the browser catch up.
// Processes all pending window messages three times, sleeps 100 milliseconds,
// and processes all pending messages three times more. Handlers (the browser's
// progress event among them) can run inside it.
void SettleUI();

// Processes all pending window messages once, without waiting.
void ProcessMessages();

// Sleeps the user-interface thread without processing messages.
void SleepMilliseconds(int milliseconds);

// The time spent inside SettleUI since the program started (pauses that run
// inside other pauses count once), for measuring what a run spends on purpose.
double SecondsSpentSettling();
