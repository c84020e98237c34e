#include "console/printer_channel.hpp"

#include <algorithm>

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

void PrinterChannel::text(std::string_view text) {
  while (!text.empty()) {
    // A run of printable characters that stays short of the line width goes
    // in at once; the character after it goes through put.
    std::size_t room =
        width_ == 255 ? text.size() : static_cast<std::size_t>(std::max(width_ - column_ - 1, 0));
    room = std::min(room, text.size());
    std::size_t run = 0;
    while (run < room && static_cast<std::uint8_t>(text[run]) >= 32) ++run;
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
