/*
 * Holds the table that runTool searches by name and usage() prints row by row, so this order is
 * the order in the help.
 */
#include "tool/subcommands.hpp"

namespace vel::tool {

namespace {

constexpr Subcommand kSubcommands[] = {
    {"print", "render what was printed on LPT1 as a PDF", runPrint},
    {"schedule", "write a loan's payment schedule as CSV or JSON, to the cent", runSchedule},
    {"preparer", "show or set the preparer lines of the title and printed schedules", runPreparer},
};

}  // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

}  // namespace vel::tool
