#pragma once

#include <QString>

// The About page's texts.
QString AboutSlogan();      // Label14: one line, 26 characters
QString AboutCredit();      // Label15: "[Programlayan: <nickname>]"
QString AboutMarqueeText(); // JvScrollingLabel1: 150 characters, 92 of them trailing spaces
QString AboutLinkCaption(); // JvHotLink1: the board's host name
QString AboutLinkUrl();     // JvHotLink1: a web address on that host
QString AboutHelpText();    // Memo2: 40 lines
