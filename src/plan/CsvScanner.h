// A CSV text as spreadsheets write it, one record at a time: cells split at
// the separator, quoted cells with doubled quotes, separators and line breaks
// inside, and each record's first line number in the file. Cells past a limit
// are counted, not kept, so a hostile line costs no memory. Plain C++.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix::plan {

struct TCsvRecord {
  int Line = 0;  // 1-based line of the file where the record begins
  std::vector<std::string> Cells;
  std::size_t CellCount = 0;  // kept or not
  // What is wrong with the record's form (a quote not closed), or nothing.
  std::optional<std::string> Problem;

  // The cell at index, empty past the last one kept.
  std::string_view Cell(std::size_t index) const {
    return index < CellCount && index < Cells.size() ? std::string_view(Cells[index])
                                                     : std::string_view();
  }
};

class TCsvScanner {
 public:
  TCsvScanner(std::string_view text, char separator) : FText(text), FSeparator(separator) {}

  // The next record, or false at the end of the text. Lines holding no cell
  // text (blank, or separators only) are passed over.
  bool Next(TCsvRecord& record);
  void SetCellLimit(std::size_t cells) { FCellLimit = cells; }

 private:
  bool ReadRecord(TCsvRecord& record);
  void Keep(TCsvRecord& record, std::string& cell) const;
  // Past a line end ("\r\n", "\n" or "\r") at FAt, counting it.
  bool SkipLineEnd();

  std::string_view FText;
  char FSeparator;
  std::size_t FAt = 0;
  int FLine = 1;
  std::size_t FCellLimit = static_cast<std::size_t>(-1);
};

// The separator a header line uses: ';' when it holds more semicolons than
// commas outside quotes, else ','.
char DetectSeparator(std::string_view text);

}  // namespace trelvix::plan
