// A loan file written out byte by byte from the format table, for the tests of
// the file format and of the dialogues that read it.
#pragma once

#include <initializer_list>
#include <string>

namespace vel::testing {

inline std::string pad(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}
inline std::string raw(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// A level loan of 10000.00 at 12 % over one year, monthly, made 1 JAN 1985
// with the first payment due 1 FEB 1985 and a balloon after half a year.
inline const std::string& loanFileFixture() {
  static const std::string bytes =
      pad("JOHN Q. PUBLIC", 26) + pad("12 ELM STREET", 26) + pad("SPRINGFIELD", 26) +
      pad("ILLINOIS", 26) + pad("62701", 9) +  // borrower
      "M" + pad("MONTHLY", 11) + "L" +         // frequency, its name, payment type
      pad("FIRST  NATIONAL BANK", 26) + pad("1 BANK PLAZA", 26) + pad("CHICAGO", 26) +
      pad("ILLINOIS", 26) + pad("606031234", 9) +              // lender
      raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x1C, 0x8E}) +  // 10000: .1001110001 x 2^14
      raw({0x00, 0x00, 0x40, 0x84}) +                          // rate 12
      raw({0x00, 0x00, 0x00, 0x81}) +                          // term 1
      raw({0x8F, 0xC2, 0xF5, 0x28, 0x5C, 0x1F, 0x5E, 0x8A}) +  // payment 888.49
      std::string(8, '\0') +                                   // downpayment 0
      pad("JANUARY", 9) + raw({1, 0}) + raw({1, 0}) + raw({0xC1, 0x07}) +  // 1 1 1985
      pad("FEB", 9) + raw({2, 0}) + raw({1, 0}) + raw({0xC1, 0x07}) +      // 2 1 1985
      raw({0x00, 0x00, 0x00, 0x80}) +                                      // balloon 0.5
      std::string(152, '\0');
  return bytes;
}

}  // namespace vel::testing
