/*
 * Reads a range card's tokens from its text file into a list that callers address by index.
 */
#include "common/ScoreTokenList.h"

#include "common/File.h"
#include "common/Log.h"

namespace {
constexpr size_t kMaxLine = 8192;
}

std::shared_ptr<ScoreTokenList> ScoreTokenList::create() {
    return std::shared_ptr<ScoreTokenList>(new ScoreTokenList());
}

std::string ScoreTokenList::tokenFilePath(const std::string& rangeCard) {
    return "RangeCards/" + fileBaseName(rangeCard) + "_TokenList.txt";
}

bool ScoreTokenList::load(const std::string& rangeCard, bool withNotSet) {
    std::shared_ptr<File> file = File::create();
    if (!file) {
        Log::error("Unable to create file interface");
        return false;
    }
    if (!file->openRead(tokenFilePath(rangeCard), File::Text)) {
        Log::error("Unable to open score token list");
        return false;
    }
    // Added only once the file is open, so a failed load leaves the list as it was. It takes a
    // place of its own: in a new list the file's first token then has index 1, not 0.
    if (withNotSet) tokens_.emplace_back(kNotSet);
    std::string line;
    while (file->readLine(line, kMaxLine)) tokens_.push_back(line);
    file->close();
    return true;
}

std::string ScoreTokenList::token(int index) const {
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(tokens_.size())) return std::string();
    return tokens_[static_cast<size_t>(index)];
}
