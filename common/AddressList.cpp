/*
 * Reads the editor's text blocks as addresses; AddressAt takes its bound from AddressCount.
 */
#include "AddressList.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

int AddressCount(const QPlainTextEdit& editor) {
    const QTextDocument& document = *editor.document();
    int lines = document.blockCount();
    // An empty editor still holds one block, so this makes it 0.
    if (lines > 0 && document.lastBlock().length() <= 1) { // only the block separator
        --lines;
    }
    return lines;
}

QString AddressAt(const QPlainTextEdit& editor, int index) {
    if (index < 0 || index >= AddressCount(editor)) {
        return {};
    }
    return editor.document()->findBlockByNumber(index).text();
}
