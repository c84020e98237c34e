// Run errors: the fixed numbers and their messages. A failing operation throws
// RunError; the console's statement mechanism hands it to the program's error
// handler or ends the program with the message.
#pragma once

#include <stdexcept>
#include <string>

namespace vel {

enum class ErrorCode : int {
  SyntaxError = 2,
  ReturnWithoutGosub = 3,
  OutOfData = 4,
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  StringFormulaTooComplex = 16,
  NoResume = 19,
  ResumeWithoutError = 20,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  FieldOverflow = 50,
  InternalError = 51,
  BadFileNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIoError = 57,
  FileAlreadyExists = 58,
  DiskFull = 61,
  InputPastEnd = 62,
  BadRecordNumber = 63,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  CommunicationBufferOverflow = 69,
  DiskWriteProtect = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
};

// One run error: its code and its fixed message.
struct RunErrorInfo {
  ErrorCode code;
  const char* message;
};

// Every run error with its message, in the order of the numbers.
inline constexpr RunErrorInfo kRunErrors[] = {
    {ErrorCode::SyntaxError, "Syntax error"},
    {ErrorCode::ReturnWithoutGosub, "RETURN without GOSUB"},
    {ErrorCode::OutOfData, "Out of DATA"},
    {ErrorCode::IllegalFunctionCall, "Illegal function call"},
    {ErrorCode::Overflow, "Overflow"},
    {ErrorCode::OutOfMemory, "Out of memory"},
    {ErrorCode::SubscriptOutOfRange, "Subscript out of range"},
    {ErrorCode::DivisionByZero, "Division by zero"},
    {ErrorCode::TypeMismatch, "Type mismatch"},
    {ErrorCode::OutOfStringSpace, "Out of string space"},
    {ErrorCode::StringFormulaTooComplex, "String formula too complex"},
    {ErrorCode::NoResume, "No RESUME"},
    {ErrorCode::ResumeWithoutError, "RESUME without error"},
    {ErrorCode::DeviceTimeout, "Device Timeout"},
    {ErrorCode::DeviceFault, "Device Fault"},
    {ErrorCode::OutOfPaper, "Out of Paper"},
    {ErrorCode::FieldOverflow, "FIELD overflow"},
    {ErrorCode::InternalError, "Internal error"},
    {ErrorCode::BadFileNumber, "Bad file number"},
    {ErrorCode::FileNotFound, "File not found"},
    {ErrorCode::BadFileMode, "Bad file mode"},
    {ErrorCode::FileAlreadyOpen, "File already open"},
    {ErrorCode::DeviceIoError, "Device I/O Error"},
    {ErrorCode::FileAlreadyExists, "File already exists"},
    {ErrorCode::DiskFull, "Disk full"},
    {ErrorCode::InputPastEnd, "Input past end"},
    {ErrorCode::BadRecordNumber, "Bad record number"},
    {ErrorCode::BadFileName, "Bad file name"},
    {ErrorCode::TooManyFiles, "Too many files"},
    {ErrorCode::DeviceUnavailable, "Device Unavailable"},
    {ErrorCode::CommunicationBufferOverflow, "Communication buffer overflow"},
    {ErrorCode::DiskWriteProtect, "Disk Write Protect"},
    {ErrorCode::DiskNotReady, "Disk not Ready"},
    {ErrorCode::DiskMediaError, "Disk Media Error"},
};

// The message of an error number ("Unprintable error" for a number not in the table).
const char* errorMessage(int number);

class RunError : public std::runtime_error {
 public:
  explicit RunError(ErrorCode code) : RunError(static_cast<int>(code)) {}
  explicit RunError(int number) : std::runtime_error(errorMessage(number)), number_(number) {}
  int number() const { return number_; }
  ErrorCode code() const { return static_cast<ErrorCode>(number_); }

 private:
  int number_;
};

[[noreturn]] inline void raise(ErrorCode code) { throw RunError(code); }

}  // namespace vel
