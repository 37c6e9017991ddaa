#pragma once
// The player's range-card printer: the card printer with the printer chosen in
// the machine-wide settings, driven by the course one card at a time (open,
// clear the fields, set each field, print, and close at the end).
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Interfaces.h"

class CCardPrint;

namespace player {

class PrinterInterface : public RangeCardPrinter {
public:
    // Lists the printers and chooses one; empty (logged) when the card printer
    // cannot be made.
    static std::shared_ptr<PrinterInterface> create();
    ~PrinterInterface() override;

    // Copies the card printer's printer names; false (logged) without a card printer.
    bool copyPrinterList();
    // The machine-wide settings' defaultPrinter when it is one of the listed
    // printers (letter case counts); empty otherwise. A setting that names no
    // printer (empty, or no settings) chooses the system's default printer.
    void selectPrinter();

    bool open(const std::u16string& cardPath) override;
    void clearRegionTexts() override;
    bool setRegionText(const std::u16string& name, const std::u16string& text) override;
    bool print() override;
    bool close() override;
    bool noPrinter() const override { return noPrinter_; }

    const std::u16string& printerName() const { return printerName_; }
    const std::vector<std::u16string>& printers() const { return printers_; }
    const std::shared_ptr<CCardPrint>& cardPrinter() const { return cardPrinter_; }

private:
    PrinterInterface() = default;
    std::u16string printerName_;
    bool systemDefault_ = true;
    bool noPrinter_ = false;
    std::vector<std::u16string> printers_;
    std::shared_ptr<CCardPrint> cardPrinter_;
};

}  // namespace player
