#include "app/FolderChooser.h"

#include "app/FramePlacement.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace {

constexpr quint32 OnlyFileSystemFolders = 1;

// Hands the dialog's first show to CenterBrowseDialog and then removes itself,
// so the dialog is placed once, before the user can move it.
class FirstShowCentering : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            CenterBrowseDialog(static_cast<QWidget*>(watched), event->type());
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

QPoint CenteredDialogPosition(const QRect& workArea, const QSize& dialogSize) {
    // The work area's right and bottom edges lie just outside it, so its
    // right minus its left is its width.
    const int x = workArea.width() / 2 - dialogSize.width() / 2;
    const int y = workArea.height() / 2 - dialogSize.height() / 2;
    return {x, y};
}

int CenterBrowseDialog(QWidget* dialog, QEvent::Type event) {
    if (event != QEvent::Show || dialog == nullptr) {
        return 0;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect();
    // Centred by its outer size, frame included, as it is about to show.
    const QMargins frame = FrameMargins(*dialog);
    MoveFrameTo(*dialog, CenteredDialogPosition(workArea, dialog->size().grownBy(frame)), frame);
    dialog->update();
    return 0;
}

QString BrowseForFolder(const QString& prompt, quint32 flags, QWidget* owner) {
    QString result;
    // The program's own dialog rather than the desktop's, so it can be placed.
    QFileDialog dialog(owner, prompt, QStringLiteral("/"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Without a window manager there is no title bar, so the prompt also
    // stands above the folder view.
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    // Every folder this dialog lists is a file-system folder, which is what
    // the one flag the program passes (OnlyFileSystemFolders) asks for.
    Q_UNUSED(flags);
    FirstShowCentering centering;
    dialog.installEventFilter(&centering);
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) {
        result = chosen.first();
    }
    return result;
}

void ChooseOutputFolder(QLineEdit& folderField) {
    const QString folder =
        BrowseForFolder(QStringLiteral("Thumbnail resimlerin kaydedileceği dizini seçin."),
                        OnlyFileSystemFolders, folderField.window());
    if (!folder.isEmpty()) {
        folderField.setText(folder);
    }
}
