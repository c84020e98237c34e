#include "console/printer_channel.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/run_error.hpp"

namespace vel {

void PrinterChannel::setWidth(int width) {
  width_ = width;
  flush(PrinterFlush::Raise, false);
}

void PrinterChannel::beginRequest() {
  requestColumn_ = column_;
  request_.clear();
}

void PrinterChannel::put(std::uint8_t ch) {
  request_.push_back(static_cast<char>(ch));
  if (ch == 13) {
    column_ = 0;
    request_.push_back(10);
    return;
  }
  if (ch < 32) return;
  ++column_;
  if (width_ != 255 && column_ >= width_) {
    column_ = 0;
    request_.append("\r\n");
  }
}

namespace {

// How many characters from the start of `text` (at most `room`) are not
// control characters (codes 0 to 31), eight at a time: a code below 32 is a
// byte whose top three bits are clear, and the lowest such byte of a word is
// the lowest zero byte of the word masked to those bits (the borrows of the
// zero-byte test only run upwards from it).
std::size_t printableRun(std::string_view text, std::size_t room) {
  std::size_t run = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kTopBits = 0xE0E0E0E0E0E0E0E0ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    for (; run + 8 <= room; run += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + run, 8);
      const std::uint64_t top = word & kTopBits;
      const std::uint64_t zero = (top - kOnes) & ~top & kHighBits;
      if (zero != 0) return run + static_cast<std::size_t>(std::countr_zero(zero) / 8);
    }
  }
  while (run < room && static_cast<std::uint8_t>(text[run]) >= 32) ++run;
  return run;
}

}  // namespace

void PrinterChannel::text(std::string_view text) {
  while (!text.empty()) {
    // A run of printable characters that stays short of the line width goes
    // in at once; the character after it goes through put.
    std::size_t room =
        width_ == 255 ? text.size() : static_cast<std::size_t>(std::max(width_ - column_ - 1, 0));
    room = std::min(room, text.size());
    const std::size_t run = printableRun(text, room);
    request_.append(text.data(), run);
    column_ += static_cast<int>(run);
    if (run == text.size()) return;
    put(static_cast<std::uint8_t>(text[run]));
    text.remove_prefix(run + 1);
  }
}

void PrinterChannel::send() {
  if (request_.empty()) return;
  const platform::PrinterStatus status = printer_.print(request_);
  request_.clear();
  if (status == platform::PrinterStatus::Ready) {
    // Taken, so whatever the printer held back before it got through too.
    failureRaised_ = false;
    return;
  }
  // Nothing of the request counts as printed: its retry formats it again from
  // the same column and the printer gets it whole (or the rest of it, when a
  // FIFO or device already took its start).
  column_ = requestColumn_;
  raiseError(status);
}

void PrinterChannel::raiseError(platform::PrinterStatus status) {
  failureRaised_ = true;
  switch (status) {
    case platform::PrinterStatus::Timeout:
      raise(ErrorCode::DeviceTimeout);
    case platform::PrinterStatus::Fault:
      raise(ErrorCode::DeviceFault);
    default:
      raise(ErrorCode::OutOfPaper);
  }
}

void PrinterChannel::flush(PrinterFlush how, bool inErrorHandler) {
  const platform::PrinterStatus status = printer_.flush();
  if (how != PrinterFlush::Periodic) printer_.idle();
  if (status == platform::PrinterStatus::Ready) {
    failureRaised_ = false;
    return;
  }
  if (how == PrinterFlush::Periodic || how == PrinterFlush::Quiet) return;
  // Raised once: the printer recovery's own key wait, or its pause, must not
  // raise it again before the user has had a chance to mend the printer.
  if (how == PrinterFlush::Report && (failureRaised_ || inErrorHandler)) return;
  raiseError(status);
}

}  // namespace vel
