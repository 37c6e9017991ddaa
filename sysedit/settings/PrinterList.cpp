/*
 * Copies the printer names from the card printer and converts between names and list positions.
 * Names are kept in UTF-16 as delivered, while the settings hold UTF-8, so indexOf() converts its
 * argument before comparing.
 */
#include "sysedit/settings/PrinterList.h"

#include "common/CardPrint.h"
#include "common/Log.h"
#include "common/Strings.h"

#include <new>

namespace sysedit {

std::shared_ptr<PrinterList> PrinterList::create() {
    std::shared_ptr<PrinterList> list(new (std::nothrow) PrinterList());
    if (!list) return nullptr;
    list->cardPrint_.reset(new (std::nothrow) CCardPrint());
    if (!list->cardPrint_) {
        Log::error("Unable to create card printer list.");
        return nullptr;
    }
    list->load();
    return list;
}

bool PrinterList::load() {
    if (!cardPrint_) {
        Log::error("Card print interface is invalid.");
        return false;
    }
    for (int i = 0; i < cardPrint_->printerCount(); ++i) {
        const char16_t* name = cardPrint_->printerName(i);
        // A null name is stored as an empty entry, not skipped, so that positions in a fresh list
        // stay equal to the card printer's own indexes.
        names_.emplace_back(name ? name : u"");
    }
    return true;
}

int PrinterList::indexOf(const std::string& name) const {
    const std::u16string wide = utf8ToWide(name);
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == wide) return static_cast<int>(i);
    }
    return -1;
}

const std::u16string& PrinterList::name(int index) const {
    static const std::u16string kNone;
    if (index < 0 || index >= count()) return kNone;
    return names_[index];
}

}  // namespace sysedit
