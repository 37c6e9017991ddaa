/*
 * Prints range cards through CCardPrint on a printer chosen when the object is created. create
 * copies the printer names and matches the configured one against them; open then turns that
 * choice into the name it passes on. The calls that set a text, print and close turn the card
 * printer's return codes, where 0 is success, into true or a logged false.
 */
#include "presentation/printing/PrinterInterface.h"

#include <new>

#include "common/CardPrint.h"
#include "common/GlobalSettings.h"
#include "common/Log.h"
#include "common/Strings.h"
#include "engine/app/ProgramState.h"

namespace player {

std::shared_ptr<PrinterInterface> PrinterInterface::create() {
    std::shared_ptr<PrinterInterface> printer(new PrinterInterface());
    // nothrow makes a failed allocation of the object a null pointer, which the next line turns
    // into a logged failure.
    printer->cardPrinter_ = std::shared_ptr<CCardPrint>(new (std::nothrow) CCardPrint());
    if (!printer->cardPrinter_ || !printer->copyPrinterList()) {
        Log::error("Unable to create card printer interface.");
        return nullptr;
    }
    printer->selectPrinter();
    return printer;
}

PrinterInterface::~PrinterInterface() = default;

bool PrinterInterface::copyPrinterList() {
    if (!cardPrinter_) {
        Log::error("Card print interface is invalid.");
        return false;
    }
    for (int i = 0; i < cardPrinter_->printerCount(); ++i) {
        // A null name is skipped, so printers_ can be shorter than printerCount and its indexes
        // need not match.
        if (const char16_t* name = cardPrinter_->printerName(i)) printers_.emplace_back(name);
    }
    return true;
}

void PrinterInterface::selectPrinter() {
    printerName_.clear();
    auto settings = getGlobalSettings();
    systemDefault_ = !settings || settings->defaultPrinter.empty();
    if (systemDefault_) return;
    std::u16string wanted;
    try {
        wanted = utf8ToWide(settings->defaultPrinter);
    } catch (const std::exception&) {
        return;  // not UTF-8: it names no listed printer
    }
    // Without a match printerName_ stays empty while systemDefault_ is false, so open passes an
    // empty name, not the null that stands for the default.
    for (const auto& name : printers_) {
        if (name == wanted) {
            printerName_ = name;
            return;
        }
    }
}

bool PrinterInterface::open(const std::u16string& cardPath) {
    if (!cardPrinter_) {
        Log::error("Card print interface is invalid");
        return false;
    }
    noPrinter_ = false;
    // The card printer takes an absent name for the system's default printer.
    const int rc = cardPrinter_->open(cardPath.c_str(), systemDefault_ ? nullptr : printerName_.c_str());
    if (rc != 0) Log::error("Unable to initialize card printer %d", rc);
    // Without printers, or with no default among them, a card would open onto nothing.
    if (rc == CCardPrint::NoPrinter || (rc == 0 && cardPrinter_->chosenPrinter().empty())) {
        noPrinter_ = true;
        cardPrinter_->close();
        Log::error("No printer is set up");
        return false;
    }
    // Other failures also return false, but noPrinter stays false, which lets the caller tell them
    // apart.
    return rc == 0;
}

void PrinterInterface::clearRegionTexts() {
    if (cardPrinter_) cardPrinter_->clearFieldTexts();
}

bool PrinterInterface::setRegionText(const std::u16string& name, const std::u16string& text) {
    // Without a card printer there is nothing to fill in, and that counts as success here, unlike
    // in open and close.
    if (!cardPrinter_) return true;
    const int rc = cardPrinter_->setFieldText(name.c_str(), text.c_str());
    if (rc != 0) {
        Log::error("Unable to set region string %d", rc);
        return false;
    }
    return true;
}

bool PrinterInterface::print() {
    if (!cardPrinter_) return true;
    const int rc = cardPrinter_->print();
    if (rc != 0) {
        Log::error("Unable to print range card %d", rc);
        return false;
    }
    return true;
}

bool PrinterInterface::close() {
    if (!cardPrinter_) {
        Log::error("Card print interface is invalid");
        return false;
    }
    const int rc = cardPrinter_->close();
    if (rc != 0) {
        Log::error("Unable to destroy card printer %d", rc);
        return false;
    }
    return true;
}

}  // namespace player
