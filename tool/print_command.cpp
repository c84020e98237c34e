// vellantoro print: renders an LPT1 byte stream as a PDF, as the dot-matrix
// printer would have printed it on continuous forms.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "platform/data_folder.hpp"
#include "platform/printer.hpp"
#include "tool/fx_printer.hpp"
#include "tool/output_file.hpp"
#include "tool/pdf_printout.hpp"
#include "tool/subcommand_options.hpp"
#include "tool/subcommands.hpp"

namespace vel::tool {

namespace {

constexpr const char* kDefaultOutput = "vellantoro-printout.pdf";

constexpr const char* kHelp =
    "usage: vellantoro print [FILE | -] [-o PDF] [--paper letter|a4] [--take]\n"
    "\n"
    "Renders what was printed on LPT1 as a PDF, as the Epson FX dot-matrix printer\n"
    "would have printed it on continuous forms: 66 lines of 10 characters per inch\n"
    "on each 11-inch form, with the printer's bold, compressed, enlarged, super- and\n"
    "subscript and underlined modes. The text can be selected and searched.\n"
    "\n"
    "  FILE            the printer stream to read. Without it: the LPT1 the programs\n"
    "                  print to, $VELLANTORO_LPT1 when set, else LPT1 in the data\n"
    "                  folder ($VELLANTORO_HOME, $XDG_DATA_HOME/vellantoro or\n"
    "                  ~/.local/share/vellantoro)\n"
    "  -               read the stream from standard input\n"
    "  -o, --output PDF  the PDF to write (default vellantoro-printout.pdf), - for\n"
    "                  standard output. A file is written beside under another name\n"
    "                  and renamed into place when complete, so a failure never\n"
    "                  leaves a partial PDF; a symbolic link is followed; a FIFO or a\n"
    "                  character device is written directly; a folder is refused\n"
    "  --paper letter|a4  scale each form to fit a letter or A4 sheet, whole. Without\n"
    "                  it each page is a form: 8.5 x 11 in, or 14 7/8 x 11 in when a\n"
    "                  line on that form is wider than 8 inches (80 columns)\n"
    "  --take          empty the printer file once the PDF is written, as taking the\n"
    "                  paper out of the printer; never when anything failed, never a\n"
    "                  FIFO or device. Bytes printed meanwhile are kept\n"
    "  -h, --help      this text\n"
    "\n"
    "Prints the PDF's name and its page count. Bytes that are no code of the printer\n"
    "are dropped and counted. An empty stream gives a message and no PDF.\n"
    "Exit status: 0 when the PDF was written, 1 when it was not, 2 for a wrong\n"
    "command line.\n";

struct Options {
  std::optional<std::string> input;  // "-" for standard input
  std::string output = kDefaultOutput;
  Paper paper = Paper::Forms;
  bool take = false;
  bool help = false;
};

// The words after "print". UsageError for a wrong one.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  OptionScanner words(args, true);
  while (words.next()) {
    if (words.isOperand()) {
      if (o.input)
        throw UsageError("one printer stream at a time (" + *o.input + ", " + words.word() + ")");
      o.input = words.word();
    } else if (words.isFlag("-h") || words.isFlag("--help")) {
      o.help = true;
    } else if (words.isFlag("--take")) {
      o.take = true;
    } else if (words.isOption("-o") || words.isOption("--output")) {
      o.output = words.value();
    } else if (words.isOption("--paper")) {
      const std::string v = words.value();
      if (v == "letter" || v == "Letter")
        o.paper = Paper::Letter;
      else if (v == "a4" || v == "A4")
        o.paper = Paper::A4;
      else
        throw UsageError("--paper takes letter or a4, not " + v);
    } else {
      words.unknown();
    }
  }
  if (o.output.empty())
    throw UsageError("the PDF needs a file name (-o PDF, or - for standard output)");
  if (o.take && o.input == "-")
    throw UsageError("--take empties a printer file; standard input cannot be taken");
  return o;
}

std::string errorText(int error) { return std::strerror(error); }

std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "3 pages on 8.5 x 11 in forms", or each width's count when they differ.
std::string pagesReport(Paper paper, long narrow, long wide) {
  const std::string pages = plural(narrow + wide, "page", "pages");
  switch (paper) {
    case Paper::Letter:
      return pages + " on letter sheets";
    case Paper::A4:
      return pages + " on A4 sheets";
    case Paper::Forms:
      break;
  }
  constexpr const char* kNarrow = " on 8.5 x 11 in forms";
  constexpr const char* kWide = " on 14 7/8 x 11 in forms";
  if (wide == 0) return pages + kNarrow;
  if (narrow == 0) return pages + kWide;
  return pages + ": " + std::to_string(narrow) + kNarrow + ", " + std::to_string(wide) + kWide;
}

// Feeds the stream from `fd` (or `in` when fd is -1) to the printer; returns the
// bytes read. Throws std::runtime_error when reading fails.
std::uint64_t readStream(int fd, std::istream& in, const std::string& name, FxPrinter& printer) {
  std::vector<char> buffer(1 << 16);
  std::uint64_t total = 0;
  for (;;) {
    std::size_t n = 0;
    if (fd < 0) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      n = static_cast<std::size_t>(in.gcount());
      if (in.bad()) throw std::runtime_error("cannot read " + name);
      if (n == 0) break;
    } else {
      ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw std::runtime_error("cannot read " + name + ": " + errorText(errno));
      if (got == 0) break;
      n = static_cast<std::size_t>(got);
    }
    printer.feed(std::string_view(buffer.data(), n));
    total += n;
  }
  return total;
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

int print(const Options& o, ToolIo& io) {
  auto fail = [&](const std::string& message) {
    io.err << "vellantoro print: " << message << '\n';
    return kExitFailed;
  };
  // The input, resolved as the programs resolve their printer.
  std::string path;
  const bool fromStdin = o.input == "-";
  if (o.input) {
    path = *o.input;
  } else {
    try {
      path = platform::lpt1Path(platform::resolveDataFolder());
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }
  const std::string name = fromStdin ? "standard input" : path;
  Fd input(fromStdin ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (!fromStdin) {
    if (input.get() < 0) {
      if (errno == ENOENT && !o.input)
        return fail("nothing to print: " + path + " does not exist (nothing has been printed)");
      return fail("cannot read " + path + ": " + errorText(errno));
    }
    if (::fstat(input.get(), &st) != 0)
      return fail("cannot read " + path + ": " + errorText(errno));
    if (S_ISDIR(st.st_mode)) return fail("cannot read " + path + ": " + errorText(EISDIR));
    struct stat out {};
    if (::stat(o.output.c_str(), &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino)
      return fail("the PDF " + o.output + " would replace the printer stream it is made from");
  }

  std::unique_ptr<PdfPrintout> pdf;
  try {
    pdf = loadPdfPrintout();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  long narrowPages = 0, widePages = 0;
  FxPrinter printer([&](const Form& form) {
    pdf->addPage(form);
    ++(form.wide ? widePages : narrowPages);
  });
  std::uint64_t taken = 0;
  try {
    taken = readStream(input.get(), io.in, name, printer);
    printer.finish();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (taken == 0) return fail("nothing to print: " + name + " is empty");
  if (pdf->pages() == 0)
    return fail("nothing to print: " + name + " holds no printable text (" +
                plural(static_cast<long>(taken), "byte", "bytes") + ")");

  const bool toStdout = o.output == "-";
  if (toStdout && io.outIsTerminal) {
    io.err << "vellantoro print: the PDF is not for a terminal: name a file (-o PDF) or send "
              "standard output elsewhere\n";
    return kExitUsage;
  }
  try {
    if (toStdout) {
      const std::string bytes = pdf->writeToString(o.paper);
      io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      io.out.flush();
      if (!io.out) throw std::runtime_error("cannot write the standard output");
    } else {
      OutputFile file(o.output);
      pdf->write(o.paper, file.file(), o.output);
      file.commit();
    }
  } catch (const OutputRefused& e) {
    io.err << "vellantoro print: " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  // The PDF on standard output leaves the report to standard error.
  (toStdout ? io.err : io.out) << (toStdout ? "standard output" : o.output) << ": "
                               << pagesReport(o.paper, narrowPages, widePages) << '\n';
  if (printer.unknownBytes() > 0)
    io.err << "vellantoro print: dropped "
           << plural(printer.unknownBytes(), "byte that is", "bytes that are")
           << " no code of the printer\n";
  if (printer.missingGlyphs() > 0)
    io.err << "vellantoro print: left "
           << plural(printer.missingGlyphs(), "PC character", "PC characters")
           << " blank that the Courier faces cannot show\n";
  if (printer.imageBytes() > 0)
    io.err << "vellantoro print: skipped " << plural(printer.imageBytes(), "byte", "bytes")
           << " of bit-image graphics and downloaded characters (not drawn)\n";

  if (o.take) {
    if (!S_ISREG(st.st_mode)) {
      io.err << "vellantoro print: " << path << " is not a regular file; it is left as it is\n";
      return kExitOk;
    }
    try {
      std::string why;
      if (!takeFile(path, input.get(), taken, why)) {
        io.err << "vellantoro print: " << why << "; it is left as it is\n";
        return kExitOk;
      }
    } catch (const std::exception& e) {
      return fail(std::string(e.what()) + " (the PDF is written)");
    }
    io.out << path << ": taken out of the printer (emptied)\n";
  }
  return kExitOk;
}

}  // namespace

int runPrint(const std::vector<std::string>& args, ToolIo& io) {
  return runSubcommand<Options>("print", kHelp, args, io, parseOptions, print);
}

}  // namespace vel::tool
