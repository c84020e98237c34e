// A key as a PC program reads it: the scan code of a key without a character
// code, the text the keyboard statements give for it, and the key trap that
// catches it.
#pragma once

#include <string>

#include "platform/key.hpp"

namespace vel {

// The scan code a PC keyboard gives a key without a character code (0 when it
// has one or has none).
int scanCode(const platform::Key& key);
// The text pollKey gives for a key: its character, or character 0 and the scan code.
std::string keyText(const platform::Key& key);
// The trap (1-10 for F1-F10, 11 up, 12 left, 13 right, 14 down) that catches a
// key pressed without modifiers; 0 for none.
int trapNumber(const platform::Key& key);

}  // namespace vel
