#include "tool/subcommands.hpp"

namespace vel::tool {

namespace {

constexpr Subcommand kSubcommands[] = {
    {"print", "render what was printed on LPT1 as a PDF", runPrint},
    {"schedule", "write a loan's payment schedule as CSV or JSON, to the cent", runSchedule},
};

}  // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

}  // namespace vel::tool
