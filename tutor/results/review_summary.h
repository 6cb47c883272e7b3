// The summary that one review shows, kept apart from every other
// workstation's.
//
// REE (DAT\REZ1.DAT) is one file for all workstations: two reviews that
// emptied and filled it at the same time would list each other's records.
// So each review builds its summary into a file of REE's declaration in a
// directory of the workstation's own under the temporary directory, lists
// that file, and removes it when it ends. REE itself is then emptied and
// refilled with the same records under the review lock (a lock on the
// file DAT\REZ1.LCK beside it, held for that moment only), so that REE
// holds, as it always did, the whole summary of the last review built on
// any workstation, never a mixture of two.
//
// Where no directory of its own can be made (no usable temporary
// directory), the review builds into REE itself under the review lock and
// lists REE.
#pragma once

#include <memory>
#include <string>

#include "tutor/data/files.h"

namespace results {

class ReviewSummary {
 public:
  ReviewSummary();   // makes the workstation's own summary file, empty and open
  ~ReviewSummary();  // closes it and removes it with its directory
  ReviewSummary(const ReviewSummary&) = delete;
  ReviewSummary& operator=(const ReviewSummary&) = delete;

  // BuildSummary into the review's file, then REE refilled from it.
  void Build();
  // The file the review lists: its own, or REE where it has none.
  data::ReeFile& file() { return own_ ? *own_ : data::REE; }
  bool own() const { return own_ != nullptr; }

 private:
  std::string dir_;  // host path of the own directory, empty when none
  std::unique_ptr<data::ReeFile> own_;
};

// REE emptied and refilled with the records of `from`, in its record order
// (so the records keep their numbers), under the review lock.
void PublishSummary(data::ReeFile& from);

}  // namespace results
