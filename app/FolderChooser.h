#pragma once

#include <QEvent>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QLineEdit;
class QWidget;

// Shows the modal folder chooser with the prompt and returns the chosen
// folder's path exactly as the dialog gives it (no separator added), or an
// empty string when the user cancels. The tree starts at the file-system root,
// never at a folder chosen before. flags 1 lets the user confirm file-system
// folders only, which is all this dialog ever offers. The dialog belongs to
// owner (may be null), so it stays above an always-on-top main window.
QString BrowseForFolder(const QString& prompt, quint32 flags, QWidget* owner = nullptr);

// The folder dialog's event callback: on the dialog's first show it moves the
// dialog's frame to CenteredDialogPosition of its outer size on the primary
// screen's work area, keeping its size. Every other event leaves it alone.
// Always returns 0.
int CenterBrowseDialog(QWidget* dialog, QEvent::Type event);

// Where the dialog's frame goes: half the work area's size less half the
// dialog's outer size, each halved on its own with the remainder dropped. The work area's
// left and top offsets are deliberately not added.
QPoint CenteredDialogPosition(const QRect& workArea, const QSize& dialogSize);

// The Browse button's work (Button2Click): a chosen folder becomes the folder
// field's text; cancelling leaves the field as it was.
void ChooseOutputFolder(QLineEdit& folderField);
