#pragma once

class QCoreApplication;

// Installs Qt's own Turkish texts (the folder dialog's buttons and labels,
// the message boxes' buttons, the editors' context menus), so that the
// toolkit speaks the program's language. Without the translation files the
// toolkit stays in English.
void LoadToolkitTranslations(QCoreApplication& application);
