// Fuzz target for the key decoder: any byte stream, with pauses (timeouts)
// between bytes chosen by the input, decodes into valid keys only, never more
// keys than bytes, and leaves nothing pending after a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_check.hpp"
#include "platform/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using vel::platform::Key;
  using vel::platform::KeyCode;
  // The first byte chooses the dialect; a 0xFF byte stands for a pause.
  vel::platform::KeyDecoder decoder((data[0] & 1) != 0);
  std::size_t fed = 0, keys = 0;
  auto drain = [&] {
    while (auto k = decoder.next()) {
      ++keys;
      check(static_cast<int>(k->code) <= static_cast<int>(KeyCode::Del));
      check(k->modifiers <= (vel::platform::kShift | vel::platform::kAlt | vel::platform::kCtrl));
      if (k->code != KeyCode::Char) check(k->ch == 0);
      // A key prints as a script that reads back as the same key.
      auto again = vel::platform::parseKeys(k->toString());
      check(again.size() == 1 && again[0] == *k);
    }
  };
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF) {
      decoder.timeout();
      drain();
      check(!decoder.pendingEscape());
      continue;
    }
    decoder.feed(data[i]);
    ++fed;
    drain();
  }
  decoder.timeout();
  drain();
  check(!decoder.pendingEscape());
  check(keys <= fed + 1);  // a lone ESC resolved by the last timeout counts once
  return 0;
}
