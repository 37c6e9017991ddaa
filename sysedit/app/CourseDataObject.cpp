/*
 * Fills the collections the page binds to: ammunition and printers on construction, languages only
 * when loadLanguages is called. Names from the loaded lists are copied into bindable objects, and
 * a changed language selection is announced through notifyPropertyChanged.
 */
#include "sysedit/app/CourseDataObject.h"

#include "common/Strings.h"
#include "sysedit/app/SysConf.h"
#include "sysedit/settings/AmmunitionList.h"
#include "sysedit/settings/PrinterList.h"

namespace sysedit {

CourseDataObject::CourseDataObject()
    : ammunition_(std::make_unique<kit::ObservableCollection<AmmunitionData>>()),
      printers_(std::make_unique<kit::ObservableCollection<PrinterData>>()) {
    // The results are not checked: a failed load leaves that collection empty and construction
    // goes on.
    fillAmmunition();
    fillPrinters();
}

CourseDataObject::~CourseDataObject() = default;

bool CourseDataObject::fillAmmunition() {
    ammunitionList_.reset();
    ammunitionList_ = AmmunitionList::create(kSettingsRoot);
    // Returning before the clear keeps the earlier rows when a reload fails.
    if (!ammunitionList_) return false;
    ammunition_->clear();
    for (int i = 0; i < ammunitionList_->count(); ++i) {
        ammunition_->add(new AmmunitionData(QString::fromStdString(ammunitionList_->name(i))));
    }
    return true;
}

bool CourseDataObject::fillPrinters() {
    if (!printers_) return true;
    // Cleared before loading, so a failure here leaves no rows.
    printers_->clear();
    printerList_ = PrinterList::create();
    if (!printerList_) return false;
    for (int i = 0; i < printerList_->count(); ++i) {
        printers_->add(new PrinterData(QString::fromStdString(wideToUtf8(printerList_->name(i)))));
    }
    return true;
}

bool CourseDataObject::loadLanguages() {
    // The old entries stay alive until the new selection is announced.
    std::unique_ptr<kit::LanguageCollection> previous = std::move(languages_);
    bool found = false;
    kit::Language* choice = kit::loadLanguages(kUiFolder, currentLanguage(), languages_, found);
    // While the old entries live, no new one can share their address, so the setter's pointer
    // comparison notices the change. The choice is applied even when found is false.
    setSelectedLanguage(choice);
    if (!found) return false;
    return true;
}

bool CourseDataObject::addLanguage(const std::string& fileName) { return kit::addLanguage(languages_.get(), fileName); }

void CourseDataObject::setSelectedLanguage(kit::Language* language) {
    if (language == selectedLanguage_) return;
    selectedLanguage_ = language;
    notifyPropertyChanged("SelectedLanguage");
}

void CourseDataObject::setSelectedLanguageObject(QObject* language) {
    // The cast gives null for an object of another type, which clears the selection.
    setSelectedLanguage(qobject_cast<kit::Language*>(language));
}

}  // namespace sysedit
