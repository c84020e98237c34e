// Modules of the tool: writers that bring in a library of their own (the PDF
// writer on QPDF, the workbook writer on libxlsxwriter), built as shared
// objects in lib/vellantoro beside the programs' folder and loaded only by
// the command that needs them, so that the others start without that
// library.
#pragma once

#include <stdexcept>
#include <string>

namespace vel::tool {

// The entry `symbol` of the module at `fromPrograms`, its path from the
// folder of the running program (the same in the build folder and where
// installed), loaded on the first call and kept for the process. Throws
// std::runtime_error "cannot load the <what>: ..." with the reason when it
// cannot be found or loaded, or has no such entry.
void* moduleEntry(const char* fromPrograms, const char* symbol, const std::string& what);

// The failure "cannot load the <what>: PATH is of another version than
// vellantoro VERSION" of a module at `fromPrograms` whose entry refused this
// package's version.
std::runtime_error moduleOfAnotherVersion(const char* fromPrograms, const std::string& what);

}  // namespace vel::tool
