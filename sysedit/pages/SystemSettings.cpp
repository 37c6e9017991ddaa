/*
 * Runs the settings page: it shows the stored choices in the boxes, writes them back on a save
 * click and imports dropped ballistic files. Boxes hold list indexes while the settings hold
 * names, so loading goes from name to index and saving from index to name through AmmunitionList
 * and PrinterList. The page registers itself on construction so that the window can reach it, and
 * it looks up settings, view model and window afresh through the accessors, checking for null as
 * any of them may be absent.
 */
#include "sysedit/pages/SystemSettings.h"

#include "common/File.h"
#include "common/GlobalSettings.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "common/WeaponInfo.h"
#include "platform/qtkit/Application.h"
#include "platform/qtkit/Elements.h"
#include "sysedit/app/CourseDataObject.h"
#include "sysedit/app/MainWindow.h"
#include "sysedit/app/SysConf.h"
#include "sysedit/settings/AmmunitionList.h"
#include "sysedit/settings/PrinterList.h"
#include "sysedit/settings/QBal.h"
#include "sysedit/settings/SettingNames.h"

#include <QQuickItem>

namespace sysedit {

SystemSettings::SystemSettings(QQuickItem* parent) : kit::Page(QStringLiteral("SystemSettings"), parent) {
    setSystemSettingsPage(this);
}

SystemSettings::~SystemSettings() {
    // Clears the registration only while it is still this page's own, so a page made later is not
    // unregistered by the end of an older one.
    if (systemSettingsPage() == this) setSystemSettingsPage(nullptr);
}

const kit::HandlerTable<SystemSettings>& SystemSettings::handlers() {
    // Maps the handler names used by the QML files to methods. The strings are looked up at run
    // time, so renaming a method here does not rename it there.
    static const kit::HandlerTable<SystemSettings> table{
        {"Click", "OnSaveClientClick", &SystemSettings::OnSaveClientClick},
        {"Click", "OnSaveWeaponClick", &SystemSettings::OnSaveWeaponClick},
        {"Click", "OnSavePrinterClick", &SystemSettings::OnSavePrinterClick},
        {"Click", "OnExitClick", &SystemSettings::OnExitClick},
    };
    return table;
}

bool SystemSettings::connectEvent(QObject* source, const QString& event, const QString& handler) {
    return handlers().connect(this, source, event, handler);
}

bool SystemSettings::invokeHandler(const QString& handler) { return handlers().invoke(this, handler); }

void SystemSettings::onInitialized() {
    populate();
    if (MainWindow* window = mainWindow()) window->setAllowFileDrop(true);
}

void SystemSettings::onVisibleChanged(bool visible) {
    if (visible) populate();
}

// Positions count from 1 in the box names, so shooter 1 is "Ammunition1", while WeaponInfo counts
// from 0. Hence the n - 1 in the loops below.
QObject* SystemSettings::ammunitionBox(int shooter) const {
    return findElement(QStringLiteral("Ammunition%1").arg(shooter));
}

void SystemSettings::tell(const std::string& message) {
    if (MainWindow* window = mainWindow()) window->showInfo(message, "OK");
}

namespace {

// Without a print server, or with one that has no queue, the list is empty.
const char* const kNoPrinter =
    "No printer is available: the print service is not running or has no printer. "
    "Add a printer, then start this program again.";

}  // namespace

bool SystemSettings::printersListed() const {
    CourseDataObject* model = viewModel();
    std::shared_ptr<PrinterList> list = model ? model->printerList() : nullptr;
    return list && list->count() > 0;
}

// Runs at initialization and again whenever the page becomes visible. The boxes are then set from
// the settings held in memory, so a choice that was never saved is replaced.
void SystemSettings::populate() {
    if (QObject* client = findElement(QStringLiteral("ClientSettings"))) kit::setVisible(client, false);
    if (QObject* tabs = findElement(QStringLiteral("SystemSettings"))) kit::setSelectedIndex(tabs, weaponTabIndex_);
    selectShooterAmmunition();

    QObject* printers = findElement(QStringLiteral("Printers"));
    if (!printers) return;
    if (QObject* notice = findElement(QStringLiteral("NoPrinterNotice"))) {
        kit::setText(notice, QString::fromUtf8(kNoPrinter));
        kit::setVisible(notice, !printersListed());
    }
    int index = 0;
    std::shared_ptr<GlobalSettings> settings = globalSettings();
    CourseDataObject* model = viewModel();
    if (settings && model && !settings->defaultPrinter.empty()) {
        std::shared_ptr<PrinterList> list = model->printerList();
        // A default printer that is no longer listed gives -1 and leaves the first entry selected.
        const int found = list ? list->indexOf(settings->defaultPrinter) : -1;
        if (found >= 0) index = found;
    }
    kit::setSelectedIndex(printers, index);
}

// Passing no names makes showAmmunition() fall through to the ammunition stored for each shooter.
void SystemSettings::selectShooterAmmunition() { showAmmunition({}); }

std::vector<std::string> SystemSettings::shownAmmunition() const {
    std::vector<std::string> shown(WeaponInfo::kShooterCount);
    CourseDataObject* model = viewModel();
    if (!model || !model->ammunitionList()) return shown;
    for (int n = 1; n <= WeaponInfo::kShooterCount; ++n) {
        // An index outside the list, such as -1 for no selection, becomes an empty name, which
        // showAmmunition() treats as nothing to restore.
        shown[n - 1] = model->ammunitionList()->name(kit::selectedIndex(ammunitionBox(n)));
    }
    return shown;
}

void SystemSettings::showAmmunition(const std::vector<std::string>& shown) {
    std::shared_ptr<WeaponInfo> weapons = weaponInfo();
    CourseDataObject* model = viewModel();
    if (!weapons || !model || !model->ammunitionList()) return;
    const AmmunitionList& list = *model->ammunitionList();
    for (int n = 1; n <= WeaponInfo::kShooterCount; ++n) {
        QObject* box = ammunitionBox(n);
        if (!box) continue;
        int index = -1;
        if (static_cast<size_t>(n) <= shown.size() && !shown[n - 1].empty()) index = list.indexOf(shown[n - 1]);
        // With the list A, B and a stored name B, the box gets index 1. A stored name that is not
        // listed gives -1 and ends up at 0 below.
        if (index < 0) {
            const std::string& name = weapons->shooter(n - 1).ammunition;
            index = name.empty() ? 0 : list.indexOf(name);
        }
        if (index < 0) index = 0;
        kit::setSelectedIndex(box, index);
    }
}

void SystemSettings::OnSaveWeaponClick() {
    std::shared_ptr<WeaponInfo> weapons = weaponInfo();
    if (!weapons) return;
    CourseDataObject* model = viewModel();
    if (model && model->ammunitionList()) {
        const AmmunitionList& list = *model->ammunitionList();
        for (int n = 1; n <= WeaponInfo::kShooterCount; ++n) {
            QObject* box = ammunitionBox(n);
            if (!box) continue;
            const int i = kit::selectedIndex(box);
            // A box without a valid selection is passed over, so that shooter keeps the ammunition
            // already held in the weapon settings.
            if (i < 0 || i >= list.count()) continue;
            const std::string& name = list.name(i);
            if (!name.empty()) weapons->setAmmunition(n - 1, name);
        }
    }
    // The writer logs why; the operator must not take a failed save for a done one.
    if (!weapons->save()) tell("Unable to save the weapon settings.");
}

void SystemSettings::OnSavePrinterClick() {
    QObject* printers = findElement(QStringLiteral("Printers"));
    if (!printers) return;
    const int index = kit::selectedIndex(printers);
    std::shared_ptr<GlobalSettings> settings = globalSettings();
    CourseDataObject* model = viewModel();
    std::shared_ptr<PrinterList> list = model ? model->printerList() : nullptr;
    if (!settings) return;
    // This test also guards the dereference below: it is true only if the view model has a printer
    // list with at least one entry, so list cannot be null after it.
    if (!printersListed()) {
        tell("No printer was saved: no printer is available.");
        return;
    }
    // An index outside the list yields the shared empty name, so a missing selection and a printer
    // without a name are both caught by the next test.
    const std::u16string& wide = list->name(index);
    if (wide.empty()) {
        tell("No printer was saved: no printer is selected.");
        return;
    }
    // Only the printer's line changes: the lane offsets and every other key stay
    // as they are on disk, also in a file this program could not read.
    if (!settings->saveDefaultPrinter(wideToUtf8(wide))) tell("Unable to save the printer.");
}

void SystemSettings::OnExitClick() { kit::Application::shutdown(0); }

QObject* SystemSettings::dropTarget() const {
    MainWindow* window = mainWindow();
    if (!window) return nullptr;
    const QPointF point = window->dropPosition();
    for (int n = 1; n <= WeaponInfo::kShooterCount; ++n) {
        // The cast gives null for a missing box as well as for an object that is not a visual
        // item. Hidden boxes are skipped, since their area could still contain the point.
        auto* box = qobject_cast<QQuickItem*>(ammunitionBox(n));
        if (!box || !box->isVisible()) continue;
        // contains() expects the box's own coordinates. A drop at (120, 85) on an unscaled box
        // whose corner is at (100, 80) maps to (20, 5), which is inside if the box is larger than
        // that.
        if (box->contains(box->mapFromScene(point))) return box;
    }
    return nullptr;
}

// Drops that do not concern this page, by tab, extension or position, are ignored silently. From
// the name check onwards each failure is told to the operator, because the drop was clearly meant
// as an import.
void SystemSettings::onFileDropped(const std::string& path) {
    QObject* tabs = findElement(QStringLiteral("SystemSettings"));
    if (!tabs || kit::selectedIndex(tabs) != weaponTabIndex_) return;
    if (fileExtension(path) != ".qbl") return;
    QObject* box = dropTarget();
    if (!box) return;
    // Without weapon settings showAmmunition() does nothing, so the boxes could not be restored
    // after a refill.
    if (!weaponInfo()) return;

    const std::string name = fileBaseName(path);
    if (!isSettingName(name)) {
        Log::error("Ballistic data file %s has a name that cannot be an ammunition name", path.c_str());
        tell("The file name cannot be used as an ammunition name.");
        return;
    }
    std::shared_ptr<QBal> qbal = QBal::create(path);
    if (!qbal) {
        tell("The ballistic data file could not be imported.");
        return;
    }
    CourseDataObject* model = viewModel();
    // An existing ammunition file is never overwritten; the drop then just selects it. The
    // ballistic file has been read by now, so an unusable one is refused even when the name
    // exists.
    if (!QBal::ammunitionExists(kSettingsRoot, name)) {
        if (!qbal->writeAmmunition(kSettingsRoot, name)) {
            tell("Unable to create the ammunition file.");
            return;
        }
        // Refilling the list empties every box: each one is given back the
        // ammunition it showed, also a choice not saved yet, so the page never
        // looks as if an assignment was lost.
        const std::vector<std::string> shown = shownAmmunition();
        // Names are carried over because indexes can shift: when B is added between A and C, a box
        // showing C must move from index 1 to 2.
        if (model && model->fillAmmunition()) showAmmunition(shown);
    }
    if (!model || !model->ammunitionList()) return;
    // Looked up in the list as it is after the refill. The selection reaches the weapon settings
    // only with OnSaveWeaponClick().
    const int index = model->ammunitionList()->indexOf(name);
    if (index >= 0) kit::setSelectedIndex(box, index);
}

}  // namespace sysedit
