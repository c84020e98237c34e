#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <random>

namespace vel::platform {
namespace {

// Feeds `bytes` one at a time and returns the keys as a key script.
std::string decode(KeyDecoder& d, const std::string& bytes) {
  std::string out;
  for (char b : bytes) {
    d.feed(static_cast<std::uint8_t>(b));
    while (auto k = d.next()) out += k->toString();
  }
  return out;
}

std::string decode(const std::string& bytes, bool rxvt = false) {
  KeyDecoder d(rxvt);
  return decode(d, bytes);
}

struct Row {
  const char* bytes;
  const char* keys;  // as a key script; empty: skipped without a key
  bool rxvt = false;
};

// What xterm, tmux, screen, the Linux console and rxvt send.
const Row kSequences[] = {
    // F1-F4: xterm, tmux, screen (SS3); older xterm and rxvt; Linux console
    {"\x1bOP", "<f1>"},
    {"\x1bOQ", "<f2>"},
    {"\x1bOR", "<f3>"},
    {"\x1bOS", "<f4>"},
    {"\x1b[11~", "<f1>"},
    {"\x1b[12~", "<f2>"},
    {"\x1b[13~", "<f3>"},
    {"\x1b[14~", "<f4>"},
    {"\x1b[[A", "<f1>"},
    {"\x1b[[B", "<f2>"},
    {"\x1b[[C", "<f3>"},
    {"\x1b[[D", "<f4>"},
    {"\x1b[[E", "<f5>"},
    {"\x1b[15~", "<f5>"},
    {"\x1b[17~", "<f6>"},
    {"\x1b[18~", "<f7>"},
    {"\x1b[19~", "<f8>"},
    {"\x1b[20~", "<f9>"},
    {"\x1b[21~", "<f10>"},
    // Shift-F1-F4: xterm and tmux; SS3 with a modifier (some terminals)
    {"\x1b[1;2P", "<s-f1>"},
    {"\x1b[1;2Q", "<s-f2>"},
    {"\x1b[1;2R", "<s-f3>"},
    {"\x1b[1;2S", "<s-f4>"},
    {"\x1bO2P", "<s-f1>"},
    {"\x1bO2Q", "<s-f2>"},
    {"\x1bO2R", "<s-f3>"},
    {"\x1bO2S", "<s-f4>"},
    {"\x1b[15;2~", "<s-f5>"},
    {"\x1b[17;2~", "<s-f6>"},
    {"\x1b[18;2~", "<s-f7>"},
    {"\x1b[19;2~", "<s-f8>"},
    {"\x1b[20;2~", "<s-f9>"},
    {"\x1b[21;2~", "<s-f10>"},
    // rxvt's Shift-F1 to Shift-F10, and F11-F20 elsewhere
    {"\x1b[23~", "<s-f1>", true},
    {"\x1b[24~", "<s-f2>", true},
    {"\x1b[25~", "<s-f3>", true},
    {"\x1b[26~", "<s-f4>", true},
    {"\x1b[28~", "<s-f5>", true},
    {"\x1b[29~", "<s-f6>", true},
    {"\x1b[31~", "<s-f7>", true},
    {"\x1b[32~", "<s-f8>", true},
    {"\x1b[33~", "<s-f9>", true},
    {"\x1b[34~", "<s-f10>", true},
    {"\x1b[23~", ""},
    {"\x1b[24~", ""},
    {"\x1b[28~", ""},
    {"\x1b[34~", ""},
    // Arrows: normal and application cursor mode
    {"\x1b[A", "<up>"},
    {"\x1b[B", "<down>"},
    {"\x1b[C", "<right>"},
    {"\x1b[D", "<left>"},
    {"\x1bOA", "<up>"},
    {"\x1bOB", "<down>"},
    {"\x1bOC", "<right>"},
    {"\x1bOD", "<left>"},
    // Home and End: xterm; application mode; tmux, screen, Linux console; rxvt
    {"\x1b[H", "<home>"},
    {"\x1b[F", "<end>"},
    {"\x1bOH", "<home>"},
    {"\x1bOF", "<end>"},
    {"\x1b[1~", "<home>"},
    {"\x1b[4~", "<end>"},
    {"\x1b[7~", "<home>"},
    {"\x1b[8~", "<end>"},
    {"\x1b[2~", "<ins>"},
    {"\x1b[3~", "<del>"},
    {"\x1b[5~", "<pgup>"},
    {"\x1b[6~", "<pgdn>"},
    // Modified keys: xterm's parameter 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift
    {"\x1b[1;5H", "<c-home>"},
    {"\x1b[1;5F", "<c-end>"},
    {"\x1b[1;5A", "<c-up>"},
    {"\x1b[1;5B", "<c-down>"},
    {"\x1b[1;5C", "<c-right>"},
    {"\x1b[1;5D", "<c-left>"},
    {"\x1b[1;2C", "<s-right>"},
    {"\x1b[1;3D", "<a-left>"},
    {"\x1b[1;6A", "<s-c-up>"},
    {"\x1b[3;5~", "<c-del>"},
    {"\x1b[5;5~", "<c-pgup>"},
    {"\x1b[1;5P", "<c-f1>"},
    {"\x1b[15;5~", "<c-f5>"},
    // rxvt's modified keys
    {"\x1b[7^", "<c-home>", true},
    {"\x1b[8^", "<c-end>", true},
    {"\x1b[2$", "<s-ins>", true},
    {"\x1bOa", "<c-up>", true},
    {"\x1bOd", "<c-left>", true},
    {"\x1b[c", "<s-right>", true},
    // Single bytes
    {"\t", "<tab>"},
    {"\x7f", "<bs>"},
    {"\x08", "<bs>"},
    {"\r", "<ret>"},
    {"\n", "<ret>"},
    {"\x03", "<c-c>"},
    {"\x1a", "<c-z>"},
    {"\x02", "<x02>"},
    {"\x1e", "<x1E>"},
    {"\x1b[Z", "<s-tab>"},
    {"\x1bx", "<a-x>"},
    {"\x1b"
     "1",
     "<a-1>"},
    // Unknown sequences are skipped whole
    {"\x1b[200~", ""},
    {"\x1b[?1;2c", ""},
    {"\x1b[<0;10;5M", ""},
    {"\x1b[1;5X", ""},
    {"\x1b[99~", ""},
    {"\x1b[P", ""},
    {"\x1bO5X", ""},
    {"\x1b[[Z", ""},
    // UTF-8 input as PC characters; without one, and malformed bytes, dropped
    {"\xc3\xa9", "<x82>"},
    {"\xe2\x95\x90", "<xCD>"},
    {"\xc2\xa3", "<x9C>"},
    {"\xc3\x9f", "<xE1>"},
    {"\xe2\x82\xac", ""},
    {"\xf0\x9f\x98\x80", ""},
    {"\xff", ""},
    {"\x80", ""},
    {"\xc0\xaf", ""},
    {"\xed\xa0\x80", ""},
    {"\xc2\x85", ""},
};

TEST(KeyDecoder, EverySequenceOfTheTableByteByByte) {
  for (const Row& r : kSequences) {
    SCOPED_TRACE(::testing::PrintToString(std::string(r.bytes)) + (r.rxvt ? " rxvt" : ""));
    KeyDecoder d(r.rxvt);
    std::string bytes = r.bytes;
    // Nothing comes out before the last byte of the sequence.
    EXPECT_EQ(decode(d, bytes.substr(0, bytes.size() - 1)), "");
    EXPECT_EQ(decode(d, bytes.substr(bytes.size() - 1)), r.keys);
    EXPECT_FALSE(d.pendingEscape());
    // The decoder is back at its start: a plain key follows unharmed.
    EXPECT_EQ(decode(d, "k"), "k");
  }
}

TEST(KeyDecoder, SeveralKeysInOneBuffer) {
  EXPECT_EQ(decode("ab\x1b[15~\r\n\x1bOP\x7f\x08\t\x03\x1b[1;5P;5P\x1b[1;2Q"),
            "ab<f5><ret><f1><bs><bs><tab><c-c><c-f1>;5P<s-f2>");
  EXPECT_EQ(decode("\x1b[1;7X12"), "12");  // unknown sequence, then typing
  EXPECT_EQ(decode("\x1b[24~z"), "z");
  EXPECT_EQ(decode("\x1b[24~z", true), "<s-f2>z");
}

TEST(KeyDecoder, CrLfIsOneEnter) {
  EXPECT_EQ(decode("\r\n"), "<ret>");
  EXPECT_EQ(decode("\r\r"), "<ret><ret>");
  EXPECT_EQ(decode("\n\n"), "<ret><ret>");
  EXPECT_EQ(decode("\r\n\n"), "<ret><ret>");
  EXPECT_EQ(decode("\r\n\r\n"), "<ret><ret>");
  EXPECT_EQ(decode("\rx\n"), "<ret>x<ret>");
  KeyDecoder d(false);
  decode(d, "\r");
  d.timeout();  // a later LF is a key of its own
  EXPECT_EQ(decode(d, "\n"), "<ret>");
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder d(false);
  EXPECT_EQ(decode(d, "\x1b"), "");
  EXPECT_TRUE(d.pendingEscape());
  d.timeout();
  EXPECT_FALSE(d.pendingEscape());
  EXPECT_EQ(d.next(), Key::named(KeyCode::Esc));

  EXPECT_EQ(decode(d, "\x1b\x1b[A"), "<esc><up>");
  EXPECT_EQ(decode(d, "\x1b\r"), "<esc><ret>");
  decode(d, "\x1b[");
  d.timeout();
  EXPECT_EQ(decode(d, ""), "");
  EXPECT_EQ(d.next(), (Key{KeyCode::Char, '[', kAlt}));
  decode(d, "\x1b[1;");  // an unfinished sequence is dropped, not typed
  d.timeout();
  EXPECT_EQ(decode(d, "q"), "q");
  decode(d, "\xe2\x95");  // so is an unfinished character
  EXPECT_TRUE(d.pendingEscape());
  d.timeout();
  EXPECT_EQ(decode(d, "q"), "q");
}

TEST(KeyDecoder, BrokenInputIsDroppedAndTheNextByteTaken) {
  EXPECT_EQ(decode("\xc3(\xe2\x95z"), "(z");
  EXPECT_EQ(decode("\x1b[1\r"), "<ret>");  // a control byte ends a sequence
  EXPECT_EQ(decode("\x1b[1\x1b[A"), "<up>");
  std::string longSequence = "\x1b[" + std::string(200, '1') + "~x";
  EXPECT_EQ(decode(longSequence), "x");
}

TEST(KeyDecoder, RandomBytesGiveOnlyWellFormedKeys) {
  std::mt19937 rng(7);
  for (bool rxvt : {false, true}) {
    KeyDecoder d(rxvt);
    for (int i = 0; i < 200000; ++i) {
      // Bias towards the bytes of sequences so that the tables are reached.
      static const char interesting[] = "\x1b[O;~0123456789ABCDPQRSHF^$@\r\n\x7f";
      std::uint8_t b =
          rng() % 3 ? static_cast<std::uint8_t>(interesting[rng() % (sizeof interesting - 1)])
                    : static_cast<std::uint8_t>(rng());
      d.feed(b);
      if (rng() % 50 == 0) d.timeout();
      while (auto k = d.next()) {
        auto again = parseKeys(k->toString());
        ASSERT_EQ(again.size(), 1u) << k->toString();
        ASSERT_EQ(again[0], *k) << k->toString();
      }
    }
    d.timeout();
    while (d.next()) {
    }
    EXPECT_EQ(decode(d, "z"), "z");
  }
}

}  // namespace
}  // namespace vel::platform
