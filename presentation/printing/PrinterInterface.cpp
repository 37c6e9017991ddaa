#include "presentation/printing/PrinterInterface.h"

#include "common/CardPrint.h"
#include "common/GlobalSettings.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "engine/app/AppCore.h"

namespace player {

std::shared_ptr<PrinterInterface> PrinterInterface::create() {
    std::shared_ptr<PrinterInterface> printer(new PrinterInterface());
    printer->card_ = std::make_unique<CCardPrint>();
    if (!printer->card_) {
        Log::error("Unable to create card printer interface.");
        return nullptr;
    }
    for (int i = 0; i < printer->card_->printerCount(); ++i) {
        if (const char16_t* name = printer->card_->printerName(i)) printer->printers_.push_back(wideToUtf8(name));
    }
    // The machine-wide choice counts only when it names a listed printer exactly.
    if (auto settings = getGlobalSettings()) {
        for (const auto& name : printer->printers_) {
            if (!settings->defaultPrinter.empty() && name == settings->defaultPrinter) {
                printer->printerName_ = name;
                break;
            }
        }
    }
    return printer;
}

PrinterInterface::~PrinterInterface() = default;

bool PrinterInterface::printCard(const std::string& cardPath,
                                 const std::vector<std::pair<std::string, std::string>>& fields) {
    const std::u16string path = utf8ToWide(cardPath);
    const std::u16string name = utf8ToWide(printerName_);
    int rc = card_->open(path.c_str(), name.c_str());
    if (rc != 0) {
        Log::error("Unable to initialize card printer %d", rc);
        card_->close();
        return false;
    }
    card_->clearFieldTexts();
    for (const auto& field : fields) {
        const std::u16string key = utf8ToWide(field.first);
        const std::u16string text = utf8ToWide(field.second);
        rc = card_->setFieldText(key.c_str(), text.c_str());
        if (rc != 0) Log::error("Unable to set region string %d", rc);  // the card prints without it
    }
    rc = card_->print();
    if (rc != 0) {
        Log::error("Unable to print range card %d", rc);
        card_->close();
        return false;
    }
    rc = card_->close();
    if (rc != 0) {
        Log::error("Unable to destroy card printer %d", rc);
        return false;
    }
    return true;
}

}  // namespace player
