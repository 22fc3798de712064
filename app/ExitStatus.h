#pragma once

// The program's exit status for a run asked for on the command line (--start
// or --quit-when-done); bad options end it with CouldNotStart too. Only
// EveryPageOwn says "all right", and only for a run that tried every address.
enum ExitStatus : int {
    EveryPageOwn = 0,  // every address was tried and ended with its own page
    SomeNotOwn = 1,    // every address was tried; some ended with the failure page or an error
    CouldNotStart = 2, // bad options or input: no run began
    StoppedByUser = 3, // the status window was closed before the list was done
    EndedEarly = 4,    // the run ended before its list for any other reason
    DisplayInUse = 5,  // another run is going on on the same display
};
