#pragma once

#include <QString>

class QPlainTextEdit;

// The address list is the text of the address editor, one address per line.
// It is never copied: each use reads the editor at that moment.
//
// A line is a logical line of the editor: word wrap only changes how a long
// address is shown, it stays one address.

// The number of addresses; a last line that is empty does not count, an empty
// line in the middle does.
int AddressCount(const QPlainTextEdit& editor);

// The address on 0-based line `index`; the empty text at or past the count
// (and for a negative index).
QString AddressAt(const QPlainTextEdit& editor, int index);
