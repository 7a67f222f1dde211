// A truth table as input: the reader of a CSV table (a header of variable names and a last
// column of results; a row of 0 and 1 per variable, and 0, 1 or - for the result) and the
// minimal formula of the function that it lists, made by the answer overview with the rows of
// "-" free. It reads what Save as CSV writes (quoted cells, "\r\n" or "\n", a byte order
// mark) and the tab-separated lines of Copy, of a truth table and of the Answer list (whose
// lines are the rows of 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "overview/answer_overview.h"
#include "solve/work_control.h"

namespace boolequ {

// The text of the table file at `path` ("-": standard input), at most kMaxTableBytes. Fails
// with TextFileError ("Cannot read the file 'PATH': REASON") or TableTooLongError.
std::string ReadTableFile(const std::string& path);

struct TruthTable {
  // The variables as a solve names them (normalized, sorted by bytes); a row's number has the
  // first of them as its highest digit, whatever the order of the columns.
  std::vector<std::string> names;
  std::vector<std::uint64_t> ones;  // bit r of word r / 64: the result of row r is 1
  std::vector<std::uint64_t> free;  // the result of row r is "-"; rows not listed are 0
};

// Reads the table. The separator is the comma, or the tab when the header line holds a tab
// and no comma outside quotes. Blank lines are skipped; blanks around a cell are dropped;
// a cell in double quotes may hold the separator, line breaks and doubled quotes. Fails with
// an EngineError of the kind kTable, TableLineError naming the line at fault (the line where
// its row starts) or TableEmptyError; throws SolveCancelled when cancelled.
TruthTable ReadTableCsv(std::string_view text, const WorkControl& control = {});

// The overview of the table's function: its "agree" formula is the shortest sum of products
// that is 1 on the rows of 1 and 0 on the others, the rows of "-" free; "agree as product of
// sums" is the shortest product of sums of the same; both are computed whole, whatever the
// control's max_products. Throws as AnswerOverview::Compute does.
std::shared_ptr<const AnswerOverview> TableOverview(const TruthTable& table,
                                                    const OverviewControl& control = {});

}  // namespace boolequ
