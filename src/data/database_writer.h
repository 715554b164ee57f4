#pragma once
// Writes database files, for the demo-project generator and the tests. The
// runtime itself never writes a database (the editor does); nothing on its
// own paths calls these.

#include "data/data_file.h"
#include "data/database.h"

// Saves `list` as the database file at `path` in the current data version:
// the file header, then the list through the record framework.
template <typename List>
bool SaveDatabaseList(List& list, const char* path) {
  DataWriter out = CreateDataFile();
  WriteRecordList(out, list);
  return CommitDataFile(path, out);
}

// Saves the ten lists of `database` at their paths under the current
// folder (the project folder), whose data\database folder must exist.
// Stops at the first file that cannot be written.
bool SaveAllDatabases(cDatabase& database);
