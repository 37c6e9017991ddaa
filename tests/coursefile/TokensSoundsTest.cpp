// Score tokens of a range card and the user-sound list.
#include <gtest/gtest.h>

#include "common/ScoreTokenList.h"
#include "common/SoundList.h"
#include "tests/coursefile/CatalogFixture.h"

using namespace cattest;

namespace {
// Empty classes that only give the two groups their own gtest suite names on top of the same work
// folder.
class TokenTest : public WorkFolder {};
class SoundListTest : public WorkFolder {};

// Collects the tokens by index, so that a whole list can be compared in one check, order and empty
// entries included.
std::vector<std::string> all(const ScoreTokenList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.token(i));
    return out;
}

// Stands in for a real voice and counts the calls, which lets the test see which entry was played
// without any sound output.
class CountingVoice : public SoundVoice {
public:
    void play() override { ++plays; }
    int plays = 0;
};
}  // namespace

TEST_F(TokenTest, LinesAreTokensAsWritten) {
    // The text mixes both line endings, an empty line and a trailing space. Line endings are
    // removed, but the empty line remains a token and "Inner " keeps its space; the final line
    // break adds no further token.
    put("RangeCards/Army_TokenList.txt", "Bullseye\r\n\r\nInner \n");
    struct Case {
        const char* card;
        bool withNotSet;
        std::vector<std::string> expected;
    } cases[] = {
        {"Army.rcf", false, {"Bullseye", "", "Inner "}},
        {"Army.rcf", true, {"Not Set", "Bullseye", "", "Inner "}},
        {"RangeCards\\Army.rcf", false, {"Bullseye", "", "Inner "}},
        {"Army", false, {"Bullseye", "", "Inner "}},
    };
    // The card's folder and extension do not matter: each spelling leads to Army_TokenList.txt in
    // RangeCards. An index of -1 or one past the end gives an empty text instead of failing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        auto list = ScoreTokenList::create();
        ASSERT_TRUE(list->load(c.card, c.withNotSet));
        EXPECT_EQ(all(*list), c.expected);
        EXPECT_EQ(list->token(static_cast<int>(c.expected.size())), "");
        EXPECT_EQ(list->token(-1), "");
    }
    auto editorList = ScoreTokenList::create();
    // Without the second argument "Not Set" comes first, giving 4 entries. The next load adds its
    // 3 to the same list, hence 7.
    ASSERT_TRUE(editorList->load("Army.rcf"));
    EXPECT_EQ(editorList->token(0), "Not Set");
    ASSERT_TRUE(editorList->load("Army.rcf", false));  // appends
    EXPECT_EQ(editorList->count(), 7);
}

TEST_F(TokenTest, LongLinesArriveInPieces) {
    // A piece holds at most 8191 characters, so 9000 are split into 8191 and 809. The last line
    // needs no line break to count.
    put("RangeCards/Long_TokenList.txt", std::string(9000, 'a') + "\nb");
    auto list = ScoreTokenList::create();
    ASSERT_TRUE(list->load("Long.rcf", false));
    EXPECT_EQ(all(*list), (std::vector<std::string>{std::string(8191, 'a'), std::string(809, 'a'), "b"}));
}

TEST_F(TokenTest, MissingFileLeavesTheListAlone) {
    put("RangeCards/Army_TokenList.txt", "One\n");
    auto list = ScoreTokenList::create();
    ASSERT_TRUE(list->load("Army.rcf", false));
    // "Not Set" was asked for, but it must not be added either when the file cannot be opened; the
    // list keeps exactly its one token.
    EXPECT_FALSE(list->load("Other.rcf", true));
    EXPECT_EQ(all(*list), (std::vector<std::string>{"One"}));
    EXPECT_TRUE(testsupport::logContains("Unable to open score token list"));
}

TEST_F(SoundListTest, UserSoundsByName) {
    put("Sounds/User/a.dat", mediaHeader("Sounds\\User\\Ding.wav", "Ding"));
    put("Sounds/User/b.dat", mediaHeader("", "NoPath"));
    put("Sounds/User/c.dat", mediaHeader("Sounds\\User\\Anon.wav", ""));
    put("Sounds/User/d.dat", mediaHeader("Sounds\\User\\Ding2.wav", "Ding"));
    put("Sounds/User/e.dat", mediaHeader("Sounds\\User\\Siren.wav", "Siren"));
    auto list = SoundList::create(true);
    ASSERT_NE(list, nullptr);
    // Two of the five files give no entry, the one without a path among them. The rest keep the
    // order of the files, and names are compared with exact case.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->indexOf("Ding"), 0);
    EXPECT_EQ(list->getItem(0)->path, "Sounds\\User\\Ding.wav");
    EXPECT_EQ(list->indexOf("Siren"), 2);
    EXPECT_EQ(list->indexOf("NoPath"), -1);
    EXPECT_EQ(list->indexOf("ding"), -1);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getItem(0)->voice, nullptr);

    auto first = std::make_shared<CountingVoice>();
    auto second = std::make_shared<CountingVoice>();
    list->getItem(0)->voice = first;
    list->getItem(1)->voice = second;
    // Two files carry the name "Ding". Playing by name stops at the first match, so the voice of
    // entry 1 stays silent.
    list->play("Ding");
    list->play("None");
    list->play("Unknown");
    list->play("Siren");  // no voice: silent
    EXPECT_EQ(first->plays, 1);
    EXPECT_EQ(second->plays, 0);
}

TEST_F(SoundListTest, EmptyCatalogueGivesAnEmptyList) {
    auto list = SoundList::create(false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->indexOf("x"), -1);
    auto required = SoundList::create(true);
    ASSERT_NE(required, nullptr);  // an empty catalogue is no failure
}
