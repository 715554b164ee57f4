#pragma once
// Puts back the data layer's long-lived objects as a test found them: the
// stage and the play stage, the databases with their step tables, the
// effect templates built from them and the common palette, System.dat and
// System.ini, the player's options and settings files, the progress and its
// snapshots and the save slots, the ranking being shown, the replays, the
// world map and the load context. A fixture that changes any of them holds
// one keeper.

#include <memory>

namespace testutil {

class DataStateKeeper {
 public:
  DataStateKeeper();
  ~DataStateKeeper();
  DataStateKeeper(const DataStateKeeper&) = delete;
  DataStateKeeper& operator=(const DataStateKeeper&) = delete;

 private:
  // The copies live in one source file: the records' copy constructors and
  // assignments are then built once, not in every test that holds a keeper.
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace testutil
