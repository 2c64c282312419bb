trevalon_benchmark(bench_logger ${CMAKE_CURRENT_LIST_DIR}/bench_logger.cpp LINKS trevalon_logging)
