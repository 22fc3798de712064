#pragma once

// Why an address ended in a page that is not its own.
enum class FailureReason {
    Unreachable, // no answer came from the address in time, or it could not be reached
    NotAPage,    // the address is a file, an empty answer, another program's
    NoAnswer,    // the page's script never yielded, or its renderer kept dying
};
