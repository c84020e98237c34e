#include "platform/key_decoder.hpp"

#include <vector>

#include "platform/pc_text.hpp"
#include "platform/screen.hpp"

namespace vel::platform {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kMaxParams = 32;

// ESC [ <number> ~ (and, with modifiers, ESC [ <number> ; <modifier> ~).
struct NumberedKey {
  int number;
  Key key;
  bool rxvtOnly;
};

constexpr NumberedKey kNumberedKeys[] = {
    {1, Key::named(KeyCode::Home), false},  // tmux, screen, Linux console
    {2, Key::named(KeyCode::Ins), false},
    {3, Key::named(KeyCode::Del), false},
    {4, Key::named(KeyCode::End), false},  // tmux, screen, Linux console
    {5, Key::named(KeyCode::PgUp), false},
    {6, Key::named(KeyCode::PgDn), false},
    {7, Key::named(KeyCode::Home), false},  // rxvt
    {8, Key::named(KeyCode::End), false},   // rxvt
    {11, Key::named(KeyCode::F1), false},   // older xterm, rxvt
    {12, Key::named(KeyCode::F2), false},
    {13, Key::named(KeyCode::F3), false},
    {14, Key::named(KeyCode::F4), false},
    {15, Key::named(KeyCode::F5), false},
    {17, Key::named(KeyCode::F6), false},
    {18, Key::named(KeyCode::F7), false},
    {19, Key::named(KeyCode::F8), false},
    {20, Key::named(KeyCode::F9), false},
    {21, Key::named(KeyCode::F10), false},
    // rxvt sends these for Shift-F1 to Shift-F10 (F11-F20 everywhere else).
    {23, Key::named(KeyCode::F1, kShift), true},
    {24, Key::named(KeyCode::F2, kShift), true},
    {25, Key::named(KeyCode::F3, kShift), true},
    {26, Key::named(KeyCode::F4, kShift), true},
    {28, Key::named(KeyCode::F5, kShift), true},
    {29, Key::named(KeyCode::F6, kShift), true},
    {31, Key::named(KeyCode::F7, kShift), true},
    {32, Key::named(KeyCode::F8, kShift), true},
    {33, Key::named(KeyCode::F9, kShift), true},
    {34, Key::named(KeyCode::F10, kShift), true},
};

// ESC [ <final> and ESC O <final>, optionally with an xterm modifier parameter.
struct FinalKey {
  char introducer;  // '[' or 'O'
  char final;
  Key key;
  bool rxvtOnly;
};

constexpr FinalKey kFinalKeys[] = {
    {'[', 'A', Key::named(KeyCode::Up), false},
    {'[', 'B', Key::named(KeyCode::Down), false},
    {'[', 'C', Key::named(KeyCode::Right), false},
    {'[', 'D', Key::named(KeyCode::Left), false},
    {'[', 'H', Key::named(KeyCode::Home), false},
    {'[', 'F', Key::named(KeyCode::End), false},
    {'[', 'P', Key::named(KeyCode::F1), false},  // xterm with a modifier: ESC [1;2P
    {'[', 'Q', Key::named(KeyCode::F2), false},
    {'[', 'R', Key::named(KeyCode::F3), false},
    {'[', 'S', Key::named(KeyCode::F4), false},
    {'[', 'Z', Key::named(KeyCode::Tab, kShift), false},  // back tab
    {'O', 'A', Key::named(KeyCode::Up), false},           // cursor keys in application mode
    {'O', 'B', Key::named(KeyCode::Down), false},
    {'O', 'C', Key::named(KeyCode::Right), false},
    {'O', 'D', Key::named(KeyCode::Left), false},
    {'O', 'H', Key::named(KeyCode::Home), false},
    {'O', 'F', Key::named(KeyCode::End), false},
    {'O', 'P', Key::named(KeyCode::F1), false},
    {'O', 'Q', Key::named(KeyCode::F2), false},
    {'O', 'R', Key::named(KeyCode::F3), false},
    {'O', 'S', Key::named(KeyCode::F4), false},
    {'O', 'M', Key::named(KeyCode::Enter), false},  // keypad Enter in application mode
    // rxvt: shifted arrows ESC [ a-d, control arrows ESC O a-d.
    {'[', 'a', Key::named(KeyCode::Up, kShift), true},
    {'[', 'b', Key::named(KeyCode::Down, kShift), true},
    {'[', 'c', Key::named(KeyCode::Right, kShift), true},
    {'[', 'd', Key::named(KeyCode::Left, kShift), true},
    {'O', 'a', Key::named(KeyCode::Up, kCtrl), true},
    {'O', 'b', Key::named(KeyCode::Down, kCtrl), true},
    {'O', 'c', Key::named(KeyCode::Right, kCtrl), true},
    {'O', 'd', Key::named(KeyCode::Left, kCtrl), true},
};

// Linux console: ESC [ [ A to ESC [ [ E.
constexpr Key kLinuxFunctionKeys[] = {Key::named(KeyCode::F1), Key::named(KeyCode::F2),
                                      Key::named(KeyCode::F3), Key::named(KeyCode::F4),
                                      Key::named(KeyCode::F5)};

// rxvt's final bytes for modified numbered keys: ESC [ 2 $ is Shift-Ins, ESC [ 8 ^ Ctrl-End.
std::optional<std::uint8_t> rxvtModifiers(char final) {
  switch (final) {
    case '$':
      return kShift;
    case '^':
      return kCtrl;
    case '@':
      return kCtrl | kShift;
    default:
      return std::nullopt;
  }
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta taken as Alt).
std::uint8_t xtermModifiers(int parameter) {
  int bits = parameter - 1;
  std::uint8_t mods = static_cast<std::uint8_t>(bits & (kShift | kAlt | kCtrl));
  if (bits & 8) mods |= kAlt;
  return mods;
}

// Parameters "1;5" -> {1, 5}; nullopt when the bytes are not plain numbers.
std::optional<std::vector<int>> numbers(const std::string& params) {
  std::vector<int> out;
  if (params.empty()) return out;
  int value = 0;
  bool digits = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > 9999) return std::nullopt;
      digits = true;
    } else if (c == ';') {
      out.push_back(digits ? value : 1);
      value = 0;
      digits = false;
    } else {
      return std::nullopt;  // private markers, intermediates: not a key we know
    }
  }
  out.push_back(digits ? value : 1);
  return out;
}

