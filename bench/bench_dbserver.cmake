# The database server on loopback beside the in-process SQL back end on the same SQLite file.
trevalon_benchmark(bench_dbserver ${CMAKE_CURRENT_LIST_DIR}/bench_dbserver.cpp
  ${PROJECT_SOURCE_DIR}/tests/modules/REST/RESTTestUsers.cpp
  LINKS trevalon_module_dbserver trevalon_module_dblite trevalon_module_core PkgConfig::CURL GTest::gtest)
target_include_directories(bench_dbserver PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/modules/REST)
