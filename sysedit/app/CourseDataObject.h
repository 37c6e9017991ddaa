#pragma once
// The system settings editor's view model ("dataContext" in its page files):
// the ammunition names found on disk ("AmmunitionList"), the printer names
// ("Printers") and the user-interface languages with the one selected
// ("SelectedLanguage").
#include <memory>

#include "platform/qtkit/LanguageList.h"
#include "platform/qtkit/NotifierBase.h"
#include "platform/qtkit/ObservableCollection.h"
#include "sysedit/app/BindableData.h"

namespace sysedit {

class AmmunitionList;
class PrinterList;

class CourseDataObject : public kit::NotifierBase {
    Q_OBJECT
    Q_PROPERTY(kit::ObjectListModel* AmmunitionList READ ammunitionCollection CONSTANT)
    Q_PROPERTY(kit::ObjectListModel* Printers READ printerCollection CONSTANT)
    Q_PROPERTY(QObject* SelectedLanguage READ selectedLanguage WRITE setSelectedLanguageObject NOTIFY
                   SelectedLanguageChanged)
public:
    // Empty collections, then fillAmmunition and fillPrinters.
    CourseDataObject();
    ~CourseDataObject() override;

    // A new ammunition list scanned from the shared folder, and the collection
    // refilled from it; false (collection unchanged) when no list could be made.
    bool fillAmmunition();
    // The printer collection filled from a new printer list; false without one.
    bool fillPrinters();
    // A new language list from "UI/Translations/*.qml", the current language
    // selected (else the first); false without any dictionary.
    bool loadLanguages();
    bool addLanguage(const std::string& fileName);
    void setSelectedLanguage(kit::Language* language);

    const std::shared_ptr<sysedit::AmmunitionList>& ammunitionList() const { return ammunitionList_; }
    // A shared copy of the printer list; empty when there is none.
    std::shared_ptr<PrinterList> printerList() const { return printerList_; }

    kit::ObservableCollection<AmmunitionData>* ammunitionCollection() const { return ammunition_.get(); }
    kit::ObservableCollection<PrinterData>* printerCollection() const { return printers_.get(); }
    kit::LanguageCollection* languages() const { return languages_.get(); }
    kit::Language* selectedLanguage() const { return selectedLanguage_; }

signals:
    void SelectedLanguageChanged();

private:
    void setSelectedLanguageObject(QObject* language);

    std::shared_ptr<sysedit::AmmunitionList> ammunitionList_;
    std::shared_ptr<PrinterList> printerList_;
    std::unique_ptr<kit::LanguageCollection> languages_;
    kit::Language* selectedLanguage_ = nullptr;
    std::unique_ptr<kit::ObservableCollection<AmmunitionData>> ammunition_;
    std::unique_ptr<kit::ObservableCollection<PrinterData>> printers_;
};

}  // namespace sysedit
