/*
 * Writes an answer overview as caption lines or as one JSON object, in pieces passed to the
 * caller's sink. A sink that returns false ends the writing, and the writer then returns false as
 * well. The summary is a head (verdict and don't-care condition) followed by a body that walks the
 * formulas in a fixed order, which the JSON shares. Both send each formula through one helper that
 * cuts it at the length limit and reports the cut, so that the caller can add the whole length.
 * Text that may need escaping in the JSON goes through JsonString.
 */
#include "texts/summary_text.h"

#include <algorithm>
#include <utility>

#include "m_tree/count_text.h"

namespace boolequ {

namespace {

// The order of the summary's lines. WriteJson pairs these entries with its kKeys by index, so a
// change here needs the same change there.
constexpr AnswerFormula kFormulas[] = {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums,
                                       AnswerFormula::kDiffer};

// Writes the formula whole or, when it is longer than options.max_length, its first bytes;
// returns false when the sink stopped it. `cut` tells whether it was cut.
bool WriteFormulaWithin(const AnswerOverview& overview, AnswerFormula formula,
                        const SummaryOptions& options,
                        const std::function<bool(std::string_view)>& sink, bool& cut) {
  // The length is asked for before anything is written. A formula of exactly max_length bytes is
  // not cut.
  const BigCount length = overview.Length(formula, options.syntax);
  cut = options.max_length != 0 && length > options.max_length;
  if (!cut) return overview.Write(formula, options.syntax, sink);
  std::uint64_t room = options.max_length;
  // The lambda below returns false both when the sink refuses and when the limit is reached. Only
  // `stopped` tells the two apart, so a formula that was merely cut still counts as success.
  bool stopped = false;
  overview.Write(formula, options.syntax, [&](std::string_view piece) {
    // With a limit of 10 and pieces of 6 and 7 bytes, the first piece leaves room for 4, and the
    // second is cut to its first 4 bytes.
    if (piece.size() >= room) {
      std::size_t end = room;
      // Steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx). If a
      // three-byte character fills bytes 2 to 4 and room is 4, end goes from 4 to 2 and the
      // character is dropped whole. A piece that just fills the room has no byte at `end`, hence
      // the size test.
      while (end > 0 && end < piece.size() &&
             (static_cast<unsigned char>(piece[end]) & 0xC0) == 0x80) {
        --end;
      }
      stopped = !sink(piece.substr(0, end));
      room = 0;
      return false;
    }
    room -= piece.size();
    stopped = !sink(piece);
    return !stopped;
  });
  return !stopped;
}

// The line after a cut formula: "CAPTION length: N characters, cut after the first M".
std::string CutLine(const AnswerOverview& overview, AnswerFormula formula,
                    const SummaryOptions& options) {
  return std::string(FormulaCaption(formula)) +
         " length: " + GroupedCountText(overview.Length(formula, options.syntax)) +
         " characters, cut after the first " + GroupedText(options.max_length) + "\n";
}

// The verdict line and, with a condition of one line, the don't-care line.
bool WriteHeadLines(const std::string& verdict, bool has_dont_care, const std::string& condition,
                    const std::function<bool(std::string_view)>& sink) {
  if (!sink("verdict: " + verdict + "\n")) return false;
  // Without the cast, the bytes of non-ASCII characters would be negative where char is signed,
  // and would pass for control characters.
  const bool one_line = std::none_of(condition.begin(), condition.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 32; });
  // Leaving the line out counts as success; only a refusing sink gives false.
  return !has_dont_care || !one_line || sink("don't care: " + condition + "\n");
}

}  // namespace

// Needs only the result's two counts and the condition, so it can run before an overview exists.
bool WriteSummaryHead(const SolveResult& result, const DontCare& dont_care,
                      const std::function<bool(std::string_view)>& sink) {
  return WriteHeadLines(VerdictText(result.AgreeingCount(), result.RowCount()),
                        !IsNoCondition(dont_care), dont_care.text, sink);
}

bool WriteSummary(const AnswerOverview& overview, const std::function<bool(std::string_view)>& sink,
                  const SummaryOptions& options) {
  return WriteHeadLines(overview.Verdict(), overview.HasDontCare(), overview.DontCareText(),
                        sink) &&
         WriteSummaryBody(overview, sink, options);
}

