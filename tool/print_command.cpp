// vellantoro print: renders an LPT1 byte stream as a PDF, as the dot-matrix
// printer would have printed it on continuous forms.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "platform/command_line.hpp"
#include "platform/data_folder.hpp"
#include "platform/printer.hpp"
#include "tool/fx_printer.hpp"
#include "tool/output_file.hpp"
#include "tool/pdf_printout.hpp"
#include "tool/printer_file.hpp"
#include "tool/subcommand_options.hpp"
#include "tool/subcommands.hpp"

namespace vel::tool {

namespace {

// A relative name, so the PDF lands in the folder the command is run from.
constexpr const char* kDefaultOutput = "vellantoro-printout.pdf";

constexpr const char* kHelp =
    "usage: vellantoro print [FILE | -] [-o PDF] [--paper letter|a4] [--take]\n"
    "                        [--list | --job N | --last]\n"
    "\n"
    "Renders what was printed on LPT1 as a PDF, as the Epson FX dot-matrix printer\n"
    "would have printed it on continuous forms: 66 lines of 10 characters per inch\n"
    "on each 11-inch form, with the printer's bold, compressed, enlarged, super- and\n"
    "subscript and underlined modes. The text can be selected and searched.\n"
    "\n"
    "  FILE            the printer stream to read. Without it: the LPT1 the programs\n"
    "                  print to, $VELLANTORO_LPT1 when set, else LPT1 in the data\n"
    "                  folder ($VELLANTORO_HOME, $XDG_DATA_HOME/vellantoro or\n"
    "                  ~/.local/share/vellantoro). A FIFO is read until the program\n"
    "                  printing to it closes it; a device only when named here\n"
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
    "  --list          list the print jobs of the printer file instead of a PDF\n"
    "  --job N         render print job N alone (1 is the first)\n"
    "  --last          render the last print job alone\n"
    "  -h, --help      this text\n"
    "\n"
    "Print jobs. A printer file has a forms log beside it, FILE.forms, where the\n"
    "programs note where each job begins at the top of a form (MERIVSCH's ready\n"
    "screen, each sheet of MERIVALC, a Keystrel session) and where a new sheet goes\n"
    "in; each of those starts a new form in the PDF, as the user lined the paper\n"
    "up. --take empties the log with the file. Without a log the stream is one job.\n"
    "\n"
    "Prints the PDF's name and its page count. Bytes that are no code of the printer\n"
    "are dropped and counted. A stream that is empty, holds nothing printable or is\n"
    "larger than 256 MiB gives a message and no PDF.\n"
    "\n"
    "Exit status: 0 when the PDF was written (or the jobs listed); 1 for a failure\n"
    "while doing it (the stream cannot be read, the PDF cannot be written, a full\n"
    "disk); 2 for a refused request (a wrong option or value, a missing, empty or\n"
    "oversized stream, a device not named, no such job). Ctrl-C while it waits for\n"
    "a FIFO or writes ends it by the signal, with no file left.\n";

// Streams larger than this are no printout: a device that never ends, or a
// file that is no printer file.
constexpr std::uint64_t kMostInput = 256ULL << 20;

struct Options {
  // Unset stands for the programs' own LPT1, which openInput treats more strictly than a named
  // input: it refuses a device there.
  std::optional<std::string> input;  // "-" for standard input
  std::string output = kDefaultOutput;
  Paper paper = Paper::Forms;
  bool take = false;
  bool list = false;
  std::optional<long> job;  // from 1; 0 for the last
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
    } else if (words.isFlag("--list")) {
      o.list = true;
    } else if (words.isFlag("--last")) {
      if (o.job) throw UsageError("one job at a time (--job or --last)");
      // The optional is set, though to 0, so `if (o.job)` holds for --last as well; only a
      // comparison with 0 tells the two options apart.
      o.job = 0;
    } else if (words.isOption("--job")) {
      const std::string v = words.value();
      if (o.job) throw UsageError("one job at a time (--job or --last)");
      // The tests run in this order so that stol sees digits only, and at most nine of them:
      // 999999999 still fits a 32-bit long. "-1" and "+3" fail on their sign, and "0" fails as
      // less than 1, so it cannot be mistaken for --last.
      if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos ||
          std::stol(v) < 1)
        throw UsageError("--job takes the number of a job, 1 or more, not " +
                         platform::shownText(v));
      o.job = std::stol(v);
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
  // An input that was not named compares unequal to "-", so --take alone passes and empties the
  // default printer file.
  if (o.take && o.input == "-")
    throw UsageError("--take empties a printer file; standard input cannot be taken");
  if (o.list && o.job) throw UsageError("--list lists every job; not with --job or --last");
  // Emptying the file after rendering one job would lose the others, which no PDF holds.
  if (o.take && (o.list || o.job))
    throw UsageError("--take empties the whole printer file; not with --list, --job or --last");
  return o;
}

std::string plural(long n, const char* one, const char* many) {
  // Zero takes the plural: "0 pages".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "3 pages on 8.5 x 11 in forms", or each width's count when they differ.
std::string pagesReport(Paper paper, long narrow, long wide) {
  const std::string pages = plural(narrow + wide, "page", "pages");
  switch (paper) {
    case Paper::Letter:
      // Scaled sheets are the same size for both carriages, so the widths are told apart only for
      // Paper::Forms.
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
  // With 3 narrow and 2 wide pages: "5 pages: 3 on 8.5 x 11 in forms, 2 on 14 7/8 x 11 in forms".
  return pages + ": " + std::to_string(narrow) + kNarrow + ", " + std::to_string(wide) + kWide;
}

// A request refused (exit status 2) or a failure (1), with its message.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A job of the printout: its bytes, and the pages it came out on.
struct Job {
  // Offsets into the stream, with `end` one past the last byte. It is set when the next job begins
  // or the stream finishes.
  std::uint64_t begin = 0, end = 0;
  long firstPage = 0, pages = 0;  // pages numbered from 1 over the whole printout
  std::string firstText;          // the first text printed on it
};

// The stream read through the printer model, its jobs and form events taken
// from the log: each form event starts a new form, each paper lined up a new
// job. Forms are handed to `onForm` with the number of their job (from 1).
class JobReader {
 public:
  // The printer's callback holds `this`, so a reader must stay where it was built: a copied or
  // moved one would report to the old object.
  JobReader(std::vector<platform::FormMark> marks, std::function<void(const Form&, long)> onForm)
      : marks_(std::move(marks)), onForm_(std::move(onForm)), printer_([this](const Form& form) {
          Job& job = jobs_.back();
          // The first form of a job fixes where it starts; with 4 pages already out, its firstPage
          // is 5.
          if (job.pages++ == 0) job.firstPage = pagesSoFar_ + 1;
          ++pagesSoFar_;
          // Blank forms are passed over until one has text, whose first run names the job in the
          // list.
          if (job.firstText.empty() && !form.runs.empty()) job.firstText = form.runs.front().text;
          onForm_(form, static_cast<long>(jobs_.size()));
        }) {
    // One job is there from the start, so jobs_.back() is valid throughout and a stream without
    // marks is a single job.
    jobs_.push_back(Job{});
  }

  // Splits the bytes at the marks, so the size of the chunks makes no difference. With a mark at
  // 100, a first chunk of 250 bytes goes to the printer as 100 bytes, the mark, then 150 bytes.
  // The marks must be in rising order of offset.
  void feed(std::string_view bytes) {
    while (!bytes.empty()) {
      // Up to the next event, which stands before the byte at its offset.
      while (next_ < marks_.size() && marks_[next_].offset <= read_) mark(marks_[next_++]);
      std::size_t n = bytes.size();
      // The loop above has used up the marks at or before read_, so the difference is above zero
      // and each round makes progress.
      if (next_ < marks_.size()) n = std::min<std::uint64_t>(n, marks_[next_].offset - read_);
      printer_.feed(bytes.substr(0, n));
      // The digest covers the very bytes that were rendered; print() hands it to takePrinterFile
      // together with their count.
      digest_.add(bytes.substr(0, n));
      read_ += n;
      bytes.remove_prefix(n);
    }
  }
  // Call once after the last byte. The printer goes first because the form it still holds belongs
  // to the last job. A mark at the very end of the stream is not acted on, so it opens no empty
  // job.
  void finish() {
    printer_.finish();
    jobs_.back().end = read_;
  }

  const FxPrinter& printer() const { return printer_; }
  std::uint64_t bytesRead() const { return read_; }
  std::uint64_t digest() const { return digest_.value(); }
  const std::vector<Job>& jobs() const { return jobs_; }

 private:
  void mark(const platform::FormMark& m) {
    // The forms of the job before are out of the printer by then.
    printer_.topOfForm();
    // Events other than PaperLinedUp start a form but no job. When the current job has no bytes
    // yet, as with a mark at offset 0 or two marks at one offset, it is kept rather than followed
    // by an empty one.
    if (m.event != platform::FormEvent::PaperLinedUp || read_ == jobs_.back().begin) return;
    jobs_.back().end = read_;
    Job next;
    // Until the job is closed it counts as empty, beginning and ending at the same byte.
    next.begin = next.end = read_;
    jobs_.push_back(next);
  }

  std::vector<platform::FormMark> marks_;
  std::size_t next_ = 0;
  std::function<void(const Form&, long)> onForm_;
  FxPrinter printer_;
  std::vector<Job> jobs_;
  long pagesSoFar_ = 0;
  std::uint64_t read_ = 0;
  ByteDigest digest_;
};

// Reads the stream from `fd` (or `in` when fd is -1), `size` bytes when it is
// known (a regular file read as it was), else up to its end.
void readStream(int fd, std::istream& in, const std::string& name,
                std::optional<std::uint64_t> size, JobReader& reader) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    std::size_t want = buffer.size();
    // Bytes that a program appends after the size was taken are left unread. A read never gets
    // more than the remainder, so the subtraction cannot go below zero.
    if (size) want = std::min<std::uint64_t>(want, *size - reader.bytesRead());
    if (want == 0) break;
    std::size_t n = 0;
    if (fd < 0) {
      in.read(buffer.data(), static_cast<std::streamsize>(want));
      // The last read of a stream comes up short and sets the fail state, which is no error here:
      // the count tells how much arrived, and only bad() means a failure.
      n = static_cast<std::size_t>(in.gcount());
      if (in.bad()) throw std::runtime_error("cannot read " + name);
    } else {
      const ssize_t got = ::read(fd, buffer.data(), want);
      // A signal that interrupts the read before any byte came is no failure; the read is tried
      // again.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw failure("cannot read " + name, errno);
      n = static_cast<std::size_t>(got);
    }
    // The end of the stream, also for a regular file that has become shorter than its known size.
    if (n == 0) break;
    // Tested before feeding, so the printer never sees bytes past the limit; exactly 256 MiB still
    // passes.
    if (reader.bytesRead() + n > kMostInput)
      throw Refused(name + " holds more than 256 MiB; that is no printout");
    reader.feed(std::string_view(buffer.data(), n));
  }
  reader.finish();
}

// The first text of a job for its line of the list, in `room` characters: its
// rules and arrows off.
std::string jobTitle(const std::string& text, std::size_t room) {
  // The arrow signs differ by side, ">" in front and "<" behind: "==> TOTALS <==" becomes
  // "TOTALS".
  const std::size_t first = text.find_first_not_of(" =-|>");
  if (first == std::string::npos) return {};
  std::string title = text.substr(first, text.find_last_not_of(" =-|<") + 1 - first);
  room = std::max<std::size_t>(room, 20);
  // The dots count within the room: with 20 characters, 17 of the title are kept.
  if (title.size() > room) title = title.substr(0, room - 3) + "...";
  return title;
}

std::string jobLine(long number, const Job& job) {
  // A job that starts on page 3 and has 2 pages gives "pages 3-4".
  std::string pages = job.pages == 0   ? "no page"
                      : job.pages == 1 ? "page " + std::to_string(job.firstPage)
                                       : "pages " + std::to_string(job.firstPage) + "-" +
                                             std::to_string(job.firstPage + job.pages - 1);
  // The exclusive end is shown as the last byte: begin 0 and end 500 give "bytes 0-499". An empty
  // job shows its begin twice, which also avoids subtracting from 0.
  std::string line = "job " + std::to_string(number) + ": " + pages + ", bytes " +
                     std::to_string(job.begin) + "-" +
                     std::to_string(job.end > job.begin ? job.end - 1 : job.begin);
  // Within 80 columns.
  const std::string title = jobTitle(job.firstText, 80 - 3 - line.size());
  if (!title.empty()) line += ": " + title;
  return line;
}

// The input as the programs' printer or as named, opened for reading; a
// FIFO told of on standard error before the wait for its program.
struct Input {
  std::string path;  // empty for standard input
  std::string name;  // for messages
  // Kept for the whole of print(), so that reading and --take work on the same opened file. It
  // stays unset for standard input, which makes readStream turn to io.in.
  Fd fd;
  struct stat st {};
  // A regular file, read as it was when opened; its forms log beside it.
  bool regular() const { return !path.empty() && S_ISREG(st.st_mode); }
};

void openInput(const Options& o, ToolIo& io, Input& input) {
  if (o.input == "-") {
    input.name = "standard input";
    return;
  }
  input.path = o.input ? *o.input : platform::lpt1Path(platform::resolveDataFolder());
  input.name = input.path;
  const std::string& path = input.path;
  // The kind is looked up before opening, because opening a FIFO blocks until a program opens it
  // for writing, and refusals should not wait for that.
  if (::stat(path.c_str(), &input.st) != 0) {
    // A missing default printer file only means that nothing was printed yet, so it gets its own
    // wording; a missing named file is refused as well. Other errors count as failures and exit
    // with 1.
    if (errno == ENOENT && !o.input)
      throw Refused("nothing to print: " + path + " does not exist (nothing has been printed)");
    if (errno == ENOENT || errno == ENOTDIR)
      throw Refused("cannot read " + path + ": " + std::strerror(errno));
    throw failure("cannot read " + path, errno);
  }
  const mode_t kind = input.st.st_mode & S_IFMT;
  if (kind == S_IFDIR) throw Refused("cannot read " + path + ": " + std::strerror(EISDIR));
  if (kind == S_IFCHR && !o.input)
    throw Refused(path + " is a device, whose stream need not end: name it to read it (" +
                  "vellantoro print " + path + ")");
  // Leaves out sockets and block devices.
  if (kind != S_IFREG && kind != S_IFIFO && kind != S_IFCHR)
    throw Refused("cannot read " + path + ": not a file, a FIFO or a character device");
  if (kind == S_IFIFO) {
    // std::endl flushes, so the message is out before the open below blocks.
    io.err << "vellantoro print: waiting for a program to print on " << path << " (Ctrl-C stops)"
           << std::endl;
  }
  // O_NOCTTY keeps a named terminal device from becoming the controlling terminal of the process.
  input.fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (input.fd.get() < 0) throw failure("cannot read " + path, errno);
  // The path may lead to another file by now, so the status is taken again from what was really
  // opened; the later checks on kind and identity use this one.
  if (::fstat(input.fd.get(), &input.st) != 0) throw failure("cannot read " + path, errno);
}

int print(const Options& o, ToolIo& io) {
  const auto fail = [&](const std::string& message, int code) {
    io.err << "vellantoro print: " << message << '\n';
    return code;
  };
  const bool toStdout = o.output == "-";
  // Refused before the input is opened, so nobody waits on a FIFO only to be told this.
  if (toStdout && io.outIsTerminal && !o.list)
    return fail(
        "the PDF is not for a terminal: name a file (-o PDF) or send standard output "
        "elsewhere",
        kExitUsage);
  Input input;
  PrinterFileState state;
  std::unique_ptr<PdfPrintout> pdf;
  try {
    openInput(o, io, input);
    if (input.regular()) {
      struct stat out {};
      // Device and inode are compared rather than names, so a symbolic or hard link to the printer
      // file is caught too. A failed stat usually means there is no such PDF yet, and the check is
      // passed over.
      if (!o.list && ::stat(o.output.c_str(), &out) == 0 && out.st_dev == input.st.st_dev &&
          out.st_ino == input.st.st_ino)
        throw Refused("the PDF " + o.output + " would replace the printer stream it is made from");
      // Gives the size and form marks the reading goes by. For other inputs `state` keeps its
      // defaults: readStream gets no size and reads to the end.
      state = readPrinterFileState(input.path, input.fd.get());
      if (state.size > kMostInput)
        throw Refused(input.name + " holds more than 256 MiB; that is no printout");
    }
    // Loaded before the stream is read, so a missing module is told of at once. With --list it
    // stays null and must not be used.
    if (!o.list) pdf = loadPdfPrintout();
  } catch (const Refused& e) {
    return fail(e.what(), kExitUsage);
  } catch (const std::exception& e) {
    return fail(e.what(), kExitFailed);
  }
  if (state.skippedLogLines > 0)
    io.err << "vellantoro print: left out "
           << plural(state.skippedLogLines, "line that is", "lines that are")
           << " no form event in " << platform::formsLogPath(input.path) << '\n';

  long narrowPages = 0, widePages = 0;
  // With --last, the forms of the job read last, until the end tells it is the last.
  std::vector<Form> lastJob;
  long lastJobNumber = 0;
  // Every form of the stream comes through here, whichever job is wanted, because the reader has
  // to reach the end to count the jobs.
  JobReader reader(state.marks, [&](const Form& form, long job) {
    // Listing needs only what the reader notes in its jobs, and `pdf` is null here.
    if (o.list) return;
    if (o.job == 0) {
      // A form with a new job number shows that the kept job was not the last, so its forms are
      // dropped; at most one job is held in memory.
      if (job != lastJobNumber) lastJob.clear();
      lastJobNumber = job;
      lastJob.push_back(form);
      return;
    }
    if (o.job && *o.job != job) return;
    pdf->addPage(form);
    ++(form.wide ? widePages : narrowPages);
  });
  try {
    readStream(input.fd.get(), io.in, input.name,
               input.regular() ? std::optional<std::uint64_t>(state.size) : std::nullopt, reader);
  } catch (const Refused& e) {
    return fail(e.what(), kExitUsage);
  } catch (const std::exception& e) {
    return fail(e.what(), kExitFailed);
  }
  const std::uint64_t taken = reader.bytesRead();
  // Comes before the listing, so --list on an empty stream is refused too instead of showing one
  // empty job.
  if (taken == 0) return fail("nothing to print: " + input.name + " is empty", kExitUsage);
  const std::vector<Job>& jobs = reader.jobs();
  if (o.list) {
    for (std::size_t k = 0; k < jobs.size(); ++k)
      io.out << jobLine(static_cast<long>(k + 1), jobs[k]) << '\n';
    return kExitOk;
  }
  const long jobCount = static_cast<long>(jobs.size());
  std::string jobPrefix;
  if (o.job) {
    const long number = *o.job == 0 ? jobCount : *o.job;
    // Known only after the whole stream is read: --job 5 on a stream of 3 jobs has added no page
    // by then.
    if (number > jobCount)
      return fail("there is no job " + std::to_string(number) + ": " + input.name + " holds " +
                      plural(jobCount, "job", "jobs"),
                  kExitUsage);
    // The last job may have produced no form, and then lastJob still holds an earlier one. With 3
    // jobs and lastJobNumber 2 nothing is added, and the check below refuses job 3 as having no
    // printable text.
    if (*o.job == 0 && lastJobNumber == jobCount) {
      for (const Form& form : lastJob) {
        pdf->addPage(form);
        ++(form.wide ? widePages : narrowPages);
      }
    }
    jobPrefix = "job " + std::to_string(number) + " of " + std::to_string(jobCount) + ", ";
    // Stands before the general check so that the message names the job and does not call the
    // whole stream blank.
    if (pdf->pages() == 0)
      return fail("nothing to print: job " + std::to_string(number) + " of " + input.name +
                      " holds no printable text",
                  kExitUsage);
  }
  if (pdf->pages() == 0)
    return fail("nothing to print: " + input.name + " holds no printable text (" +
                    plural(static_cast<long>(taken), "byte", "bytes") + ")",
                kExitUsage);

  try {
    if (toStdout) {
      // The PDF is made whole in memory first, so a failure in QPDF sends nothing to standard
      // output.
      const std::string bytes = pdf->writeToString(o.paper);
      io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // Flushed before the test, since a full disk may show only when the buffered bytes go out.
      io.out.flush();
      if (!io.out) throw std::runtime_error("cannot write the standard output");
    } else {
      // Once LPT1 is taken, the PDF is all there is of the printout.
      OutputFile file(o.output, o.take ? Durability::Lasting : Durability::Remade);
      pdf->write(o.paper, file.file(), o.output);
      // Until this the PDF is not finished under its name; an exception from the writing skips it.
      file.commit();
    }
  } catch (const OutputRefused& e) {
    return fail(e.what(), kExitUsage);
  } catch (const std::exception& e) {
    return fail(e.what(), kExitFailed);
  }
  // The PDF on standard output leaves the report to standard error.
  (toStdout ? io.err : io.out) << (toStdout ? "standard output" : o.output) << ": " << jobPrefix
                               << pagesReport(o.paper, narrowPages, widePages) << '\n';
  const FxPrinter& printer = reader.printer();
  // These counts cover the whole stream, also when only one job was rendered.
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

  // Reached only when the PDF has been written and committed; each earlier failure has returned.
  if (o.take) {
    if (!input.regular()) {
      // A FIFO or device has nothing to empty. The PDF was made, so this is a note and the exit
      // status stays 0.
      io.err << "vellantoro print: " << input.path
             << " is not a regular file; it is left as it is\n";
      return kExitOk;
    }
    try {
      std::string why;
      // Passes the count and digest of the rendered bytes, not the file's present size, because
      // programs may have printed more meanwhile. A false return leaves the file alone and gives
      // the reason, and the command still succeeds.
      if (!takePrinterFile(input.path, input.fd.get(), taken, reader.digest(), why)) {
        io.err << "vellantoro print: " << why << "; it is left as it is\n";
        return kExitOk;
      }
    } catch (const std::exception& e) {
      // The message adds that the PDF is written, so that exit status 1 is not taken to mean the
      // printout was lost.
      return fail(std::string(e.what()) + " (the PDF is written)", kExitFailed);
    }
    io.out << input.path << ": taken out of the printer (emptied)\n";
  }
  return kExitOk;
}

}  // namespace

int runPrint(const std::vector<std::string>& args, ToolIo& io) {
  return runSubcommand<Options>("print", kHelp, args, io, parseOptions, print);
}

}  // namespace vel::tool
