// Spreadsheets in tests: LibreOffice Calc run headless to convert files, as a
// user's Calc would read them, and a Python reader of the OpenDocument
// spreadsheets it writes.
#pragma once

#include <string>
#include <vector>

#include "support/process.hpp"

namespace vel::testing {

// Whether LibreOffice can be started (soffice on PATH).
inline bool haveCalc() { return onPath("soffice"); }

// Converts `files` to `format` ("ods", "csv") into `folder`/converted in one
// start of LibreOffice, with its profile and home in `folder` (never the
// user's). `inputFilter` is the filter with its options for reading the files
// ("CSV:44,34,76,1"), or empty to let Calc tell the kind of each file.
inline ProgramRun convertWithCalc(const std::string& folder, const std::vector<std::string>& files,
                                  const std::string& format, const std::string& inputFilter = "") {
  std::vector<std::string> args{
      "soffice",      "-env:UserInstallation=file://" + folder + "/calc-profile",
      "--headless",   "--norestore",
      "--convert-to", format,
      "--outdir",     folder + "/converted"};
  if (!inputFilter.empty()) args.insert(args.begin() + 3, "--infilter=" + inputFilter);
  args.insert(args.end(), files.begin(), files.end());
  return runProgram(args, "",
                    {{"HOME", folder},
                     {"XDG_CONFIG_HOME", folder + "/config"},
                     {"XDG_CACHE_HOME", folder + "/cache"}});
}

// Python: ods_sheets(path) gives the sheets of an OpenDocument spreadsheet by
// name, each a list of rows, each row a list of cells (type, value, shown):
// type 'float', 'date', 'string' or None for an empty cell; value the number,
// the ISO date or the text; shown the text Calc displays (its number format
// applied). Empty rows at the end are left out.
inline constexpr const char* kOdsReaderPython = R"PY(
import zipfile, xml.etree.ElementTree as ET
_T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
_O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
_X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'

def _text(element):
    out = element.text or ''
    for child in element:
        out += ' ' * int(child.get(_X + 'c', '1')) if child.tag == _X + 's' else _text(child)
        out += child.tail or ''
    return out

def ods_sheets(path):
    root = ET.fromstring(zipfile.ZipFile(path).read('content.xml'))
    sheets = {}
    for table in root.iter(_T + 'table'):
        rows = []
        for row in table.iter(_T + 'table-row'):
            cells = []
            for c in row:
                if c.tag not in (_T + 'table-cell', _T + 'covered-table-cell'):
                    continue
                kind = c.get(_O + 'value-type')
                shown = '\n'.join(_text(p) for p in c.findall(_X + 'p'))
                value = (c.get(_O + 'date-value') if kind == 'date' else
                         c.get(_O + 'value') if kind == 'float' else shown)
                cells += [(kind, value, shown)] * int(c.get(_T + 'number-columns-repeated', '1'))
            while cells and cells[-1][0] is None:
                cells.pop()
            rows += [cells] * (int(row.get(_T + 'number-rows-repeated', '1')) if cells else 1)
        while rows and not rows[-1]:
            rows.pop()
        sheets[table.get(_T + 'name')] = rows
    return sheets
)PY";

}  // namespace vel::testing