bool WriteSummaryBody(const AnswerOverview& overview,
                      const std::function<bool(std::string_view)>& sink,
                      const SummaryOptions& options) {
  for (const AnswerFormula formula : kFormulas) {
    // The caption comes first because a formula and the sentence for one left out both follow it
    // on the same line.
    if (!sink(std::string(FormulaCaption(formula)) + ": ")) return false;
    if (!overview.HasFormula(formula)) {
      if (!sink(overview.LeftOutText(formula) + "\n")) return false;
      continue;
    }
    bool cut = false;
    if (!WriteFormulaWithin(overview, formula, options, sink, cut)) return false;
    if (!sink("\n")) return false;
    if (cut && !sink(CutLine(overview, formula, options))) return false;
  }
  return sink("form: " + std::string(overview.FormText()) + "\n");
}

// Counts and lengths are written as strings because many JSON readers hold numbers as doubles,
// which are exact only up to 2^53.
bool WriteJson(const AnswerOverview& overview, const std::function<bool(std::string_view)>& sink,
               const SummaryOptions& options) {
  std::string head = "{\"names\":[";
  for (std::size_t i = 0; i < overview.Names().size(); ++i) {
    if (i > 0) head += ',';
    head += JsonString(overview.Names()[i]);
  }
  head += "],\"count\":\"" + BigCountText(overview.AgreeingCount()) +
          "\",\"verdict\":" + JsonString(overview.Verdict());
  if (overview.HasDontCare()) head += ",\"dont_care\":" + JsonString(overview.DontCareText());
  if (!sink(head)) return false;
  static constexpr std::string_view kKeys[] = {"agree", "agree_product_of_sums", "differ"};
  for (std::size_t i = 0; i < 3; ++i) {
    // A left-out formula gives, for example,
    // "agree":null,"agree_left_out":"products","agree_products_above":"N". Every reason other than
    // kTooManyProducts is written as "diagram". Each member brings its own leading comma, so the
    // order of the writes keeps the object well formed.
    if (!overview.HasFormula(kFormulas[i])) {
      const std::string key(kKeys[i]);
      const bool products = overview.LeftOut(kFormulas[i]) == FormulaLeftOut::kTooManyProducts;
      std::string members = ",\"" + key + "\":null,\"" + key + "_left_out\":\"" +
                            (products ? "products" : "diagram") + "\"";
      if (products) {
        members +=
            ",\"" + key + "_products_above\":\"" + BigCountText(overview.MaxProducts()) + "\"";
      }
      if (!sink(members)) return false;
      continue;
    }
    if (!sink(",\"" + std::string(kKeys[i]) + "\":\"")) return false;
    // Pieces end at a product's end or before a byte that continues a UTF-8 sequence, so no
    // sequence of a name is split.
    bool cut = false;
    const bool done = WriteFormulaWithin(
        overview, kFormulas[i], options,
        [&sink](std::string_view piece) {
          // JsonString puts quotes around each piece; they are taken off here so that the pieces
          // join into the one string opened above. The cut happens before the escaping, so
          // max_length counts the formula's own bytes, not the escaped ones.
          const std::string quoted = JsonString(piece);
          return sink(std::string_view(quoted).substr(1, quoted.size() - 2));
        },
        cut);
    if (!done || !sink("\"")) return false;
    if (cut && !sink(",\"" + std::string(kKeys[i]) + "_length\":\"" +
                     BigCountText(overview.Length(kFormulas[i], options.syntax)) + "\"")) {
      return false;
    }
  }
  return sink(",\"form\":\"" + std::string(overview.FormText()) + "\"}\n");
}

// Calls Write directly instead of WriteFormulaWithin, so no length limit applies and neither
// formula is cut.
bool WriteTableSummary(const AnswerOverview& overview,
                       const std::function<bool(std::string_view)>& sink) {
  for (const auto& [caption, formula] :
       {std::pair{"sum of products: ", AnswerFormula::kAgree},
        std::pair{"product of sums: ", AnswerFormula::kAgreeProductOfSums}}) {
    if (!sink(caption) || !overview.Write(formula, FormulaSyntax::kProgram, sink) || !sink("\n")) {
      return false;
    }
  }
  return sink("form: " + std::string(overview.FormText()) + "\n");
}

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t Utf8SequenceLength(std::string_view bytes) {
  // `bytes` must not be empty, as the lead byte is read unchecked.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // The range allowed for the second byte. Some lead bytes narrow it below; later bytes may be
  // anything from 0x80 to 0xBF. E2 82 AC gives 3, while ED A0 80 gives 0, as A0 is above the 0x9F
  // allowed after ED.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence broken off at the end of the text is invalid; this test must come before the reads
  // of the later bytes.
  if (bytes.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  // Each branch advances i itself: by one byte, or by a whole sequence when it is valid UTF-8.
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t length = Utf8SequenceLength(bytes.substr(i)); length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out += "\\udc";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  out += '"';
  return out;
}

}  // namespace boolequ
