// PC texts to and from UTF-8: every PC character goes out and comes back;
// texts that are not strict UTF-8, or hold a character the PC lacks, are
// refused; the length a lead byte announces.
#include "platform/pc_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vel::platform {
namespace {

TEST(PcText, EveryPcCharacterGoesOutAndComesBack) {
  EXPECT_EQ(utf8ToPcText("M\xC3\xBC"
                         "LLER"),
            std::optional<std::string>("M\x81LLER"));
  EXPECT_EQ(pcTextToUtf8("M\x81LLER"), "M\xC3\xBCLLER");
  EXPECT_EQ(pcTextToUtf8(std::string("A\0B", 3)), "A B");
  EXPECT_EQ(pcTextToUtf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");  // ╔═╗
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(utf8ToPcText(pcTextToUtf8(all)), std::optional<std::string>(all));
}

TEST(PcText, WhatIsNotStrictUtf8OrNotAPcCharacterIsRefused) {
  const char* const refused[] = {
      "\xE2\x82\xAC",      // the euro sign: no PC character
      "\xC3",              // cut short
      "A\xC3 B",           // a lead byte without its continuation
      "\xBC",              // a continuation byte alone
      "\xC0\xAF",          // '/' in an overlong form
      "\xE0\x80\xAF",      // the same in three bytes
      "\xF0\x80\x80\xAF",  // and in four
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF8\x88\x80\x80\x80",
  };
  for (const char* text : refused) EXPECT_EQ(utf8ToPcText(text), std::nullopt) << text;
}

TEST(PcText, TheLengthALeadByteAnnounces) {
  struct Case {
    int lead;
    int length;
  } cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2},
               {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(utf8Length(static_cast<std::uint8_t>(c.lead)), c.length) << c.lead;
  EXPECT_EQ(utf8CodePoint("\xE2\x95\x94"), std::optional<char32_t>(0x2554));
  EXPECT_EQ(utf8CodePoint("\xE2\x95"), std::nullopt) << "not a whole character";
  EXPECT_EQ(utf8CodePoint("ab"), std::nullopt) << "more than one character";
}

}  // namespace
}  // namespace vel::platform
