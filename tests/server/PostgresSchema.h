#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace server::testing {

// The PostgreSQL server that scripts/with-postgres starts (make test), or nullptr.
inline const char* PostgresConnection() {
  return std::getenv("TAXI_TEST_POSTGRES");
}

// Tests run in parallel processes against one server: each gets a schema of its own, named
// after the process and `name`.
inline std::string PostgresSchemaConnection(const std::string& name = "") {
  const std::string schema = "test_" + std::to_string(getpid()) + name;
  PGconn* admin = PQconnectdb(PostgresConnection());
  PQclear(PQexec(admin, "SET client_min_messages TO WARNING"));
  PQclear(PQexec(admin, ("CREATE SCHEMA IF NOT EXISTS " + schema).c_str()));
  PQfinish(admin);
  return std::string(PostgresConnection()) + " options='-c search_path=" + schema + "'";
}

}  // namespace server::testing
