/*
 * Runs the adapter selection against a lister, a prompt and a chooser, and fills the shared choice
 * from the chosen grid row.
 */
#include "program/AdapterSelection.h"

#include <charconv>

namespace trelvix::program {

bool ExecuteAdapterSelection(TAdapterLister& lister, TPrompt& prompt, TAdapterChooser& chooser,
                             TAdapterChoice& choice) {
  TAdapterListing listing = lister.List();
  if (listing.Problem) prompt.Message(std::string(kProblemFindingAdapters));
  std::vector<TAdapterRow> rows = AdapterRows(listing);
  if (rows.empty()) {
    prompt.Message(std::string(kNoAdaptersFound));
    return false;
  }
  // A single row is taken without asking; only several rows go to the chooser.
  std::optional<std::size_t> chosen = 0;
  if (rows.size() > 1) chosen = chooser.Choose(rows);
  // A cancel, or an index past the rows, sets AdapterIndex to -1 and clears Network, while the
  // other fields keep their earlier values.
  if (!chosen || *chosen >= rows.size()) {
    choice.AdapterIndex = -1;
    choice.Network.clear();
    return false;
  }
  choice = ChoiceOfRow(rows[*chosen]);
  return true;
}

TAdapterChoice ChoiceOfRow(const TAdapterRow& row) {
  TAdapterChoice choice;
  // If the index text does not parse, AdapterIndex keeps its default of 0.
  std::from_chars(row.Index.data(), row.Index.data() + row.Index.size(), choice.AdapterIndex);
  choice.IpAdr = row.IpAdr;
  choice.NetMask = row.NetMask;
  choice.Network = DirectedBroadcastText(row.IpAdr, row.NetMask);
  choice.MACAddress = row.MACAddress;
  return choice;
}

}  // namespace trelvix::program
