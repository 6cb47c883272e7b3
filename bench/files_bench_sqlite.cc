// The SQLite side of the data-file benchmarks: the same records in a table
// with an index on the key, one transaction per write, synchronous=FULL,
// with the rollback journal and with WAL.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bench/files_bench.h"

namespace kvbench {
namespace {

// Owns one connection, hence no copying. Errors become exceptions, so the benchmark bodies need no
// checks after each statement.
class Db {
 public:
  explicit Db(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) Fail("open");
  }
  ~Db() { sqlite3_close(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Runs every statement of a semicolon-separated string, which the index lists below rely on. The
  // message is copied before it is freed because SQLite allocated it.
  void Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error("sqlite: " + sql + ": " + msg);
    }
  }
  sqlite3* get() { return db_; }
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_ = nullptr;
};

// Must be destroyed before its Db, since sqlite3_close refuses a connection with unfinalized
// statements. Declaring the Stmt after the Db in the same scope gives that order.
class Stmt {
 public:
  Stmt(Db& db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db.get(), sql, -1, &st_, nullptr) != SQLITE_OK) db.Fail("prepare");
  }
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  void Int(int i, int64_t v) { sqlite3_bind_int64(st_, i, v); }
  // SQLITE_STATIC makes SQLite keep the pointer instead of a copy: `b` has to stay alive and
  // unchanged until the statement has been stepped.
  void Blob(int i, const std::string& b) {
    sqlite3_bind_blob(st_, i, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
  }
  // True means a row is ready to read, false that the statement has finished; anything else
  // throws.
  bool Step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) db_.Fail("step");
    return false;
  }
  // Needed before the next binding or execution. Bound values survive a reset, so each use binds
  // all its parameters anew.
  void Reset() { sqlite3_reset(st_); }
  sqlite3_stmt* get() { return st_; }

 private:
  Db& db_;
  sqlite3_stmt* st_ = nullptr;
};

const char* kGrupTable = "CREATE TABLE grup(kg INTEGER, gr BLOB)";
const char* kGrupIndex = "CREATE UNIQUE INDEX grup_kg ON grup(kg)";
const char* kRezrTable =
    "CREATE TABLE rezr(kc INTEGER, data INTEGER, ku INTEGER, kz INTEGER, rez BLOB, pr1 BLOB)";
// The four keys of REZR, in their declared order.
const char* kRezrIndexes =
    "CREATE INDEX rezr_uzk ON rezr(kc, ku, kz);"
    "CREATE INDEX rezr_uzk1 ON rezr(kc, ku);"
    "CREATE INDEX rezr_ukk ON rezr(ku);"
    "CREATE INDEX rezr_kck ON rezr(kc);";
const char* kRezrDropIndexes =
    "DROP INDEX rezr_uzk; DROP INDEX rezr_uzk1; DROP INDEX rezr_ukk; DROP INDEX rezr_kck;";

// An INSERT yields no row, so the result of Step says nothing here and a failure throws. Outside
// BEGIN, Step also commits, flush included. `r` outlives the Step that reads its blob.
void InsertGrup(Stmt& ins, long i) {
  GrupRecord r = MakeGrup(i);
  ins.Int(1, r.kg);
  ins.Blob(2, r.gr);
  ins.Step();
  ins.Reset();
}

void InsertRezr(Stmt& ins, long i) {
  RezrRecord r = MakeRezr(i);
  ins.Int(1, r.kc);
  ins.Int(2, r.data);
  ins.Int(3, r.ku);
  ins.Int(4, r.kz);
  ins.Blob(5, r.rez);
  ins.Blob(6, r.pr1);
  ins.Step();
  ins.Reset();
}

// The synchronous setting belongs to the connection, not to the file, so a connection that is to
// be timed while writing needs this call even on an existing database.
void Configure(Db& db, bool wal) {
  db.Exec(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
  db.Exec("PRAGMA synchronous=FULL");
}

// The side files go too: a journal or WAL left by an interrupted run could otherwise be applied to
// the new database of the same name.
std::string FreshDb(const std::string& name) {
  std::string path = BenchDir() + "/" + name;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) RemoveFile(path + suffix);
  return path;
}

// ADD's peer: one autocommit INSERT per record (each its own transaction).
void SqliteAddGrup(benchmark::State& state, bool wal) {
  Db db(FreshDb("add_grup.sqlite"));
  Configure(db, wal);
  db.Exec(kGrupTable);
  db.Exec(kGrupIndex);
  Stmt ins(db, "INSERT INTO grup(kg, gr) VALUES(?, ?)");
  long i = 0;
  for (auto _ : state) InsertGrup(ins, i++);
  state.SetItemsProcessed(i);
}

void SqliteAddRezr(benchmark::State& state, bool wal) {
  Db db(FreshDb("add_rezr.sqlite"));
  Configure(db, wal);
  db.Exec(kRezrTable);
  db.Exec(kRezrIndexes);
  Stmt ins(db, "INSERT INTO rezr VALUES(?, ?, ?, ?, ?, ?)");
  long i = 0;
  for (auto _ : state) InsertRezr(ins, i++);
  state.SetItemsProcessed(i);
}

