// The line input: editing keys, refusals, fields, "?Redo from start" and "Overflow".
#include <gtest/gtest.h>

#include "support/console_fixture.hpp"

namespace vel {
namespace {

using testing::ConsoleTest;

// The helper queues the keys before asking, because the input takes them from the terminal's
// queue. With the prompt "NAME: " an entry starts six columns after the cursor.
class LineInputTest : public ConsoleTest {
 protected:
  std::string text(std::string_view keys, unsigned options = kNoQuestionMark) {
    m.terminal.type(keys);
    return con.inputText("NAME: ", options);
  }
};

// Typing replaces what is under the cursor unless insert mode is on: after two steps left in
// "abcd", XY gives "abXY", or "abXYcd" after the insert key. Blanks around an unquoted answer are
// dropped; quotes protect a comma, and the closing quote may be missing.
TEST_F(LineInputTest, EditingKeys) {
  struct Case {
    const char* keys;
    const char* expected;
  } cases[] = {
      {"abc<ret>", "abc"},
      {"  abc  <ret>", "abc"},
      {"<ret>", ""},
      {"abc<bs><bs>x<ret>", "ax"},
      {"<bs>ab<ret>", "ab"},
      {"abcd<left><left><del><ret>", "abd"},
      {"abcd<left><left>XY<ret>", "abXY"},
      {"abcd<left><left><ins>XY<ret>", "abXYcd"},
      {"abcd<left><left><left><c-end>Z<ret>", "aZ"},
      {"abcd<left><left><end>Z<ret>", "abcdZ"},
      {"abc<esc>xy<ret>", "xy"},
      {"ab<right><right>c<ret>", "abc"},
      {"a<tab>b<ret>", "a b"},  // the entry starts in column 7: one blank reaches column 9
      {"\"a, b\"<ret>", "a, b"},
      {"\"open<ret>", "open"},
  };
  for (const Case& c : cases) {
    // Starting from a cleared screen puts the prompt at the left edge, which the tab case needs
    // for its column count.
    con.clearScreen();
    EXPECT_EQ(text(c.keys), c.expected) << c.keys;
  }
}

TEST_F(LineInputTest, CommaInATextAnswerIsAnExtraField) {
  con.locate(1, 1);
  // The comma makes two fields where one is asked for, so the first entry is refused as a whole
  // and the second, "a", is the answer.
  EXPECT_EQ(text("a, b<ret>a<ret>"), "a");
  EXPECT_EQ(row(2), "?Redo from start");
  EXPECT_EQ(row(3), "NAME: a");
}

TEST_F(LineInputTest, TabBlanksReachAMultipleOfEightPlusOne) {
  con.locate(1, 1);
  // With no prompt the entry starts in column 1. After "ab" the tab fills columns 3 to 8 with six
  // blanks, and "c" lands in column 9.
  m.terminal.type("ab<tab>c<ret>");
  EXPECT_EQ(con.inputText("", kNoQuestionMark), "ab      c");
  EXPECT_EQ(row(1), "ab      c");
}

TEST_F(LineInputTest, EchoAndCursorPlacement) {
  con.locate(20, 24);
  m.terminal.type("hello<left><left>");
  // The hook runs once the queued keys are used up, which is the moment the input waits. It
  // removes itself before typing more, so it checks the screen a single time.
  m.terminal.onEmpty = [&](platform::FakeTerminal& t) {
    // While waiting for the next key, the cursor is shown under the 'l'.
    EXPECT_TRUE(t.shown.cursorVisible);
    EXPECT_EQ(t.shown.cursorRow, 19);
    // Shown positions count from 0: column 24 is 23, the prompt adds 6, and 3 characters stand
    // before the cursor after two steps left in "hello".
    EXPECT_EQ(t.shown.cursorColumn, 23 + 6 + 3);
    t.onEmpty = nullptr;
    t.type("<esc>ok<ret>");
  };
  EXPECT_EQ(con.inputText("NAME: ", kNoQuestionMark), "ok");
  // Escape must also blank the old entry on the screen; otherwise "llo" would still stand behind
  // "ok".
  EXPECT_EQ(row(20), std::string(23, ' ') + "NAME: ok");
  EXPECT_EQ(con.cursorRow(), 21);
  EXPECT_FALSE(con.screen().cursorVisible);
}

TEST_F(LineInputTest, QuestionMarkAndStayOnLine) {
  con.locate(1, 1);
  m.terminal.type("x<ret>");
  con.inputText("ANSWER", kQuestionMark);
  EXPECT_EQ(row(1), "ANSWER? x");
  EXPECT_EQ(con.cursorRow(), 2);
  con.locate(5, 1);
  m.terminal.type("y<ret>");
  con.inputText("AGAIN: ", kNoQuestionMark | kStayOnLine);
  EXPECT_EQ(con.cursorRow(), 5);
  // The prompt fills columns 1 to 7 and "y" column 8, so the cursor waits in column 9 of the same
  // row.
  EXPECT_EQ(con.cursorColumn(), 9);
}

TEST_F(LineInputTest, RefusedKeysSoundTwoTonesAndChangeNothing) {
  const char* refused[] = {"<up>",      "<down>", "<home>", "<c-home>", "<c-left>",
                           "<c-right>", "<x02>",  "<x06>",  "<x0B>",    "<x0C>",
                           "<x1E>",     "<x1F>",  "<pgup>", "<f1>",     "<s-f2>"};
  for (const char* key : refused) {
    con.clearScreen();
    // The count starts again for each key, so that two bells can be asserted for that key alone.
    m.terminal.bells = 0;
    EXPECT_EQ(text(std::string("ab") + key + "c<ret>"), "abc") << key;
    EXPECT_EQ(m.terminal.bells, 2) << key;
  }
}

TEST_F(LineInputTest, AnswerOf300CharactersKeeps255) {
  con.locate(1, 1);
  std::string keys(300, 'k');
  m.terminal.bells = 0;
  std::string got = text(keys + "<ret>");
  EXPECT_EQ(got, std::string(255, 'k'));
  // 300 typed less 255 kept leaves 45 refused characters, at two tones each.
  EXPECT_EQ(m.terminal.bells, 2 * 45);
  // The entry wrapped over four rows below the prompt's row.
  EXPECT_EQ(row(1), "NAME: " + std::string(74, 'k'));
  // 74 characters fit beside the prompt, 80 go on each of the next two rows, and 21 remain for
  // this one.
  EXPECT_EQ(row(4), std::string(255 - 74 - 160, 'k'));
}

TEST_F(LineInputTest, LongEntryAtTheBottomScrollsTheScreen) {
  con.writeAt(1, 1, "FIRST");
  con.writeAt(2, 1, "SECOND");
  con.locate(24, 1);
  // The 90 characters need 74 columns beside the prompt and 16 on a further row, which costs one
  // scroll. Staying on the line avoids a second scroll from the line end.
  EXPECT_EQ(text(std::string(90, 'z') + "<ret>", kNoQuestionMark | kStayOnLine),
            std::string(90, 'z'));
  EXPECT_EQ(row(1), "SECOND");
  EXPECT_EQ(row(23), "NAME: " + std::string(74, 'z'));
  EXPECT_EQ(row(24), std::string(16, 'z'));
}

TEST_F(LineInputTest, NumberFields) {
  struct Case {
    const char* keys;
    double expected;
  } cases[] = {{"12<ret>", 12},
               {"<ret>", 0},
               {"  -2.5 <ret>", -2.5},
               {"12 500<ret>", 12500},
               {"1E3<ret>", 1000}};
  // An empty answer counts as zero, and blanks are skipped even between digits, so "12 500" is
  // 12500.
  for (const Case& c : cases) {
    con.clearScreen();
    m.terminal.type(c.keys);
    EXPECT_EQ(con.inputSingle("AMOUNT: ", kNoQuestionMark).toNative(), c.expected) << c.keys;
  }
}

TEST_F(LineInputTest, BadNumbersRedoFromStartOnTheNextRow) {
  con.locate(3, 10);
  // "12A" has a character left over after the number, and "1,000" counts as two fields. The prompt
  // is asked again from column 1, not from column 10 where it first stood.
  m.terminal.type("12A<ret>1,000<ret>7<ret>");
  EXPECT_EQ(con.inputDouble("AMOUNT: ", kNoQuestionMark).toNative(), 7);
  EXPECT_EQ(row(3), std::string(9, ' ') + "AMOUNT: 12A");
  EXPECT_EQ(row(4), "?Redo from start");
  EXPECT_EQ(row(5), "AMOUNT: 1,000");
  EXPECT_EQ(row(6), "?Redo from start");
  EXPECT_EQ(row(7), "AMOUNT: 7");
}

TEST_F(LineInputTest, OverflowThenRedo) {
  con.locate(1, 1);
  // 1E39 is above the largest single, about 1.7E38. The overflow message comes first and the redo
  // message follows on its own row.
  m.terminal.type("1E39<ret>3<ret>");
  EXPECT_EQ(con.inputSingle("N: ", kNoQuestionMark).toNative(), 3);
  EXPECT_EQ(row(2), "Overflow");
  EXPECT_EQ(row(3), "?Redo from start");
  EXPECT_EQ(row(4), "N: 3");
}

TEST_F(LineInputTest, RedoWithStayOnLineFollowsTheTypedText) {
  con.locate(2, 1);
  m.terminal.type("x<ret>5<ret>");
  // No line end is written after the typed text in this mode, so the message joins "x" on the same
  // row.
  con.inputSingle("N: ", kNoQuestionMark | kStayOnLine);
  EXPECT_EQ(row(2), "N: x?Redo from start");
  EXPECT_EQ(row(3), "N: 5");
}

TEST_F(LineInputTest, SeveralFields) {
  con.locate(1, 1);
  // The first entry answers the first call. "1,2,3" has one field too many for the second call,
  // which then takes "4, abc " with the blanks around the text dropped.
  m.terminal.type("1,2<ret>1,2,3<ret>4, abc <ret>");
  auto v = con.inputLine("", kNoQuestionMark, {FieldKind::Integer, FieldKind::Text});
  EXPECT_EQ(v[0].integer, 1);
  EXPECT_EQ(v[1].text, "2");
  v = con.inputLine("", kNoQuestionMark, {FieldKind::Integer, FieldKind::Text});
  EXPECT_EQ(v[0].integer, 4);
  EXPECT_EQ(v[1].text, "abc");
  EXPECT_EQ(row(3), "?Redo from start");
}

TEST_F(LineInputTest, SoftKeysTypeTheirText) {
  con.setSoftKey(3, "HELLO");
  EXPECT_EQ(text("<f3>!<ret>"), "HELLO!");
}

TEST_F(LineInputTest, InsertModeShowsABlockCursorAndEndsWithReturn) {
  m.terminal.type("ab<ins>");
  m.terminal.onEmpty = [&](platform::FakeTerminal& t) {
    EXPECT_EQ(t.shown.cursorShape, platform::CursorShape::Block);
    t.onEmpty = nullptr;
    t.type("<ret>");
  };
  // Adds no keys: the waiting ones are read, and then the hook checks the cursor and types RETURN.
  text("");
  // With insert mode off, "d" replaces the "c" under the cursor; if the mode had lasted, the
  // answer would be "dc".
  m.terminal.type("c<left>d<ret>");
  EXPECT_EQ(con.inputText("", kNoQuestionMark), "d") << "insert mode is off after RETURN";
}

TEST_F(LineInputTest, CtrlBreakStopsTheProgram) {
  m.terminal.type("ab");
  m.terminal.onEmpty = [](platform::FakeTerminal& t) {
    t.onEmpty = nullptr;
    t.type("<c-c>");
  };
  // The break leaves inputText without an answer and becomes the exit code of runProgram. What was
  // typed stays on row 3, with the message on the row below.
  auto result = runProgram([&](int) {
    con.locate(3, 1);
    con.inputText("NAME: ", kNoQuestionMark);
  });
  EXPECT_EQ(result.exitCode, 130);
  EXPECT_EQ(row(3), "NAME: ab");
  EXPECT_EQ(row(4), "*Break*");
}

TEST_F(LineInputTest, EndOfInputEndsTheProgramCleanly) {
  m.terminal.type("ab");
  // No hook is set here, so the input ends after "ab" without a RETURN, and the program must end
  // with code 0 instead of waiting.
  auto result = runProgram([&](int) { con.inputText("NAME: ", kNoQuestionMark); });
  EXPECT_EQ(result.exitCode, 0);
}

TEST_F(LineInputTest, RandomKeysNeverBreakTheInput) {
  // A fixed seed makes the same keys and positions come up in each run, so a failure can be
  // repeated. The unsigned arithmetic wraps modulo 2^32.
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const char* named[] = {"<left>",  "<right>", "<bs>",  "<del>", "<ins>",  "<end>",
                         "<c-end>", "<esc>",   "<tab>", "<up>",  "<home>", "<f4>"};
  for (int round = 0; round < 40; ++round) {
    std::string keys;
    for (int i = 0; i < 120; ++i) {
      std::uint32_t r = next() % 100;
      // Values below 70 give letters; the other 30 spread over the twelve named keys, so about
      // three keys in ten edit, move or are refused.
      if (r < 70)
        keys += static_cast<char>('a' + r % 26);
      else
        keys += named[r % std::size(named)];
    }
    con.locate(1 + static_cast<int>(next() % 24), 1 + static_cast<int>(next() % 80));
    std::string got = text(keys + "<ret>");
    // The answer itself is not predicted. The test asks that the input comes back, from whatever
    // row and column it started, with no more than 255 characters.
    EXPECT_LE(got.size(), 255u);
  }
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

class LineInputWrapTest : public testing::ConsoleTest {
 protected:
  // Without a prompt the entry starts exactly where the test put the cursor, and staying on the
  // line keeps the final line end from scrolling the rows under test.
  std::string type(std::string_view keys) {
    m.terminal.type(keys);
    return con.inputText("", kNoQuestionMark | kStayOnLine);
  }
};

TEST_F(LineInputWrapTest, EntryOnRow25ContinuesOnRow24AfterAScroll) {
  con.writeAt(1, 1, "FIRST");
  con.writeAt(24, 1, "ABOVE");
  con.locate(25, 1);
  // 74 characters fill row 25 behind the prompt. The other 16 need a row, so rows 1 to 24 move up
  // by one, which loses FIRST and lifts ABOVE to row 23.
  m.terminal.type(std::string(90, 'z') + "<ret>");
  EXPECT_EQ(con.inputText("NAME: ", kNoQuestionMark | kStayOnLine), std::string(90, 'z'));
  EXPECT_EQ(row(25), "NAME: " + std::string(74, 'z')) << "row 25 never scrolls";
  EXPECT_EQ(row(24), std::string(16, 'z'));
  EXPECT_EQ(row(23), "ABOVE");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(con.cursorRow(), 24);
  EXPECT_EQ(con.cursorColumn(), 17);
}

TEST_F(LineInputWrapTest, EditingAcrossTheRowEnd) {
  struct Case {
    const char* keys;
    const char* row1;
    const char* row2;
    const char* answer;
  } cases[] = {
      {"abcdefghij<ret>", "abcdef", "ghij", "abcdefghij"},
      {"abcdefghij<left><left><left><left><left><left><left><left><ins>XY<ret>", "abXYcd", "efghij",
       "abXYcdefghij"},
      {"abcdefghij<bs><bs><bs><bs><bs><ret>", "abcde", "", "abcde"},
      {"abcdefghij<left><left><left><left><left><del><ret>", "abcdeg", "hij", "abcdeghij"},
      {"abcdefghij<left><left><left><left><left><left><left><c-end><ret>", "abc", "", "abc"},
      {"abcdefghij<esc>q<ret>", "q", "", "q"},
  };
  for (const Case& c : cases) {
    con.clearScreen();
    // Column 75 leaves six columns, so "abcdef" stays on row 1 and "ghij" goes to row 2. Edits
    // must carry characters over that border: deleting "f" pulls "g" up to column 80.
    con.locate(1, 75);
    EXPECT_EQ(type(c.keys), c.answer) << c.keys;
    EXPECT_EQ(row(1), std::string(74, ' ') + c.row1) << c.keys;
    EXPECT_EQ(row(2), c.row2) << c.keys;
  }
}

TEST_F(LineInputWrapTest, TextFillingTheLastColumnPutsTheCursorOnTheNextRow) {
  con.locate(24, 71);
  // Ten characters from column 71 fill the row to column 80. The cursor then needs a new row, so
  // the screen scrolls while the input is still waiting.
  m.terminal.type("0123456789");
  m.terminal.onEmpty = [](platform::FakeTerminal& t) {
    EXPECT_EQ(t.shown.cursorRow, 23);
    EXPECT_EQ(t.shown.cursorColumn, 0);
    t.onEmpty = nullptr;
    t.type("<ret>");
  };
  con.writeAt(23, 1, "KEPT");
  con.locate(24, 71);
  // The keys were queued above, so none are added here. KEPT ends on row 22, which shows that
  // there was one scroll and that RETURN added no other.
  EXPECT_EQ(type(""), "0123456789");
  EXPECT_EQ(row(22), "KEPT");
  EXPECT_EQ(row(23), std::string(70, ' ') + "0123456789");
}

}  // namespace
}  // namespace vel
