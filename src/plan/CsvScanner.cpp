/*
 * Splits CSV text into records through a cursor (FAt) and a line counter (FLine) that all the
 * scanner's methods share. Next calls ReadRecord until a record holds text or has a form problem.
 * ReadRecord reads one cell after another and hands each to Keep, and SkipLineEnd consumes the
 * break that ends the record. Line breaks inside quotes advance FLine too, so each record's Line
 * is the line where it began. DetectSeparator looks only at the first line and does not use the
 * scanner.
 */
#include "plan/CsvScanner.h"

namespace trelvix::plan {

char DetectSeparator(std::string_view text) {
  std::size_t commas = 0;
  std::size_t semicolons = 0;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote toggles twice and so leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
  }
  // Ties go to ','; for example "a;b;c,d" has 2 semicolons against 1 comma and gives ';'.
  return semicolons > commas ? ';' : ',';
}

bool TCsvScanner::SkipLineEnd() {
  if (FAt >= FText.size()) return false;
  if (FText[FAt] == '\r') {
    ++FAt;
    if (FAt < FText.size() && FText[FAt] == '\n') ++FAt;
  } else if (FText[FAt] == '\n') {
    ++FAt;
  } else {
    return false;
  }
  ++FLine;
  return true;
}

// Cells is reused from record to record, so a slot may already exist and is swapped into. Cells
// past FCellLimit still raise CellCount but are dropped.
void TCsvScanner::Keep(TCsvRecord& record, std::string& cell) const {
  if (record.CellCount < FCellLimit) {
    if (record.Cells.size() <= record.CellCount) record.Cells.emplace_back();
    record.Cells[record.CellCount].swap(cell);
  }
  ++record.CellCount;
  cell.clear();
}

bool TCsvScanner::ReadRecord(TCsvRecord& record) {
  record.Line = FLine;
  record.CellCount = 0;
  record.Problem.reset();
  std::string cell;
  bool any = false;  // a cell of the record holds text
  for (;;) {
    // One cell, from FAt to its separator or the line's end.
    bool quoted = false;
    while (FAt < FText.size() && (FText[FAt] == ' ' || FText[FAt] == '\t')) ++FAt;
    if (FAt < FText.size() && FText[FAt] == '"') {
      quoted = true;
      ++FAt;
      bool closed = false;
      while (FAt < FText.size()) {
        const char c = FText[FAt++];
        if (c == '"') {
          if (FAt < FText.size() && FText[FAt] == '"') {
            cell += '"';
            ++FAt;
            continue;
          }
          closed = true;
          break;
        }
        // "\r\n" is counted once, at its '\n', and a lone '\r' is counted by itself, matching
        // SkipLineEnd.
        if (c == '\n' || (c == '\r' && (FAt >= FText.size() || FText[FAt] != '\n'))) ++FLine;
        cell += c;
      }
      if (!closed) {
        record.Problem = "a quoted cell is not closed";
      }
    }
    // Whatever follows a closing quote is dropped; anything but blanks there is also flagged as a
    // problem.
    while (FAt < FText.size() && FText[FAt] != FSeparator && FText[FAt] != '\n' &&
           FText[FAt] != '\r') {
      const char c = FText[FAt++];
      if (quoted && c != ' ' && c != '\t' && !record.Problem) {
        record.Problem = "text after a quoted cell's closing quote";
      }
      // Bounded: an endless unquoted cell is no plan; its length is what the file has.
      if (!quoted) cell += c;
    }
    if (!quoted) {
      while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) cell.pop_back();
    }
    // An empty quoted cell ("") counts as text, so a line holding only "" is not passed over.
    if (quoted || !cell.empty()) any = true;
    Keep(record, cell);
    if (FAt < FText.size() && FText[FAt] == FSeparator) {
      ++FAt;
      continue;
    }
    SkipLineEnd();
    return any;
  }
}

bool TCsvScanner::Next(TCsvRecord& record) {
  while (FAt < FText.size()) {
    // A blank line makes ReadRecord return false after consuming it, so the loop moves on. A
    // record with a Problem is returned even when it holds no text.
    if (ReadRecord(record) || record.Problem) return true;
  }
  return false;
}

}  // namespace trelvix::plan