// The large GRUP table for lookups and the ordered scan, made once.
std::string GrupFixture() {
  static std::string path;
  // The library may call a body several times, and each round calls it again; only the first call
  // in the process builds the table.
  if (!path.empty()) return path;
  std::string p = FreshDb("grup_big.sqlite");
  Db db(p);
  Configure(db, false);
  db.Exec(kGrupTable);
  db.Exec(kGrupIndex);
  // One transaction for the whole load; in autocommit mode each of the records would pay for its
  // own flush.
  db.Exec("BEGIN");
  Stmt ins(db, "INSERT INTO grup(kg, gr) VALUES(?, ?)");
  for (long i = 0; i < Records(); ++i) InsertGrup(ins, i);
  db.Exec("COMMIT");
  // Set only after COMMIT, so a load that threw is started afresh by the next call.
  path = p;
  return path;
}

// The large REZR table without indexes (BUILD's peer creates them), made
// once; `with_indexes` gives a copy that has them (EMPTY's peer).
std::string RezrFixture(bool with_indexes) {
  // Two files with separate lifetimes: asking for one does not build the other.
  static std::string plain, indexed;
  std::string& path = with_indexes ? indexed : plain;
  if (!path.empty()) return path;
  std::string p = FreshDb(with_indexes ? "rezr_big_indexed.sqlite" : "rezr_big.sqlite");
  Db db(p);
  Configure(db, false);
  db.Exec(kRezrTable);
  if (with_indexes) db.Exec(kRezrIndexes);
  db.Exec("BEGIN");
  Stmt ins(db, "INSERT INTO rezr VALUES(?, ?, ?, ?, ?, ?)");
  for (long i = 0; i < Records(); ++i) InsertRezr(ins, i);
  db.Exec("COMMIT");
  path = p;
  return path;
}

// Same generator and seed as the layer's GET, so both sides look up the same keys. From 12345 the
// first value is 87628868, which with 1,000,000 records gives key 628869.
uint32_t NextRandom(uint32_t* s) {
  *s = *s * 1664525u + 1013904223u;
  return *s;
}

void SqliteGetGrup(benchmark::State& state) {
  Db db(GrupFixture());
  Stmt sel(db, "SELECT gr FROM grup WHERE kg = ?");
  uint32_t seed = 12345;
  long n = Records();
  for (auto _ : state) {
    // The result lies in 1..n, exactly the keys MakeGrup produced, so a miss is an error.
    sel.Int(1, NextRandom(&seed) % n + 1);
    if (!sel.Step()) state.SkipWithError("key not found");
    // The blob pointer is valid only until the statement is reset, so it is used first.
    benchmark::DoNotOptimize(sqlite3_column_blob(sel.get(), 0));
    sel.Reset();
  }
  state.SetItemsProcessed(state.iterations());
}

void SqliteScanGrup(benchmark::State& state) {
  Db db(GrupFixture());
  Stmt sel(db, "SELECT kg, gr FROM grup ORDER BY kg");
  long rows = 0;
  for (auto _ : state) {
    while (sel.Step()) {
      benchmark::DoNotOptimize(sqlite3_column_int(sel.get(), 0));
      benchmark::DoNotOptimize(sqlite3_column_blob(sel.get(), 1));
      ++rows;
    }
    sel.Reset();
  }
  // `rows` adds up over all iterations; a short scan would look fast, so it is reported as an
  // error.
  if (rows != Records() * state.iterations()) state.SkipWithError("scan missed rows");
  state.SetItemsProcessed(rows);
}

void SqliteCreateIndexRezr(benchmark::State& state) {
  Db db(RezrFixture(false));
  Configure(db, false);
  for (auto _ : state) {
    // One transaction around the four indexes, so they share a single commit.
    db.Exec("BEGIN");
    db.Exec(kRezrIndexes);
    db.Exec("COMMIT");
    // Dropping is untimed. It also restores the shared file to its state without indexes, which
    // the next iteration and the next round depend on.
    state.PauseTiming();
    db.Exec(kRezrDropIndexes);
    state.ResumeTiming();
  }
}

void SqliteDeleteRezr(benchmark::State& state) {
  std::string master = RezrFixture(true);
  std::string work = FreshDb("rezr_delete.sqlite");
  for (auto _ : state) {
    state.PauseTiming();
    // DELETE uses up its table, so each iteration gets a new copy. Copying one file is enough: the
    // fixture was closed in rollback-journal mode and has no WAL beside it.
    CopyFile(master, work);
    {
      Db db(work);
      Configure(db, false);
      state.ResumeTiming();
      db.Exec("DELETE FROM rezr");
      // Stops the clock before the scope ends, which keeps closing the connection out of the time.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

// Exists for its initialiser, which registers the bodies before main runs. The names must match
// the sides listed in files_bench_main.cc, or the side is not run.
const bool registered = [] {
  AddPeer("add/grup/sqlite_rollback_full", [](benchmark::State& s) { SqliteAddGrup(s, false); });
  AddPeer("add/grup/sqlite_wal_full", [](benchmark::State& s) { SqliteAddGrup(s, true); });
  AddPeer("add/rezr/sqlite_rollback_full", [](benchmark::State& s) { SqliteAddRezr(s, false); });
  AddPeer("add/rezr/sqlite_wal_full", [](benchmark::State& s) { SqliteAddRezr(s, true); });
  AddPeer("get/grup/sqlite_indexed", SqliteGetGrup);
  AddPeer("scan/grup/sqlite_ordered", SqliteScanGrup);
  AddPeer("build/rezr/sqlite_create_index", SqliteCreateIndexRezr);
  AddPeer("empty/rezr/sqlite_delete_from", SqliteDeleteRezr);
  return true;
}();

}  // namespace
}  // namespace kvbench
