/*
 * Paths and order come from ForEachFile, so saving matches LoadAll.
 */
#include "data/database_writer.h"

bool SaveAllDatabases(cDatabase& database) {
  return database.ForEachFile([](const char* path, auto& list) { return SaveDatabaseList(list, path); });
}
