/*
 * Asks the user for a folder or file through Qt's static dialogs unless a replacement has been
 * set. The choice is made at each fileDialogs() call, so a reference kept from before a
 * replacement still leads to the old dialogs. The replacement is held by plain pointer and must
 * outlive its use.
 */
#include "platform/qtkit/FileDialogs.h"

#include <QFileDialog>

namespace kit {

namespace {

class QtFileDialogs : public FileDialogs {
public:
    bool chooseFolder(const std::string& title, std::string& folder) override {
        const QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title));
        // Qt returns an empty name on cancel; folder then keeps its old value.
        if (chosen.isEmpty()) return false;
        folder = chosen.toStdString();
        return true;
    }
    bool chooseFile(const std::string& title, const std::string& filterName, const std::string& pattern,
                    const std::string& startFolder, std::string& path) override {
        // "Pictures" and "*.png" give "Pictures (*.png)", the form Qt takes its patterns from.
        const QString filter = QString::fromStdString(filterName + " (" + pattern + ")");
        const QString chosen = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title),
                                                            QString::fromStdString(startFolder), filter);
        if (chosen.isEmpty()) return false;
        path = chosen.toStdString();
        return true;
    }
};

FileDialogs* gDialogs = nullptr;

}  // namespace

FileDialogs& fileDialogs() {
    static QtFileDialogs qtDialogs;
    return gDialogs ? *gDialogs : qtDialogs;
}

void setFileDialogs(FileDialogs* dialogs) { gDialogs = dialogs; }

}  // namespace kit