Key withModifiers(Key k, std::uint8_t mods) {
  k.modifiers |= mods;
  return k;
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte) {
  bool wasAfterCr = afterCr_;
  afterCr_ = false;
  switch (state_) {
    case State::Ground:
      if (byte == '\n' && wasAfterCr) return;  // CR LF: one Enter
      ground(byte);
      return;

    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
      } else if (byte == 'O') {
        state_ = State::Ss3;
      } else if (byte == kEsc) {
        emit(Key::named(KeyCode::Esc));  // the first was a lone Esc; a sequence may follow
      } else if (byte >= 0x20 && byte < 0x7F) {
        emit(Key{KeyCode::Char, byte, kAlt});
        state_ = State::Ground;
      } else {
        emit(Key::named(KeyCode::Esc));
        state_ = State::Ground;
        ground(byte);
      }
      return;

    case State::Csi:
    case State::Ss3:
      if (state_ == State::Csi && params_.empty() && byte == '[') {
        state_ = State::LinuxFunction;
      } else if (rxvt_ && state_ == State::Csi && byte == '$' && !params_.empty()) {
        finishSequence('$');  // rxvt ends Shift-modified numbered keys in $
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (params_.size() < kMaxParams)
          params_.push_back(static_cast<char>(byte));
        else
          overlong_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        finishSequence(static_cast<char>(byte));
      } else {
        // A control or non-ASCII byte cuts the sequence short: drop it, take the byte.
        params_.clear();
        overlong_ = false;
        state_ = State::Ground;
        ground(byte);
      }
      return;

    case State::LinuxFunction:
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') {
        emit(kLinuxFunctionKeys[byte - 'A']);
      } else if (byte < 0x20 || byte > 0x7E) {
        ground(byte);
      }
      return;

    case State::Utf8: {
      if ((byte & 0xC0) != 0x80) {
        state_ = State::Ground;  // a broken character is dropped
        ground(byte);
        return;
      }
      utf8_.push_back(static_cast<char>(byte));
      if (utf8_.size() < static_cast<std::size_t>(utf8Length(static_cast<std::uint8_t>(utf8_[0]))))
        return;
      state_ = State::Ground;
      // An overlong form or a surrogate is dropped, as a character the PC lacks.
      const std::optional<char32_t> cp = utf8CodePoint(utf8_);
      if (int pc = cp ? unicodeToPc(*cp) : -1; pc >= 0)
        emit(Key::character(static_cast<std::uint8_t>(pc)));
      return;
    }
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  switch (byte) {
    case kEsc:
      state_ = State::Escape;
      params_.clear();
      overlong_ = false;
      return;
    case '\r':
      afterCr_ = true;
      emit(Key::named(KeyCode::Enter));
      return;
    case '\n':
      emit(Key::named(KeyCode::Enter));
      return;
    case '\t':
      emit(Key::named(KeyCode::Tab));
      return;
    case 0x7F:
    case 0x08:
      emit(Key::named(KeyCode::Backspace));
      return;
    case 0x03:
      emit(Key::named(KeyCode::Break));
      return;
    case 0x1A:
      emit(Key::named(KeyCode::Suspend));
      return;
    default:
      break;
  }
  if (byte < 0x80) {
    emit(Key::character(byte));
  } else if (utf8Length(byte) > 1) {
    state_ = State::Utf8;
    utf8_.assign(1, static_cast<char>(byte));
  }
  // Other bytes 0x80-0xFF cannot start a UTF-8 character: dropped.
}

