# The playlist generator on generated SQLite libraries, beside storing and loading as many hours.
trevalon_benchmark(bench_generator ${CMAKE_CURRENT_LIST_DIR}/bench_generator.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/GeneratorLibrary.cpp
  LINKS trevalon_db_sql trevalon_module_core trevalon_module_dblite)
target_include_directories(bench_generator PRIVATE ${PROJECT_SOURCE_DIR}/tests)
