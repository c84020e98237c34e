// The printer channel's text: runs of printable characters taken eight at a
// time must give the very bytes, columns and automatic line ends that the
// characters one by one give, wherever the control characters fall.
#include "console/printer_channel.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "platform/fake.hpp"

namespace vel {
namespace {

TEST(PrinterChannel, TextGivesWhatItsCharactersOneByOneGive) {
  std::mt19937 rng(8);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int n = 0; n < 3000; ++n) {
    // Printable text of every kind (codes 32 to 255), a control character
    // (CR, LF, tab, ESC, 0, 31...) at random places, a width that may fall
    // inside the text, a request that starts part-way along a line.
    std::string text(static_cast<std::size_t>(pick(40)), ' ');
    for (char& c : text) c = static_cast<char>(32 + pick(224));
    for (int k = pick(4); k > 0 && !text.empty(); --k)
      text[static_cast<std::size_t>(pick(static_cast<int>(text.size())))] =
          static_cast<char>(std::array{0, 7, 9, 10, 12, 13, 27, 31}[pick(8)]);
    const int width = pick(3) == 0 ? 255 : 1 + pick(60);
    const std::string lead(static_cast<std::size_t>(pick(20)), 'x');
    platform::FakePrinter byRuns, byCharacters;
    PrinterChannel runs(byRuns), characters(byCharacters);
    for (PrinterChannel* c : {&runs, &characters}) {
      c->setWidth(width);
      c->beginRequest();
      c->text(lead);
      c->send();
      c->beginRequest();
    }
    runs.text(text);
    for (char c : text) characters.put(static_cast<std::uint8_t>(c));
    EXPECT_EQ(runs.column(), characters.column()) << n;
    runs.send();
    characters.send();
    ASSERT_EQ(byRuns.bytes, byCharacters.bytes) << n << " width " << width;
  }
}

}  // namespace
}  // namespace vel
