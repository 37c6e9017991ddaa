#pragma once
// The system settings editor's one page: the ammunition of each of the five
// shooter positions (saved into the weapon settings), the range-card printer
// (saved into the machine-wide settings), ammunition files made from ballistic
// data files dropped on an ammunition box, and the way out.
#include <string>
#include <vector>

#include "platform/qtkit/Events.h"
#include "platform/qtkit/Page.h"

namespace sysedit {

class SystemSettings : public kit::Page {
    Q_OBJECT
public:
    explicit SystemSettings(QQuickItem* parent = nullptr);
    ~SystemSettings() override;

    bool connectEvent(QObject* source, const QString& event, const QString& handler) override;
    bool invokeHandler(const QString& handler) override;

    // The index of the weapon tab in the tab control "SystemSettings".
    int weaponTabIndex() const { return weaponTabIndex_; }

    void populate();
    void selectShooterAmmunition();
    void OnSaveClientClick() {}
    void OnSaveWeaponClick();
    void OnSavePrinterClick();
    void OnExitClick();
    // One file dropped on the window (the full path).
    void onFileDropped(const std::string& path);

protected:
    void onInitialized() override;
    void onVisibleChanged(bool visible) override;

private:
    static const kit::HandlerTable<SystemSettings>& handlers();
    QObject* ammunitionBox(int shooter) const;
    // True when the view model lists at least one printer.
    bool printersListed() const;
    // The ammunition name each box shows, empty for a box with no selection.
    std::vector<std::string> shownAmmunition() const;
    // Selects in every box the name given for it (by shooter position) when it
    // is listed, else its shooter's ammunition, else the first entry.
    void showAmmunition(const std::vector<std::string>& shown);
    // The ammunition box under the point where the file was dropped, or null.
    QObject* dropTarget() const;
    void tell(const std::string& message);

    int weaponTabIndex_ = 1;
};

}  // namespace sysedit
