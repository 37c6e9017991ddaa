/*
 * Makes the language the dictionary's QObject parent, so deleting the language deletes the
 * dictionary too.
 */
#include "platform/qtkit/Language.h"

namespace kit {

Language::Language(const QString& name, ResourceDictionary* dictionary, QObject* parent)
    : QObject(parent), name_(name), dictionary_(dictionary) {
    if (dictionary_) dictionary_->setParent(this);
}

Language::~Language() = default;

}  // namespace kit
