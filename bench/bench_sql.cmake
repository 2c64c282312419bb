trevalon_benchmark(bench_sql ${CMAKE_CURRENT_LIST_DIR}/bench_sql.cpp LINKS trevalon_sql PkgConfig::SQLITE3)
