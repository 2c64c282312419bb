# The library's queries and stored hours through the SQL back end, on SQLite and on a throw-away
# PostgreSQL server of the test support.
trevalon_benchmark(bench_dbquery ${CMAKE_CURRENT_LIST_DIR}/bench_dbquery.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/SQLTestServers.cpp ${PROJECT_SOURCE_DIR}/tests/support/ServerLog.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/LoopbackPorts.cpp
  LINKS trevalon_db_sql trevalon_module_core GTest::gtest)
target_include_directories(bench_dbquery PRIVATE ${PROJECT_SOURCE_DIR}/tests)
