// computeLoan for a 360-payment level loan, and a specified-payment loan
// (two logarithms) for comparison.
#include <benchmark/benchmark.h>

#include "loan/loan_engine.hpp"

namespace {

using namespace vel;

// 30 years make 360 payments at twelve a year; the frequency is not set here, so it stays as
// LoanParameters initialises it.
LoanParameters level360() {
  LoanParameters p;
  p.paymentType = PaymentType::Level;
  p.grossAmount = parseNumber("250000", NumberKind::Double).dbl;
  p.annualRate = parseNumber("7.25", NumberKind::Single).single;
  p.termYears = Single::fromInteger(30);
  return p;
}

void BM_ComputeLoanLevel360(benchmark::State& state) {
  const LoanParameters start = level360();
  for (auto _ : state) {
    // Each pass starts from a fresh copy, so results left in p by computeLoan do not feed the next
    // pass; the copying is timed too.
    LoanParameters p = start;
    benchmark::DoNotOptimize(computeLoan(p));
    benchmark::DoNotOptimize(p.payment);
  }
}
BENCHMARK(BM_ComputeLoanLevel360);

void BM_ComputeLoanSpecified(benchmark::State& state) {
  LoanParameters start = level360();
  start.paymentType = PaymentType::Specified;
  // At twelve payments a year the first interest is 250000 x 7.25 / 1200 = 1510.42, so 1800 also
  // repays principal and the payment count is finite.
  start.payment = parseNumber("1800", NumberKind::Double).dbl;
  for (auto _ : state) {
    LoanParameters p = start;
    benchmark::DoNotOptimize(computeLoan(p));
    benchmark::DoNotOptimize(p.paymentCount);
  }
}
BENCHMARK(BM_ComputeLoanSpecified);

}  // namespace

BENCHMARK_MAIN();
