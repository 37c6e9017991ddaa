#pragma once
// Score tokens of a range card: "RangeCards/" + card base name + "_TokenList.txt",
// a text file with one token per line, in order, taken as written (an empty
// line is an empty token; no comments, no header).
#include <memory>
#include <string>
#include <vector>

class ScoreTokenList {
public:
    static constexpr const char* kNotSet = "Not Set";

    static std::shared_ptr<ScoreTokenList> create();

    // Appends the card's tokens, "Not Set" first when withNotSet is true; false
    // (list unchanged) when the file cannot be read.
    bool load(const std::string& rangeCard, bool withNotSet);
    // The course editor's form: "Not Set" always comes first.
    bool load(const std::string& rangeCard) { return load(rangeCard, true); }

    // Token i, or an empty text outside the list.
    std::string token(int index) const;
    int count() const { return static_cast<int>(tokens_.size()); }
    const std::vector<std::string>& tokens() const { return tokens_; }

    // The token file of a range card.
    static std::string tokenFilePath(const std::string& rangeCard);

private:
    ScoreTokenList() = default;
    std::vector<std::string> tokens_;
};
