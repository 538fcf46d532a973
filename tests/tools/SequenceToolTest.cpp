// webfling-sequence over catalogue files of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tools/sequence/SequenceAdjuster.h"
#include "tools/sequence/SequenceMain.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Positions in indicesArray count from 1, and entry k names the old position whose level moves to
// place k. FillIndices gives 1, 2, 3, so the first update changes nothing, while {2, 1, 3} puts B
// first and A second.
TEST(SequenceAdjusterTest, FillThenUpdateKeepsTheOrderAndASwappedListSwaps) {
    SequenceAdjuster a;
    a.sequence = {"A", "B", "C"};
    a.FillIndices();
    EXPECT_EQ(a.indicesArray, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.UpdateTheSequence(), "");
    EXPECT_EQ(a.sequence, (Lines{"A", "B", "C"}));
    a.indicesArray = {2, 1, 3};
    EXPECT_EQ(a.UpdateTheSequence(), "");
    EXPECT_EQ(a.sequence, (Lines{"B", "A", "C"}));
    a.indicesArray = {3, 1, 2};
    a.SortTheArray();
    EXPECT_EQ(a.indicesArray, (std::vector<int>{1, 2, 3}));
    // The sorted list already holds three entries and a fill appends three more. A list of six no
    // longer fits three levels, so a caller has to empty it before filling again.
    a.FillIndices();
    EXPECT_EQ(a.indicesArray.size(), 6u) << "filling does not clear the list";
}

// A list fits when it holds each position from 1 to the sequence's length exactly once. Anything
// else returns a message and leaves the sequence whole, with no partial reordering.
TEST(SequenceAdjusterTest, UnfitPositionListsAreRefusedNamingTheEntryAndChangeNothing) {
    struct Case { std::vector<int> positions; std::string says; };
    // Entries in the messages count from 1 as well. In {2, 3, 2} the third entry asks again for
    // position 2, which is B and was taken by entry 1.
    const Case cases[] = {
        {{1, 2}, "indicesArray has 2 positions but the sequence has 3 levels"},
        {{1, 2, 3, 1}, "indicesArray has 4 positions"},
        {{1, 4, 2}, "entry 2 of indicesArray is 4, outside 1..3"},
        {{0, 1, 2}, "entry 1 of indicesArray is 0, outside 1..3"},
        {{2, 3, 2}, "entry 3 of indicesArray repeats position 2 (\"B\"), already at entry 1"},
    };
    for (const Case& c : cases) {
        SequenceAdjuster a;
        a.sequence = {"A", "B", "C"};
        a.indicesArray = c.positions;
        const std::string error = a.UpdateTheSequence();
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(a.sequence, (Lines{"A", "B", "C"}));
    }
    // An empty sequence is accepted before its list is looked at, so neither the length nor the
    // out-of-range 5 is an error.
    SequenceAdjuster empty;
    empty.indicesArray = {5};
    EXPECT_EQ(empty.UpdateTheSequence(), "") << "nothing happens to an empty sequence";
}

// Duplicates come as one line per pair, with indices counted from 0, unlike the positions above.
// Three equal names therefore give three lines: 0-1, 0-2 and 1-2.
TEST(SequenceAdjusterTest, DuplicatesAndMissingLevelsAreListedInOrder) {
    EXPECT_EQ(SequenceAdjuster::HasDuplicates({"A", "B", "A"}), (Lines{"A    A 0  2"}));
    EXPECT_EQ(SequenceAdjuster::HasDuplicates({"X", "X", "X"}), (Lines{"X    X 0  1", "X    X 0  2", "X    X 1  2"}));
    SequenceAdjuster a;
    a.sequence = {"Level1", "Gone", "Level3"};
    a.levelsInResourceFolder = {"Level1", "Level2", "Level3", "Level4", "SandboxBlades", "ToolboxSandboxProps"};
    EXPECT_EQ(a.ListDownMissingLevels(), (Lines{"Level2", "Level4"})) << "a sandbox is never in the catalogue";
    EXPECT_EQ(a.ListEntriesWithoutLevel(), (Lines{"Gone"}));
}

class SequenceToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders. Clearing the folder first removes what an interrupted run may have left.
        dir = fs::temp_directory_path() / ("webfling-sequence-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "NewLevels");
        // Spare has a file but no catalogue entry, and Ghost below has an entry but no file, so
        // each side lacks something.
        for (const char* name : {"One", "Two", "Three", "Spare", "ScriptSandboxCannon"}) std::ofstream(dir / "NewLevels" / (std::string(name) + ".json")) << "{}";
        Catalogue(R"({"levelSequenceData": ["One", "Two", "Three", "Ghost"], "note": 7})");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Catalogue(const std::string& text) { std::ofstream(dir / "LevelSequenceData0.json") << text; }
    std::string Stored() const {
        std::ifstream in(dir / "LevelSequenceData0.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Both streams are emptied first, so a check sees the text of the latest run alone.
    int Run(Lines args) {
        out.str("");
        err.str("");
        return RunSequence(args, dir.string(), out, err);
    }

    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(SequenceToolTest, ItWritesOnlyWhenAskedAndKeepsTheRestOfTheFile) {
    const std::string before = Stored();
    EXPECT_EQ(Run({"order", "2,1,3,4", "update", "show"}), 0) << err.str();
    EXPECT_EQ(out.str(), "Two\nOne\nThree\nGhost\n");
    EXPECT_EQ(Stored(), before) << "no --write, no change";

    // Each run reads the catalogue afresh. The earlier swap was not stored, so the same order
    // gives Two, One again instead of swapping back.
    EXPECT_EQ(Run({"order", "2,1,3,4", "update", "--write"}), 0) << err.str();
    EXPECT_EQ(Stored(), "{\n  \"levelSequenceData\": [\"Two\", \"One\", \"Three\", \"Ghost\"],\n  \"note\": 7\n}\n");
    EXPECT_FALSE(fs::exists(dir / "LevelSequenceData0.json.tmp"));
}

TEST_F(SequenceToolTest, MissingLevelsOnBothSidesAndDuplicatesAreReported) {
    Catalogue(R"({"levelSequenceData": ["One", "Two", "One", "Ghost"]})");
    // Findings are a report, not a failure: the status stays 0.
    EXPECT_EQ(Run({"missing", "duplicates"}), 0) << err.str();
    EXPECT_EQ(out.str(), "not in the catalogue: Spare\nnot in the catalogue: Three\nno level file: Ghost\n"
                         "One    One 0  2\n");
}

TEST_F(SequenceToolTest, BadListsAndBadFilesFailClearlyAndWriteNothing) {
    const std::string before = Stored();
    struct Case { Lines args; int status; std::string says; };
    // Status 1 means the request was understood but could not be carried out, 2 that the command
    // line itself is unusable.
    const Case cases[] = {
        {{"order", "1,2,3", "update", "--write"}, 1, "update refused: indicesArray has 3 positions but the sequence has 4"},
        {{"order", "1,2,3,9", "update", "--write"}, 1, "entry 4 of indicesArray is 9, outside 1..4"},
        {{"order", "1,x,3,4", "update", "--write"}, 1, "order: entry 2 (\"x\") is not a whole number"},
        {{"shuffle"}, 2, "unknown or incomplete argument \"shuffle\""},
        {{"order"}, 2, "unknown or incomplete argument \"order\""},
        {{}, 2, "nothing to do"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << ::testing::PrintToString(c.args);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(Stored(), before);
    }

    for (const char* text : {"not json", R"({"levels": []})", R"({"levelSequenceData": ["One", 3]})"}) {
        Catalogue(text);
        EXPECT_EQ(Run({"show"}), 1) << text;
        EXPECT_NE(err.str().find("LevelSequenceData0.json"), std::string::npos) << err.str();
        EXPECT_EQ(Stored(), text) << "a bad catalogue is left as it is";
    }
    // The stream still holds the last text's error. Entries of the catalogue count from 0 here, so
    // the 3 after "One" is entry 1.
    EXPECT_NE(err.str().find("entry 1 is not a level name (3)"), std::string::npos) << err.str();
    fs::remove(dir / "LevelSequenceData0.json");
    EXPECT_EQ(Run({"show"}), 1);
    EXPECT_NE(err.str().find("LevelSequenceData0.json"), std::string::npos) << err.str();
}

TEST_F(SequenceToolTest, TheRealCatalogueHasNoDuplicatesAndNoLevelMissingOnEitherSide) {
    std::ostringstream o, e;
    // Findings do not change the status, so the empty output below is what proves the catalogue
    // complete. Without --write the real assets stay untouched.
    EXPECT_EQ(RunSequence({"duplicates", "missing"}, WEBFLING_ASSET_ROOT, o, e), 0) << e.str();
    EXPECT_EQ(o.str(), "") << "every level listed or a sandbox, every entry a level, none twice";
}

} // namespace
} // namespace wf
