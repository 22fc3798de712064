#pragma once

#include <QString>

// The address list given on the command line: the text of a UTF-8 file, or of
// standard input for "-", to be put into the address editor as if pasted.
// Raises Error, with a message naming the file, when the file cannot be read,
// is not UTF-8 text, or holds no address (every line blank).
QString ReadAddressFile(const QString& path);
