#pragma once

// The program's exit status for a run from the command line that ends the
// program (--quit-when-done); bad options end it with CouldNotStart too.
enum ExitStatus : int {
    EveryPageOwn = 0,  // every address ended with its own page
    SomeNotOwn = 1,    // some ended with the program's failure page or an error
    CouldNotStart = 2, // bad options or input, or a run that could not start
    StoppedByUser = 3, // the status window was closed
};
