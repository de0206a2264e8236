// SPDX-License-Identifier: MIT
#include "qt/window/recovery_offer.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <vector>

#include "framework/win_app.h"
#include "os/user_state.h"
#include "qt/window/qt_frame_window.h"
#include "text/printable_name.h"
#include "text/text.h"

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

// Reads files[0] unchecked, so the list must not be empty; OfferRecoveryFiles returns before
// calling this when it is. The first entry is presented as the newest.
QString OfferText(const std::vector<std::string>& files) {
    QString text = QString::fromUtf8(
                       "前回の終了時に保存されなかった注釈が、測定データと一緒に残されています。\n"
                       "最新: ") +
                   Utf8(PrintableName(files[0]));
    // The count leaves out the file already named: three files give "ほかに 2 件", a single file gets
    // no second line.
    if (files.size() > 1)
        text += QString::fromUtf8("\nほかに %1 件あります。").arg(files.size() - 1);
    return text;
}

}  // namespace

RecoveryChoice AskAboutRecovery(const QString& text) {
    const CFrameWnd* main = AfxGetMainWnd();
    QMessageBox box(WindowOf(main));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QString::fromUtf8("注釈の回復"));
    box.setText(text);
    QPushButton* open = box.addButton(QString::fromUtf8("最新を開く(&O)"), QMessageBox::AcceptRole);
    QPushButton* folder =
        box.addButton(QString::fromUtf8("フォルダーを表示(&F)"), QMessageBox::ActionRole);
    QPushButton* later = box.addButton(QString::fromUtf8("後で(&L)"), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    // Escape, the close box and the end of the session keep the files for later.
    box.setEscapeButton(later);
    box.exec();
    // With custom buttons the value of exec() doesn't identify the choice, so the clicked button
    // is compared by pointer while the box still owns it. Anything but the first two buttons
    // counts as later, which leaves the files untouched.
    if (box.clickedButton() == open)
        return RecoveryChoice::kOpenNewest;
    return box.clickedButton() == folder ? RecoveryChoice::kShowFolder : RecoveryChoice::kLater;
}

void ShowFolderOnDesktop(const std::string& folder) {
    // fromLocalFile takes the text as a path, so a '#' or '%' in a folder name isn't read as URL
    // syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(Utf8(folder)));
}

void OfferRecoveryFiles(const std::function<RecoveryChoice(const QString&)>& ask,
                        const std::function<void(const std::string&)>& showFolder) {
    const std::vector<std::string> files = RecoveryFilesToOffer();
    if (files.empty())
        return;
    switch (ask(OfferText(files))) {
        // Only the newest file is set aside here; with three files, the other two are not touched.
        case RecoveryChoice::kOpenNewest: {
            // Set aside first, so that the record names the file that stays, and a save of it
            // is no recovery file to offer again.
            const std::string path = SetRecoveryFileAside(files[0]);
            if (CWinApp* app = AfxGetApp())
                app->OpenDocumentFile(path);
            break;
        }
        case RecoveryChoice::kShowFolder:
            // Every listed file is set aside before the folder is shown, but showFolder runs once,
            // with the folder of the newest file's listed path.
            for (const std::string& file : files) SetRecoveryFileAside(file);
            showFolder(FolderOfPath(files[0]));
            break;
        case RecoveryChoice::kLater:
            break;
    }
}
