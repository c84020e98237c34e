// Output templates: a text whose numeric fields ("#", ",", ".", "$$", "**",
// "+", "-", "^^^^") and text fields ("&", "!", backslash-blanks-backslash)
// receive printed items, with the rest copied as literal text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/numbers.hpp"

namespace vel {

using TemplateItem = std::variant<std::string, std::int16_t, Single, Double>;

// The text a print request with template `tmpl` writes for `items`: the
// literal text up to the first field, then per item its field and the literal
// text up to the next field or the end; the template is reused from its start
// while items remain. Raises error 13 for an item of the wrong kind, error 5
// for a template without fields (after writing its text) and on reaching a
// numeric field wider than 24 positions.
std::string formatUsing(std::string_view tmpl, std::span<const TemplateItem> items);

// As formatUsing, appending to `out`; when it raises, `out` keeps what was
// written before the failing item.
void formatUsingInto(std::string& out, std::string_view tmpl, std::span<const TemplateItem> items);

// The decimal digits a numeric field is formatted from: |value| rounded to
// 9 significant digits (single) or 19 (double), nearest even, as decimalDigits
// gives them without trailing zeros.
DecimalDigits fieldDigits(Single value);
DecimalDigits fieldDigits(Double value);

// One field of a template, as the scan finds it.
struct TemplateField {
  enum class Kind : std::uint8_t { Numeric, FixedText, WholeText, FirstCharacter };
  Kind kind = Kind::Numeric;
  int integerPositions = 0;
  int fractionPositions = 0;  // the point and the decimals; 0 without a point
  int textWidth = 0;          // fixed text field
  bool grouping = false;
  bool dollar = false;
  bool asteriskFill = false;
  bool signShown = false;  // leading "+"
  bool signAfter = false;  // trailing "-" or "+"
  bool plusAfter = false;  // trailing "+"
  bool exponential = false;
};

// The most characters one numeric field writes: a figure in full after the
// "%" marker, or its exponential form.
inline constexpr std::size_t kMostNumericFieldChars = 64;

// One text field written at `at`, which has room for the field's width (a
// fixed-width field), one character ("!") or the whole text ("&"): what a
// print request writes for `text` in `field`; returns the end. Error 13 for
// a numeric field.
char* writeTextField(char* at, const TemplateField& field, std::string_view text);

// One numeric field written at `at`, which has room for
// kMostNumericFieldChars: what a print request writes for the value in
// `field`; returns the end. Error 13 for a field that is not numeric.
char* writeNumericField(char* at, const TemplateField& field, Single value);
char* writeNumericField(char* at, const TemplateField& field, Double value);
// The same for Double::fromHundredths(cents) (|cents| below 2^55), the
// figure of a two-decimal field taken from the whole number of cents itself.
char* writeCentsField(char* at, const TemplateField& field, std::int64_t cents);

// A template scanned once into its literal runs and fields, to format any
// number of print requests exactly as formatUsingInto does with its text.
// It keeps its own copy of what it needs; the text may go away.
class UsingTemplate {
 public:
  explicit UsingTemplate(std::string_view text);

  // formatUsingInto(out, text, items) with this template's text.
  void formatInto(std::string& out, std::span<const TemplateItem> items) const;

  // The fields in order, the literal text before the first and after each
  // (up to the next field or the end), for output that writes a template's
  // lines itself.
  std::size_t fieldCount() const { return pieces_.size(); }
  const TemplateField& field(std::size_t i) const { return pieces_[i].field; }
  std::string_view leadingText() const { return {literals_.data(), leadingEnd_}; }
  std::string_view textAfter(std::size_t i) const {
    const Piece& piece = pieces_[i];
    return {literals_.data() + piece.literalBegin, piece.literalEnd - piece.literalBegin};
  }

  // One print request with its items given one call at a time, for output
  // that does not keep a list of items.
  class Request {
   public:
    // Writes the literal text before the first field; then error 5 when the
    // template has no field (or the first one is wider than 24 positions).
    Request(const UsingTemplate& tmpl, std::string& out);
    // Each writes its item into the next field (starting the template again,
    // with its leading text, after its last field) and the literal text up to
    // the following field. Error 13 for a field of the other kind; error 5 on
    // reaching a numeric field wider than 24 positions.
    Request& text(std::string_view text);
    Request& number(Single value);
    Request& number(Double value);
    Request& number(std::int16_t value);
    // number(Double::fromHundredths(cents)), |cents| below 2^55, written
    // from the whole number of cents without a conversion to decimal.
    Request& cents(std::int64_t cents);
    Request& item(const TemplateItem& item);

   private:
    const TemplateField& nextField();
    void endField();
    const UsingTemplate& t_;
    std::string& out_;
    std::size_t next_ = 0;
  };

 private:
  struct Piece {
    TemplateField field;
    std::uint32_t literalBegin;  // the literal text after the field, in literals_
    std::uint32_t literalEnd;
  };
  std::string literals_;  // the template's literal text, escapes resolved
  std::uint32_t leadingEnd_ = 0;
  std::vector<Piece> pieces_;
  bool tooWideAfterLast_ = false;  // the scan after the last field meets a field too wide
};

}  // namespace vel
