#pragma once

#include <stdexcept>
#include <string>

// A failure of the program, carrying the message the user sees in the error
// box. Raised where the failure happens and caught only at the entry points
// (button, timer, close handler, the browser's progress event).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A failure that lies with one address of the list alone: a run shows it and
// goes on with the other addresses.
class AddressError : public Error {
public:
    using Error::Error;
};

// A file could not be created under the name made from a page's address
// (too long for the file system, or not a valid name there).
class FileNameError : public AddressError {
public:
    using AddressError::AddressError;
};
