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
    // step with its code and answers false.
    bool printCard(const std::string& cardPath, const std::vector<std::pair<std::string, std::string>>& fields);
    const std::string& printerName() const { return printerName_; }

private:
    PrinterInterface() = default;
    std::unique_ptr<CCardPrint> card_;
    std::string printerName_;
};

}  // namespace player
