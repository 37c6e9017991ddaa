#pragma once
// The printer names of the machine, as the card printer lists them.
#include <memory>
#include <string>
#include <vector>

class CCardPrint;

namespace sysedit {

class PrinterList {
public:
    // A list filled from a new card printer; empty (logged) when it cannot be made.
    static std::shared_ptr<PrinterList> create();

    // Copies the card printer's names. False (logged) without a card printer.
    bool load();

    // The UTF-8 name converted to UTF-16 and compared exactly; -1 when not listed.
    int indexOf(const std::string& name) const;
    // The name at index, or one shared empty name outside the list.
    const std::u16string& name(int index) const;
    int count() const { return static_cast<int>(names_.size()); }

private:
    std::vector<std::u16string> names_;
    std::shared_ptr<CCardPrint> cardPrint_;
};

}  // namespace sysedit
