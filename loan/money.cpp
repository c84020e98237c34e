#include "loan/money.hpp"

namespace vel {

Double roundToCents(Double amount) {
  static const Double kThousand = Double::fromInteger(1000);
  static const Double kFive = Double::fromInteger(5);
  static const Double kTen = Double::fromInteger(10);
  static const Double kHundred = Double::fromInteger(100);
  Double v = amount * kThousand;
  v = v + kFive;
  v = v / kTen;
  v = floorOf(v);
  return v / kHundred;
}

}  // namespace vel
