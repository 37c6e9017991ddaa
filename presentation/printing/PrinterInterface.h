#pragma once
// The range-card printer: one CCardPrint with the printer chosen in the
// machine-wide settings. (Filling the card's fields from a run is the range-card
// printing's; this form prints the fields it is given.)
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCardPrint;

namespace player {

class PrinterInterface {
public:
    static std::shared_ptr<PrinterInterface> create();
    ~PrinterInterface();

    // open, clear the fields, set each field, print, close; logs the failing
    // step with its code and answers false (a field that cannot be set is logged
    // and the card printed without it).
    bool printCard(const std::string& cardPath, const std::vector<std::pair<std::string, std::string>>& fields);
    // The chosen printer: the machine-wide settings' defaultPrinter when it is one
    // of the listed printers (letter case counts); empty otherwise.
    const std::string& printerName() const { return printerName_; }
    const std::vector<std::string>& printers() const { return printers_; }

private:
    PrinterInterface() = default;
    std::unique_ptr<CCardPrint> card_;
    std::string printerName_;
    std::vector<std::string> printers_;
};

}  // namespace player