void KeyDecoder::finishSequence(char final) {
  char introducer = state_ == State::Csi ? '[' : 'O';
  state_ = State::Ground;
  std::string params = std::move(params_);
  params_.clear();
  if (overlong_) {
    overlong_ = false;
    return;
  }
  std::optional<std::vector<int>> values = numbers(params);
  if (!values) return;
  if (final == '~' || (rxvt_ && rxvtModifiers(final))) {
    if (introducer != '[' || values->empty() || values->size() > 2) return;
    std::uint8_t mods = 0;
    if (final != '~') mods = *rxvtModifiers(final);
    if (values->size() == 2) mods |= xtermModifiers((*values)[1]);
    for (const NumberedKey& k : kNumberedKeys) {
      if (k.number == (*values)[0] && (!k.rxvtOnly || rxvt_)) {
        emit(withModifiers(k.key, mods));
        return;
      }
    }
    return;
  }
  std::uint8_t mods = 0;
  if (values->size() == 2 && (*values)[0] == 1) {
    mods = xtermModifiers((*values)[1]);  // ESC [1;5A
  } else if (values->size() == 1 && introducer == 'O') {
    mods = xtermModifiers((*values)[0]);  // ESC O 2 P (some terminals for Shift-F1)
  } else if (!(values->empty() || (values->size() == 1 && (*values)[0] == 1))) {
    return;
  }
  for (const FinalKey& k : kFinalKeys) {
    if (k.introducer == introducer && k.final == final && (!k.rxvtOnly || rxvt_)) {
      // F1-F4 as ESC [ P..S only with a modifier: without one it is no key.
      if (introducer == '[' && final >= 'P' && final <= 'S' && values->empty()) return;
      emit(withModifiers(k.key, mods));
      return;
    }
  }
}

void KeyDecoder::timeout() {
  afterCr_ = false;
  switch (state_) {
    case State::Escape:
      emit(Key::named(KeyCode::Esc));
      break;
    case State::Csi:
      if (params_.empty()) emit(Key{KeyCode::Char, '[', kAlt});
      break;
    case State::Ss3:
      if (params_.empty()) emit(Key{KeyCode::Char, 'O', kAlt});
      break;
    default:
      break;
  }
  state_ = State::Ground;
  params_.clear();
  overlong_ = false;
}

std::optional<Key> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace vel::platform
